// The Duzaz logger: frames and acknowledgements built by hand from the
// documented layout, the set-up payload, and the driver against the
// simulated logger on a virtual clock (exact frames in order, the retry
// rule, the read-out kept in a .raw file and cut at 1 MiB).
#include "LoggerFixtures.h"
#include "common/base/DayTime.h"
#include "loggers/duzaz/DuzazProtocol.h"
#include "loggers/duzaz/cDuzazDriver.h"
#include "sim/duzaz/cDuzazSimulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Encodes a calendar date and time as the program's day number through daytime::Encode, with
// milliseconds fixed at 0; job_.now and the expected times are built with it.
double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

// Turns hex text into the bytes the simulator is expected to receive, so each expected frame reads
// as in the documented layout.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Each test gets a fresh simulated logger, a serial port wired to it, a recording UI and a driver
// sharing both; language 1 gives the English texts and .raw files go to a temporary folder that
// goes away with the fixture.
class DuzazDriverTest : public ::testing::Test {
protected:
    DuzazDriverTest() {
        job_.port = QStringLiteral("COM2");
        job_.language = 1;
        job_.now = Day(2024, 3, 20, 14, 5, 9);
        job_.rawFolder = folder_.path();
    }

    std::vector<QByteArray> Writes() const { return logger_.Writes(); }

    // Declaration order matters: port_ is built on logger_, and driver_ on port_.serial and ui_,
    // so they are constructed in this order and destroyed in reverse.
    cDuzazSimulator logger_;
    SimulatedSerial port_{logger_};
    cRecordingUi ui_;
    duzaz::cDuzazDriver driver_{port_.serial, ui_};
    duzaz::Job job_;
    QTemporaryDir folder_;
};

} // namespace

// Frame(code) is the code byte, a zero argument byte and then the complement of each: 7 gives 07
// 00 f8 ff, 3 gives 03 00 fc ff.
TEST(DuzazProtocol, FramesAndAcknowledgements) {
    EXPECT_EQ(duzaz::Frame(7), Hex("0700f8ff"));
    EXPECT_EQ(duzaz::Frame(3), Hex("0300fcff"));
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"0800f7ff", true},  {"0800f7ff1234", true}, // further bytes ignored
        {"080008ff", false},                         // the code not complemented
        {"0801f6ff", false}, {"0900f6ff", false},    // argument, code
        {"0800f7fe", false}, {"0800f7", false},      // last byte, too short
    };
    // Every case is checked against acknowledgement code 8, so 0800f7ff, with or without trailing
    // bytes, is the only good frame; any altered byte, or fewer than four bytes, fails.
    for (const auto& c : cases) {
        const QByteArray bytes = Hex(c.bytes);
        EXPECT_EQ(duzaz::IsAcknowledgement(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           std::size_t(bytes.size()), 8),
                  c.valid)
            << c.bytes;
    }
}

TEST(DuzazProtocol, SetUpPayload) {
    // The seconds go out little-endian, then the date and the clock one byte each, 600 as a
    // little-endian 32-bit value and eight zero bytes: 22 bytes in all.
    const QByteArray payload = duzaz::SetUpPayload(Day(2024, 3, 20, 14, 5, 9));
    // 2024-03-20 14:05:09 is 1710943509 s after 1970-01-01 (0x65FAED15).
    EXPECT_EQ(payload.toHex(), QByteArray("15edfa65"
                                          "180314"   // year - 2000, month, day
                                          "0e0509"   // hour, minute, second: 14, 5, 9
                                          "58020000" // 600
                                          "0000000000000000"));
}

