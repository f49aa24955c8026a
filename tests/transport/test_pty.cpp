// cSerial over real pseudo-terminals through the system's port opener, in
// real time: the other end is a thread on the master side. Each test takes
// well under a second.
#include "transport/cPosixSerialLink.h"
#include "transport/cSerial.h"
#include "transport/cSimulatedUsbBus.h"
#include "transport/cSystemPorts.h"
#include "transport/cTicks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t LoggerId = cSerial::LoggerAdapterId;
const QString Mode4800 = QStringLiteral("baud=4800 parity=N data=8 stop=1");

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A pseudo-terminal: the test's program opens the device path, the logger's
// side works on the master.
class Pty {
public:
    // posix_openpt, grantpt and unlockpt must all succeed before the path is taken, so a failure
    // at any step leaves the path empty, Valid false and the fixture's SetUp stops the test.
    // O_NOCTTY keeps the master from becoming the process's controlling terminal, and O_CLOEXEC
    // keeps it out of any child process.
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            path_ = QString::fromLocal8Bit(ptsname(master_));
    }
    // Closes the master only if posix_openpt gave one; closing it ends the pseudo-terminal for
    // both sides.
    ~Pty() {
        if (master_ >= 0)
            close(master_);
    }
    bool Valid() const { return !path_.isEmpty(); }
    const QString& Path() const { return path_; }

    // Reads exactly count bytes from the master, or what came within timeoutMs.
    QByteArray Receive(std::size_t count, int timeoutMs = 2000) const {
        QByteArray bytes;
        const auto start = Clock::now();
        // Waits in poll slices of 50 ms, so the deadline is checked about every 50 ms and can be
        // passed by up to one slice; the loop ends once count bytes are in or the time is up.
        while (std::size_t(bytes.size()) < count && MsSince(start) < timeoutMs) {
            pollfd entry{master_, POLLIN, 0};
            // A poll timeout, an error or an event other than POLLIN simply loops again until the
            // deadline.
            if (poll(&entry, 1, 50) <= 0 || !(entry.revents & POLLIN))
                continue;
            char buffer[4096];
            // Asks only for the bytes still missing, so the result never exceeds count: with count
            // 3 and 2 bytes already in, at most 1 is read.
            const ssize_t n =
                read(master_, buffer, std::min(sizeof buffer, count - std::size_t(bytes.size())));
            if (n > 0)
                bytes.append(buffer, n);
        }
        return bytes;
    }
    // Has no deadline: it returns only once every byte is written, sleeping 1 ms after each write
    // that takes nothing, as happens while the other side has not drained the terminal's buffer.
    void Send(const QByteArray& bytes) const {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = write(master_, bytes.constData() + sent, bytes.size() - sent);
            if (n > 0)
                sent += n;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    // Stays -1 if posix_openpt fails, which the destructor checks.
    int master_ = -1;
    // Stays empty unless all three steps in the constructor succeeded; Valid depends on it.
    QString path_;
};

class PtySerial : public ::testing::Test {
protected:
    // Members are built in declaration order (pty, ports, bus, serial), so ports and bus exist
    // before serial is given them; both bus and serial run on the real clock.
    PtySerial() : bus(SystemTicks()), serial(SystemTicks(), ports, bus) {}
    void SetUp() override { ASSERT_TRUE(pty.Valid()); }
    // Joins a logger thread left running when a failed assertion returned early; destroying a
    // joinable std::thread would call std::terminate.
    void TearDown() override {
        if (logger.joinable())
            logger.join();
    }

    Pty pty;
    // Built from an empty map of port names, so these tests open device paths; the ini test makes
    // its own mapped cSystemPorts.
    cSystemPorts ports{QMap<QString, QString>{}};
    cSimulatedUsbBus bus;
    cSerial serial;
    std::thread logger;
};

