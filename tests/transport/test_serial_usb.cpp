// cSerial on the USB path against the simulated bus: which adapter it takes,
// the line it sets, and what failures leave behind.
#include "cScriptedDevice.h"

#include "transport/cPortOpener.h"
#include "transport/cSerial.h"
#include "transport/cSimulatedUsbBus.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

constexpr std::uint32_t LoggerId = cSerial::LoggerAdapterId;
// An adapter id that differs from the logger's, so such an adapter is taken only when its serial
// number matches.
constexpr std::uint32_t OtherId = 0x04036001;
// Opening this name takes the USB path, as IsUsb confirms.
const QString Usb = QStringLiteral("USB");
const QString Mode4800 = QStringLiteral("baud=4800 parity=N data=8 stop=1");

// Refuses every COM name, so in these tests a port opens only through the USB bus.
class cNoPorts final : public cPortOpener {
public:
    std::unique_ptr<cByteLink> Open(const QString&, QString& reason) override {
        reason = QStringLiteral("no ports here");
        return nullptr;
    }
};

// Without an endpoint the adapter has no device behind it, as the silent-adapter test uses.
cSimulatedUsbBus::Adapter MakeAdapter(std::uint32_t id, const char* serial, std::uint32_t location,
                                      cDeviceSide* endpoint = nullptr) {
    cSimulatedUsbBus::Adapter adapter;
    adapter.info.id = id;
    adapter.info.serialNumber = QString::fromLatin1(serial);
    adapter.info.description = QStringLiteral("Logger adapter");
    adapter.info.locationId = location;
    adapter.endpoint = endpoint;
    return adapter;
}

class SerialUsb : public ::testing::Test {
protected:
    SerialUsb() : bus(ticks), serial(ticks, ports, bus) {}

    cVirtualTicks ticks;
    cNoPorts ports;
    cSimulatedUsbBus bus;
    cSerial serial;
};

struct PlugCase {
    const char* name;
    // Adapters are plugged in list order at locations 1, 2 and so on.
    std::vector<std::pair<std::uint32_t, const char*>> adapters; // id, serial; locations 1, 2, ...
    std::uint32_t opened;                                        // location; 0: none
};

// An adapter matches by the logger id or by the exact serial number DAZIVO1; the first match in
// list order is opened, whichever rule made it match.
TEST_F(SerialUsb, TakesTheFirstAdapterWithTheLoggerIdOrItsExactSerialNumber) {
    const PlugCase cases[] = {
        {"NoAdapter", {}, 0},
        {"OtherIdOtherSerial", {{OtherId, "FT4XK2"}}, 0},
        {"OtherIdLoggerSerial", {{OtherId, "DAZIVO1"}}, 1},
        {"SerialWithOneMoreCharacter", {{OtherId, "DAZIVO1X"}}, 0},
        {"SerialPrefixOnly", {{OtherId, "DAZIVO"}}, 0},
        {"TwoMatchingTakesTheLowerIndex", {{LoggerId, "A1"}, {LoggerId, "A2"}}, 1},
        {"MatchBehindAnOtherAdapter", {{OtherId, "FT1"}, {LoggerId, "A2"}}, 2},
        {"IdBeforeSerialMatchKeepsListOrder", {{OtherId, "DAZIVO1"}, {LoggerId, "A2"}}, 1},
    };
    for (const PlugCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh clock, bus and port per case, so no adapter or open line carries over.
        cVirtualTicks clock;
        cSimulatedUsbBus adapters(clock);
        cSerial port(clock, ports, adapters);
        std::uint32_t location = 0;
        for (const auto& [id, serialNumber] : c.adapters)
            ASSERT_TRUE(adapters.Plug(MakeAdapter(id, serialNumber, ++location)));
        EXPECT_EQ(port.Open(Usb, Mode4800, LoggerId), c.opened != 0);
        // IsUsb follows from the port name, so it holds even when no adapter was opened.
        EXPECT_TRUE(port.IsUsb());
        for (std::uint32_t l = 1; l <= location; ++l)
            EXPECT_EQ(adapters.Line(l).open, l == c.opened) << "location " << l;
        if (c.opened == 0) {
            EXPECT_FALSE(port.IsOpen());
            EXPECT_EQ(port.OpenFailure(), QStringLiteral("no FTDI adapter of a logger found"));
        }
    }
}

