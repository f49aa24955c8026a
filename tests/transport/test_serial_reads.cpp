// cSerial on the COM path over an in-memory link on a virtual clock: the two
// read modes, the line settings, close and baud changes.
#include "cScriptedDevice.h"

#include "transport/cPortOpener.h"
#include "transport/cSerial.h"
#include "transport/cSimulatedLink.h"
#include "transport/cSimulatedUsbBus.h"

#include <gtest/gtest.h>

#include <QMap>

#include <cstring>

namespace {

// The logger adapter id cSerial declares, given to every Open here.
constexpr std::uint32_t LoggerId = cSerial::LoggerAdapterId;
const QString Mode4800 = QStringLiteral("baud=4800 parity=N data=8 stop=1");

// Hands out links to the simulated loggers by port name and remembers the
// last one, so a test can look at the line it was set to.
class cTestPorts final : public cPortOpener {
public:
    // Links share the test's clock, so waits on a link move the same virtual time the test reads.
    explicit cTestPorts(cTicks& ticks) : ticks_(ticks) {}
    // Keeps only a pointer, so the device must outlive its use; QMap::insert replaces an earlier
    // entry of the same name, which the deadline test relies on to point COM2 at each pass's new
    // logger.
    void Add(const QString& name, cDeviceSide& device) { devices_.insert(name, &device); }

    // An unregistered name gives a null link with the reason "no such device: " and the name,
    // which the failed-open test looks for.
    std::unique_ptr<cByteLink> Open(const QString& portName, QString& reason) override {
        cDeviceSide* device = devices_.value(portName);
        if (!device) {
            reason = QStringLiteral("no such device: %1").arg(portName);
            return nullptr;
        }
        // A new link for every open; last is overwritten each time and owned by the caller, so it
        // stays valid only while cSerial keeps that link.
        auto link = std::make_unique<cSimulatedLink>(*device, ticks_);
        last = link.get();
        return link;
    }

    cSimulatedLink* last = nullptr;

private:
    cTicks& ticks_;
    QMap<QString, cDeviceSide*> devices_;
};

class SerialReads : public ::testing::Test {
protected:
    // Built in declaration order, so ticks exists before device, ports and usb take it, and ports
    // and usb before serial; COM1 is registered for every test.
    SerialReads() : device(ticks), ports(ticks), usb(ticks), serial(ticks, ports, usb) {
        ports.Add(QStringLiteral("COM1"), device);
    }
    void OpenCom1() { ASSERT_TRUE(serial.Open(QStringLiteral("COM1"), Mode4800, LoggerId)); }
    // Virtual milliseconds since since; time moves only when the code under test waits.
    std::uint64_t Elapsed(std::uint64_t since) const { return ticks.NowMs() - since; }