TEST_F(PtySerial, RequestAndReplyEndingInCr) {
    ASSERT_TRUE(serial.Open(pty.Path(), Mode4800, LoggerId)) << serial.OpenFailure().toStdString();
    // The thread replies only after it has seen the whole 3-byte request, so the reply always
    // follows the write.
    logger = std::thread([this] {
        if (pty.Receive(3) == "S?\r")
            pty.Send("123\r456");
    });
    ASSERT_TRUE(serial.Write("S?\r", 3));
    char reply[80] = {};
    auto start = Clock::now();
    // Read with one attempt, a 2000 ms deadline and stopping at CR: the count 4 covers "123\r",
    // and a 0 is stored after the CR, which the next check reads as the fifth byte.
    ASSERT_EQ(serial.Read(reply, sizeof reply, 1, 2000, true), 4u);
    EXPECT_EQ(QByteArray(reply, 5), QByteArray("123\r\0", 5)) << "raw mode: CR stays CR";
    EXPECT_LT(MsSince(start), 1000);
    // Joined before the second read so that "456" has surely been written by then.
    logger.join();
    // The rest stays queued; the next read finds it, then waits out its deadline.
    start = Clock::now();
    // "456" has no CR, so nothing but the 200 ms deadline ends this read.
    EXPECT_EQ(serial.Read(reply, sizeof reply, 1, 200, true), 3u);
    EXPECT_EQ(QByteArray(reply, 3), QByteArray("456"));
    const long long ms = MsSince(start);
    EXPECT_GE(ms, 200);
    // The upper slack of 600 ms covers a last single-byte wait that starts just before the
    // deadline, plus scheduling on a busy machine.
    EXPECT_LE(ms, 200 + 600);
}

TEST_F(PtySerial, SilentDeviceEndsAtTheDeadline) {
    ASSERT_TRUE(serial.Open(pty.Path(), Mode4800, LoggerId));
    char reply[80];
    const auto start = Clock::now();
    // Nothing is ever sent, so the read returns 0 only once its 300 ms deadline has passed.
    EXPECT_EQ(serial.Read(reply, sizeof reply, 1, 300, true), 0u);
    const long long ms = MsSince(start);
    EXPECT_GE(ms, 300);
    EXPECT_LE(ms, 300 + 600);
}

// A pseudo-terminal hands a long write over in pieces of 2 KiB, usually
// within microseconds, but on a busy machine more than 2 ms apart: a call
// may then end between two pieces. It never reaches across the pause.
TEST_F(PtySerial, BlockReadReturnsWhatOneCallBrings) {
    ASSERT_TRUE(serial.Open(pty.Path(), Mode4800, LoggerId));
    // 3000 bytes are more than one 2 KiB piece; the pattern i * 7 taken as char varies from byte
    // to byte, so a lost or reordered byte shows: i = 40 gives 280, stored as 24.
    QByteArray first(3000, '\0');
    for (qsizetype i = 0; i < first.size(); ++i)
        first[i] = char(i * 7);
    // first is captured by value, so the thread works on its own copy.
    logger = std::thread([this, first] {
        pty.Send(first);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pty.Send(QByteArray(1000, 'B'));
    });
    std::vector<char> buffer(8192);
    QByteArray before;
    // A zero timeout selects block mode: each call returns what one read of the link brings, with
    // up to 5 attempts when a read brings nothing.
    std::size_t got = serial.Read(buffer.data(), buffer.size(), 5, 0, false);
    EXPECT_GT(got, 1u) << "a block, not single bytes";
    // Collects at most 10 calls and stops on an empty call, on reaching exactly 3000 bytes, or
    // when a call would take the total past 3000, that is, reach into the 'B' bytes across the
    // pause.
    for (int call = 0; call < 10 && got > 0 && before.size() + qsizetype(got) <= first.size();
         ++call) {
        before.append(buffer.data(), qsizetype(got));
        if (before.size() == first.size())
            break;
        got = serial.Read(buffer.data(), buffer.size(), 5, 0, false);
    }
    EXPECT_EQ(before, first) << "the pause ends the call";
    // The 1000 'B' bytes sent after the 150 ms pause arrive in one further call.
    EXPECT_EQ(serial.Read(buffer.data(), buffer.size(), 5, 0, false), 1000u);
    EXPECT_EQ(QByteArray(buffer.data(), 1000), QByteArray(1000, 'B'));
}

TEST_F(PtySerial, FastRatesAndBaudChanges) {
    // Each rate, including the non-standard 250000, must open, switch to 19200 and back, and close
    // with 0 so the next pass can open the same terminal again.
    for (const int baud : {250000, 460800, 115200}) {
        SCOPED_TRACE(baud);
        const QString mode = QStringLiteral("baud=%1 parity=N data=8 stop=1").arg(baud);
        ASSERT_TRUE(serial.Open(pty.Path(), mode, LoggerId)) << serial.OpenFailure().toStdString();
        EXPECT_TRUE(serial.SetBaudRate(19200));
        EXPECT_TRUE(serial.SetBaudRate(baud));
        EXPECT_EQ(serial.Close(), 0);
    }
}