// A status read sends frame 01 and then the values frame 09; the set-up sends 03, then its payload
// as a write of its own, then the confirming 05.
TEST_F(DuzazDriverTest, StatusThenValuesAndSetUpSendTheirFramesInOrder) {
    const duzaz::StatusResult status = driver_.ReadStatus(job_);
    EXPECT_TRUE(status.status.acknowledged);
    ASSERT_TRUE(status.values);
    EXPECT_TRUE(status.values->acknowledged);
    const duzaz::SetUpResult setUp = driver_.SetLogger(job_);
    EXPECT_TRUE(setUp.setUp.acknowledged && setUp.confirm.acknowledged);
    EXPECT_EQ(Writes(), (std::vector<QByteArray>{Hex("0100feff"), Hex("0900f6ff"), Hex("0300fcff"),
                                                 setUp.payload, Hex("0500faff")}));
    EXPECT_EQ(logger_.Logger().payload, setUp.payload);
    EXPECT_TRUE(ui_.memo.isEmpty()) << "nothing but a port failure is shown";
    EXPECT_FALSE(port_.serial.IsOpen());
}

// A refused or missing acknowledgement sends the whole exchange again, three
// tries in all.
TEST_F(DuzazDriverTest, RetryRule) {
    // refuse is how many frames the simulator refuses before it acknowledges, silent makes it
    // never answer; tries counts attempts, at most three.
    const struct {
        const char* name;
        int refuse;
        bool silent;
        int tries;
        bool acknowledged;
    } cases[] = {
        {"acknowledged at once", 0, false, 1, true}, {"one refusal", 1, false, 2, true},
        {"two refusals", 2, false, 3, true},         {"three refusals", 3, false, 3, false},
        {"silent logger", 0, true, 3, false},
    };
    // A fresh simulator per case, so one case's refusals do not carry into the next.
    for (const auto& c : cases) {
        cDuzazSimulator logger;
        logger.Misbehave().refuseFirst = c.refuse;
        logger.Misbehave().silent = c.silent;
        SimulatedSerial port(logger);
        cRecordingUi ui;
        const std::optional<duzaz::Exchange> values =
            duzaz::cDuzazDriver(port.serial, ui).ReadValues(job_);
        // An Exchange comes back even when all three tries failed, with acknowledged telling the
        // outcome.
        ASSERT_TRUE(values) << c.name;
        EXPECT_EQ(values->tries, c.tries) << c.name;
        EXPECT_EQ(values->acknowledged, c.acknowledged) << c.name;
        // Each try sends the whole frame again, so the simulator counts as many ReadValues frames
        // as there were tries.
        EXPECT_EQ(logger.FramesOf(duzaz::ReadValues), c.tries) << c.name;
    }
}

// The set-up's second step follows whether or not the first was
// acknowledged; a read-out never acknowledged reads no data.
TEST_F(DuzazDriverTest, RefusalsGoOnToTheNextStepOrEndTheReadOut) {
    // The three refusals are used up by the three set-up frames, so the confirming frame that
    // follows is acknowledged at once.
    logger_.Misbehave().refuseFirst = 3;
    const duzaz::SetUpResult setUp = driver_.SetLogger(job_);
    EXPECT_FALSE(setUp.setUp.acknowledged);
    EXPECT_EQ(setUp.setUp.tries, 3);
    EXPECT_TRUE(setUp.confirm.acknowledged);
    EXPECT_EQ(logger_.FramesOf(duzaz::SetUp), 3);

    // A second simulator with three refusals of its own, since logger_ has spent its refusals on
    // the set-up.
    cDuzazSimulator refusing;
    refusing.Misbehave().refuseFirst = 3;
    SimulatedSerial port(refusing);
    const duzaz::ReadOutResult readOut = duzaz::cDuzazDriver(port.serial, ui_).ReadOut(job_);
    EXPECT_FALSE(readOut.request.acknowledged);
    EXPECT_TRUE(readOut.stream.isEmpty());
    EXPECT_TRUE(readOut.rawFile.isEmpty());
    EXPECT_EQ(refusing.FramesOf(duzaz::ReadOut), 3);
    EXPECT_FALSE(port.serial.IsOpen());
}