    cVirtualTicks ticks;
    cScriptedDevice device;
    cTestPorts ports;
    cSimulatedUsbBus usb;
    cSerial serial;
};

// Worst case of a silent device in deadline mode: the last single-byte read
// starts just before the deadline and waits its whole 501 ms.
constexpr std::uint64_t SingleByteWaitMs =
    cSerial::ReadTotalConstantMs + cSerial::ReadTotalPerByteMs;

struct DeadlineCase {
    const char* name;
    QByteArray sent;
    std::size_t max;
    bool stopAtCr;
    // For "123\r456" with room: "123\r" then a 0, five bytes stored.
    QByteArray expected;   // the bytes stored, a 0 after a CR included
    std::size_t left;      // bytes left in the queue
    bool waitsForDeadline; // the deadline, not a CR or a full buffer, ended it
};

TEST_F(SerialReads, DeadlineModeStopsAtCrFullBufferOrDeadline) {
    // With max 4, "123\r" fills the buffer so no 0 follows; with max 5, "ABCDE" fills it and 3
    // bytes stay queued. Only CR, a full buffer or the deadline end a read.
    const DeadlineCase cases[] = {
        {"CrEndsTheReplyAndTheRestStaysQueued", "123\r456", 80, true, QByteArray("123\r\0", 5), 3,
         false},
        {"NoRoomForTheZeroAfterCr", "123\r", 4, true, "123\r", 0, false},
        {"WithoutStopAtCrEverythingUntilTheDeadline", "123\r456", 80, false, "123\r456", 0, true},
        {"FullBufferEndsIt", "ABCDEFGH", 5, true, "ABCDE", 3, false},
        {"SilentDeviceGivesNothing", "", 80, true, "", 0, true},
        {"ShortReplyWithoutCr", "12", 80, true, "12", 0, true},
    };
    constexpr int TimeoutMs = 1000;
    for (const DeadlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh logger per case keeps one case's leftover bytes out of the next; the clock is
        // shared, so start is taken anew each time.
        cScriptedDevice logger(ticks);
        ports.Add(QStringLiteral("COM2"), logger);
        ASSERT_TRUE(serial.Open(QStringLiteral("COM2"), Mode4800, LoggerId));
        logger.Send(c.sent);
        char buffer[100];
        // The 'x' filling shows any byte stored past the expected ones.
        std::memset(buffer, 'x', sizeof buffer);
        const std::uint64_t start = ticks.NowMs();
        const std::size_t got = serial.Read(buffer, c.max, 1, TimeoutMs, c.stopAtCr);
        const bool zeroStored = c.expected.endsWith('\0');
        // The returned count leaves out the stored 0: "123\r\0" is 5 bytes stored, 4 counted.
        EXPECT_EQ(got, std::size_t(c.expected.size()) - (zeroStored ? 1 : 0));
        EXPECT_EQ(QByteArray(buffer, c.expected.size()), c.expected);
        // For FullBufferEndsIt this looks at buffer[5], just past max, which must still be 'x'.
        EXPECT_EQ(buffer[c.expected.size()], 'x') << "nothing stored behind";
        EXPECT_EQ(logger.Pending(), c.left);
        if (c.waitsForDeadline) {
            EXPECT_GE(Elapsed(start), std::uint64_t(TimeoutMs));
            // The read may overrun the deadline by at most one single-byte wait, 501 ms.
            EXPECT_LE(Elapsed(start), TimeoutMs + SingleByteWaitMs);
        } else {
            // Bytes already queued end the read without the virtual clock moving at all.
            EXPECT_EQ(Elapsed(start), 0u);
        }
        // Closed so the next case can open COM2 again.
        serial.Close();
    }
}

TEST_F(SerialReads, LeftBytesStayUntilPurge) {
    OpenCom1();
    device.Send("123\r456");
    char buffer[80];
    // The CR ends the read, leaving "456" in the device's queue.
    ASSERT_EQ(serial.Read(buffer, sizeof buffer, 1, 1000, true), 4u);
    EXPECT_EQ(device.Pending(), 3u);
    // Purge empties the queue, and the device counts it as one discard.
    serial.Purge();
    EXPECT_EQ(device.Pending(), 0u);
    EXPECT_EQ(device.discards, 1);
}

TEST_F(SerialReads, BlockModeReturnsWhatOneCallBrings) {
    OpenCom1();
    device.Send(QByteArray(3000, 'A'));
    std::vector<char> buffer(1024);
    // The zero timeout selects block mode: one call takes 1024 of the 3000 queued bytes and no
    // virtual time passes.
    EXPECT_EQ(serial.Read(buffer.data(), buffer.size(), 1, 0, false), 1024u);
    EXPECT_EQ(device.Pending(), 3000u - 1024u);
    EXPECT_EQ(ticks.NowMs(), 0u);
}

TEST_F(SerialReads, BlockModeTriesUntilACallBringsBytes) {
    // Each silent call waits 500 ms + 1 ms per byte asked: 1524 ms for 1024.
    constexpr std::uint64_t CallMs = 1524;
    struct Case {
        const char* name;
        int attempts;
        std::size_t expected;
        std::uint64_t elapsed;
    } cases[] = {
        {"ThirdCallFindsTheReply", 3, 5, 2 * CallMs},
        {"TwoCallsEndBeforeTheReply", 2, 0, 2 * CallMs},
        {"NoAttemptNoCall", 0, 0, 0},
        {"NegativeAttemptsNoCall", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh clock per case starts at 0, so NowMs is the total time the read took.
        cVirtualTicks clock;
        cScriptedDevice logger(clock);
        cTestPorts links(clock);
        links.Add(QStringLiteral("COM1"), logger);
        cSerial port(clock, links, usb);
        ASSERT_TRUE(port.Open(QStringLiteral("COM1"), Mode4800, LoggerId));
        // At 1624 ms the reply lands inside the second call (1524 to 3048 ms); the cases show that
        // call still ends empty, and only the third call returns the 5 bytes, at once, at 3048 ms.
        logger.SendAt(CallMs + 100, "HELLO"); // arrives during the second call
        std::vector<char> buffer(1024);
        EXPECT_EQ(port.Read(buffer.data(), buffer.size(), c.attempts, 0, false), c.expected);
        EXPECT_EQ(clock.NowMs(), c.elapsed);
    }
}

TEST_F(SerialReads, NothingIsReadWithoutAttemptsOrWithANegativeTimeout) {
    OpenCom1();
    device.Send("123\r");
    char buffer[80];
    EXPECT_EQ(serial.Read(buffer, sizeof buffer, 0, 1000, true), 0u);
    EXPECT_EQ(serial.Read(buffer, sizeof buffer, -1, 1000, true), 0u);
    EXPECT_EQ(serial.Read(buffer, sizeof buffer, 1, -5, true), 0u);
    // Zero or negative attempts and a negative timeout take nothing, leave all 4 bytes queued and
    // let no time pass.
    EXPECT_EQ(device.Pending(), 4u);
    EXPECT_EQ(ticks.NowMs(), 0u);
}

TEST_F(SerialReads, ModeStringSetsTheLineAndBaudChangesApply) {
    ASSERT_TRUE(serial.Open(QStringLiteral("COM1"),
                            QStringLiteral("baud=250000 parity=E data=7 stop=2"), LoggerId));
    ASSERT_NE(ports.last, nullptr);
    // The mode string's rate reaches the link when the port opens.
    EXPECT_EQ(ports.last->Baud(), 250000);
    EXPECT_FALSE(serial.IsUsb());
    EXPECT_TRUE(serial.SetBaudRate(19200));
    EXPECT_TRUE(serial.Write("A", 1));
    // The device notes the line's rate with each byte it receives; the only write comes after the
    // change, so it is seen at 19200.
    EXPECT_EQ(device.bauds, std::vector<int>{19200});
}

TEST_F(SerialReads, FailedOpenLeavesNothingOpenAndSaysWhy) {
    struct Case {
        const char* name;
        const char* port;
        const char* mode;
        const char* reason;
    } cases[] = {
        {"UnknownPort", "COM7", "baud=4800 parity=N data=8 stop=1", "no such device"},
        {"BadModeString", "COM1", "baud=fast parity=N", "not understood"},
        {"BadParity", "COM1", "baud=4800 parity=X", "not understood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(
            serial.Open(QString::fromLatin1(c.port), QString::fromLatin1(c.mode), LoggerId));
        EXPECT_FALSE(serial.IsOpen());
        EXPECT_TRUE(serial.OpenFailure().contains(QLatin1String(c.reason)))
            << serial.OpenFailure().toStdString();
        // After a failed open nothing is open, so Close returns -1.
        EXPECT_EQ(serial.Close(), -1);
    }
}

TEST_F(SerialReads, ClosedPortDoesNothing) {
    char buffer[8];
    EXPECT_EQ(serial.Close(), -1);
    EXPECT_FALSE(serial.SetBaudRate(19200));
    EXPECT_FALSE(serial.Write("A", 1));
    // Every call on a port never opened does nothing: no byte written, none read, no rate set.
    EXPECT_EQ(serial.Read(buffer, sizeof buffer, 1, 100, false), 0u);
    serial.Purge();
    OpenCom1();
    device.Send("X");
    EXPECT_EQ(serial.Close(), 0);
    EXPECT_EQ(serial.Close(), -1);
    EXPECT_FALSE(serial.SetBaudRate(19200));
    EXPECT_EQ(serial.Read(buffer, sizeof buffer, 1, 0, false), 0u);
    // After Close the byte sent before stays queued and the device received nothing.
    EXPECT_EQ(device.Pending(), 1u) << "a closed port takes nothing";
    EXPECT_TRUE(device.received.isEmpty());
}

TEST_F(SerialReads, DelayWaitsOnTheClock) {
    // Delay waits on the virtual clock, so 22000 ms pass at once.
    serial.Delay(22000);
    EXPECT_EQ(ticks.NowMs(), 22000u);
}

} // namespace