// The settings are read back: a pseudo-terminal keeps any rate and the stop
// bits but always runs 8 data bits without parity, so 7E is refused.
TEST_F(PtySerial, SettingsTheDeviceDoesNotKeepAreRefused) {
    // Each case pairs a line setting with whether the pseudo-terminal keeps it when read back.
    const struct Case {
        SerialMode mode;
        bool kept;
    } cases[] = {
        {{460800, 'N', 8, 1}, true},
        {{250000, 'N', 8, 2}, true},
        {{4800, 'E', 7, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.baud);
        int error = 0;
        // Opens the link directly, without cSerial; error holds the reason when it fails, and the
        // link is closed when it goes out of scope at the end of each pass.
        const auto link = cPosixSerialLink::Open(pty.Path(), error);
        ASSERT_NE(link, nullptr) << error;
        EXPECT_EQ(link->Configure(c.mode), c.kept);
        // The rate reads back even for the refused 7E case, since the terminal keeps any rate.
        EXPECT_EQ(link->ActualBaud(), c.mode.baud);
    }
    EXPECT_FALSE(
        serial.Open(pty.Path(), QStringLiteral("baud=4800 parity=E data=7 stop=1"), LoggerId));
    // cSerial reports the refusal with the whole mode string quoted.
    EXPECT_EQ(serial.OpenFailure(), QStringLiteral("the port refused the line settings \"baud=4800 "
                                                   "parity=E data=7 stop=1\""));
}

TEST_F(PtySerial, SecondOpenFindsThePortBusy) {
    ASSERT_TRUE(serial.Open(pty.Path(), Mode4800, LoggerId));
    cSerial second(SystemTicks(), ports, bus);
    // The terminal is still held by serial, so a second cSerial on the same bus and ports is
    // turned away as busy.
    EXPECT_FALSE(second.Open(pty.Path(), Mode4800, LoggerId));
    EXPECT_TRUE(second.OpenFailure().contains(QLatin1String("busy")))
        << second.OpenFailure().toStdString();
    serial.Close();
    EXPECT_TRUE(second.Open(pty.Path(), Mode4800, LoggerId)) << "free again after Close";
}

TEST_F(PtySerial, ComNameMappedInTheIniOpensThePty) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("defaults.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Maps the name COM3 to the terminal's device path in a [Ports] section.
    file.write("[Ports]\nCOM3=" + pty.Path().toLocal8Bit() + "\n");
    file.close();
    cSystemPorts mapped(ini);
    cSerial port(SystemTicks(), mapped, bus);
    ASSERT_TRUE(port.Open(QStringLiteral("COM3"), Mode4800, LoggerId))
        << port.OpenFailure().toStdString();
    ASSERT_TRUE(port.Write("X", 1));
    // The byte written through COM3 arrives at the master, showing the name led to this terminal.
    EXPECT_EQ(pty.Receive(1), QByteArray("X"));
}

TEST_F(PtySerial, WriteGivesUpWhenNobodyReads) {
    ASSERT_TRUE(serial.Open(pty.Path(), Mode4800, LoggerId));
    // One MiB with nobody reading the master fills the terminal's buffer, so the write cannot
    // finish.
    const std::vector<char> block(1 << 20, 'W');
    const auto start = Clock::now();
    EXPECT_FALSE(serial.Write(block.data(), block.size()));
    const long long ms = MsSince(start);
    // Ten ms of slack below the timeout allow for clock granularity; 300 above cover scheduling.
    EXPECT_GE(ms, cSerial::WriteTimeoutMs - 10);
    EXPECT_LE(ms, cSerial::WriteTimeoutMs + 300);
}

TEST_F(PtySerial, PermissionDeniedSaysSo) {
    // Root is not held back by permission bits, so the refusal cannot be provoked.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may open any device";
    // Mode 0 takes every access away from this terminal's device node only.
    ASSERT_EQ(chmod(pty.Path().toLocal8Bit().constData(), 0), 0);
    EXPECT_FALSE(serial.Open(pty.Path(), Mode4800, LoggerId));
    EXPECT_TRUE(serial.OpenFailure().startsWith(QLatin1String("permission denied")))
        << serial.OpenFailure().toStdString();
}

} // namespace