TEST_F(SerialUsb, AdapterStartsAt4800WithTheModesLineSettings) {
    struct Case {
        const char* mode;
        const char* characteristics;
    } cases[] = {
        {"baud=460800 parity=N data=8 stop=1", "SetDataCharacteristics 8 1 N"},
        {"baud=19200 parity=E data=7 stop=2", "SetDataCharacteristics 7 2 E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        cSimulatedUsbBus adapters(ticks);
        cSerial port(ticks, ports, adapters);
        ASSERT_TRUE(adapters.Plug(MakeAdapter(LoggerId, "A1", 7)));
        ASSERT_TRUE(port.Open(Usb, QString::fromLatin1(c.mode), LoggerId));
        // The adapter is always opened at 4800 whatever rate the mode names, then gets data bits,
        // stop bits and parity from the mode, then no flow control.
        EXPECT_EQ(adapters.Calls(7),
                  (QStringList{"Open", "SetBaudRate 4800", QString::fromLatin1(c.characteristics),
                               "SetFlowControlNone"}));
        EXPECT_EQ(adapters.Line(7).baud, 4800);
    }
}

TEST_F(SerialUsb, ExchangeBaudChangePurgeAndClose) {
    cScriptedDevice logger;
    // The scripted logger answers "A" with "123\r".
    logger.Answer("A", "123\r");
    ASSERT_TRUE(bus.Plug(MakeAdapter(LoggerId, "A1", 3, &logger)));
    ASSERT_TRUE(serial.Open(Usb, Mode4800, LoggerId));
    ASSERT_TRUE(serial.Write("A", 1));
    char reply[80];
    EXPECT_EQ(serial.Read(reply, sizeof reply, 1, 1000, true), 4u);
    EXPECT_EQ(QByteArray(reply, 5), QByteArray("123\r\0", 5));
    ASSERT_TRUE(serial.SetBaudRate(19200));
    ASSERT_TRUE(serial.Write("B", 1));
    // The logger notes the rate at each write: 4800 for "A", 19200 for "B" after the change.
    EXPECT_EQ(logger.bauds, (std::vector<int>{4800, 19200}));
    logger.Send("stale");
    serial.Purge();
    EXPECT_EQ(logger.Pending(), 0u);
    // The purge reaches the adapter as a recorded call.
    EXPECT_TRUE(bus.Calls(3).contains("Purge 1 1"));
    EXPECT_EQ(serial.Close(), 0);
    EXPECT_EQ(serial.Close(), -1);
    // Closing closes the adapter's line, and Close is its last call.
    EXPECT_FALSE(bus.Line(3).open);
    EXPECT_EQ(bus.Calls(3).last(), QStringLiteral("Close"));
}

TEST_F(SerialUsb, SilentAdapterLetsTheTimeoutPassOnTheClock) {
    ASSERT_TRUE(bus.Plug(MakeAdapter(LoggerId, "A1", 3)));
    ASSERT_TRUE(serial.Open(Usb, Mode4800, LoggerId));
    char reply[80];
    EXPECT_EQ(serial.Read(reply, sizeof reply, 1, 1000, true), 0u);
    EXPECT_GE(ticks.NowMs(), 1000u);
    // The clock passes 1000 ms, at most 1501: the deadline plus one single-byte wait of 501 ms.
    EXPECT_LE(ticks.NowMs(), 1501u);
}

TEST_F(SerialUsb, FailuresSayWhyAndLeaveNothingOpen) {
    struct Case {
        const char* name;
        void (*inject)(cSimulatedUsbBus&);
        const char* reason;
    } cases[] = {
        {"ListingFails", [](cSimulatedUsbBus& b) { b.FailListing("USB cannot be reached"); },
         "USB cannot be reached"},
        {"OpenFails", [](cSimulatedUsbBus& b) { b.FailOpen("permission denied"); },
         "permission denied"},
        {"LineRefused", [](cSimulatedUsbBus& b) { b.FailCall("SetDataCharacteristics"); },
         "refused the line settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSimulatedUsbBus adapters(ticks);
        cSerial port(ticks, ports, adapters);
        ASSERT_TRUE(adapters.Plug(MakeAdapter(LoggerId, "A1", 5)));
        // Each fault is set after plugging and before opening, so it strikes during Open.
        c.inject(adapters);
        EXPECT_FALSE(port.Open(Usb, Mode4800, LoggerId));
        EXPECT_FALSE(port.IsOpen());
        // In LineRefused the adapter had already been opened before SetDataCharacteristics failed,
        // yet its line is left closed.
        EXPECT_FALSE(adapters.Line(5).open);
        EXPECT_TRUE(port.OpenFailure().contains(QLatin1String(c.reason)))
            << port.OpenFailure().toStdString();
    }
}

TEST_F(SerialUsb, SecondOpenOfTheSameAdapterIsBusy) {
    ASSERT_TRUE(bus.Plug(MakeAdapter(LoggerId, "A1", 5)));
    ASSERT_TRUE(serial.Open(Usb, Mode4800, LoggerId));
    cSerial second(ticks, ports, bus);
    EXPECT_FALSE(second.Open(Usb, Mode4800, LoggerId));
    EXPECT_TRUE(second.OpenFailure().contains(QLatin1String("busy")));
    serial.Close();
    // Once the first port closes, the same adapter can be opened again.
    EXPECT_TRUE(second.Open(Usb, Mode4800, LoggerId));
}

TEST_F(SerialUsb, UnpluggedAdapterFailsInsteadOfAnswering) {
    cScriptedDevice logger;
    // With echo on, any byte that reached the logger would show in received.
    logger.echo = true;
    ASSERT_TRUE(bus.Plug(MakeAdapter(LoggerId, "A1", 5, &logger)));
    ASSERT_TRUE(serial.Open(Usb, Mode4800, LoggerId));
    ASSERT_TRUE(bus.Unplug(5));
    // Plugged in again at the same place: still not the handle opened before.
    ASSERT_TRUE(bus.Plug(MakeAdapter(LoggerId, "A1", 5, &logger)));
    // The handle opened before is no longer valid, so write, read and baud change all fail and
    // nothing reaches the logger.
    EXPECT_FALSE(serial.Write("A", 1));
    char reply[8];
    EXPECT_EQ(serial.Read(reply, sizeof reply, 1, 0, false), 0u);
    EXPECT_FALSE(serial.SetBaudRate(19200));
    EXPECT_TRUE(logger.received.isEmpty());
    // Close still returns 0, since cSerial held a port, and the line is left closed.
    EXPECT_EQ(serial.Close(), 0);
    EXPECT_FALSE(bus.Line(5).open);
}

} // namespace