// Every byte that follows the acknowledgement, those that came with it
// included, goes to a .raw file the status bar names.
TEST_F(DuzazDriverTest, ReadOutKeepsTheBytesInARawFile) {
    // 5000 bytes of i * 7 truncated to a char, so a lost, doubled or shifted byte changes the
    // comparison.
    QByteArray memory(5000, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = char(i * 7);
    logger_.Logger().memory = memory;
    const duzaz::ReadOutResult result = driver_.ReadOut(job_);
    ASSERT_TRUE(result.request.acknowledged);
    EXPECT_EQ(result.stream, memory);
    ASSERT_FALSE(result.rawFile.isEmpty());
    // The name carries job_.now as yyyyMMdd-hhmmss: 2024-03-20 14:05:09 gives
    // Duzaz-20240320-140509.
    EXPECT_TRUE(result.rawFile.startsWith(folder_.path() + "/Duzaz-20240320-140509"));
    QFile raw(result.rawFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), memory);
    EXPECT_EQ(ui_.status.last(), "5000 Bytes read - saved in " + result.rawFile);
    // The read-out writes only its request frame 07; everything after that is received.
    EXPECT_EQ(Writes(), std::vector<QByteArray>{Hex("0700f8ff")});
}

TEST_F(DuzazDriverTest, AnEmptyMemoryShowsZeroBytesAndWritesNoFile) {
    // Language 0 gives the German status text, and with no bytes read the text names no file.
    job_.language = 0;
    const duzaz::ReadOutResult result = driver_.ReadOut(job_);
    EXPECT_TRUE(result.request.acknowledged);
    EXPECT_TRUE(result.rawFile.isEmpty());
    EXPECT_EQ(ui_.status.last(), "0 Bytes gelesen");
    EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DuzazDriverTest, AStreamLongerThanTheBufferIsCutThere) {
    // 3000 bytes more than the receive buffer holds: the stream and the .raw file keep exactly
    // ReceiveBufferSize bytes, and the memo reports the cut.
    logger_.Logger().memory = QByteArray(qsizetype(duzaz::ReceiveBufferSize + 3000), 'x');
    const duzaz::ReadOutResult result = driver_.ReadOut(job_);
    EXPECT_TRUE(result.cut);
    EXPECT_EQ(std::size_t(result.stream.size()), duzaz::ReceiveBufferSize);
    EXPECT_TRUE(ui_.memo.contains("The data stream is longer than 1 MiB and was cut there."));
    EXPECT_EQ(QFile(result.rawFile).size(), qint64(duzaz::ReceiveBufferSize));
}

TEST_F(DuzazDriverTest, GarbageAndCutStreamsEndWithoutHarm) {
    logger_.Logger().memory = QByteArray(3000, 'y');
    // The simulator stops sending after 1000 of its 3000 bytes, and the driver returns just the
    // 1000 that arrived.
    logger_.Misbehave().cutStreamAfter = 1000;
    EXPECT_EQ(driver_.ReadOut(job_).stream.size(), 1000);
    cDuzazSimulator noisy;
    // A logger answering with garbage never acknowledges, so the read-out ends with no stream.
    noisy.Misbehave().garbage = true;
    SimulatedSerial port(noisy);
    const duzaz::ReadOutResult result = duzaz::cDuzazDriver(port.serial, ui_).ReadOut(job_);
    EXPECT_FALSE(result.request.acknowledged);
    EXPECT_TRUE(result.stream.isEmpty());
}

// With a port that cannot be opened, all four operations fail before writing anything; afterwards
// the memo holds just the German message followed by the port's own reason.
TEST_F(DuzazDriverTest, APortThatCannotBeOpenedSaysWhyAndSendsNothing) {
    job_.port = QStringLiteral("missing");
    job_.language = 0;
    EXPECT_FALSE(driver_.ReadStatus(job_).opened);
    EXPECT_FALSE(driver_.ReadValues(job_));
    EXPECT_FALSE(driver_.SetLogger(job_).opened);
    EXPECT_FALSE(driver_.ReadOut(job_).opened);
    EXPECT_EQ(ui_.memo, QStringList({"Schnittstelle missing konnte nicht geöffnet werden!",
                                     "no such device"}));
    EXPECT_TRUE(Writes().empty());
}
