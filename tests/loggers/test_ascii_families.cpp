// The KVR420 and HGX57S drivers (the ASCII family's driver with their
// tables) against their simulated loggers on a virtual clock: the exact
// command bytes of each operation, the waits, what the page is shown, and
// that failures leave no rows.
#include "LoggerFixtures.h"
#include "common/base/DayTime.h"
#include "loggers/ascii/AsciiProtocol.h"
#include "loggers/ascii/cAsciiLoggerDriver.h"
#include "loggers/hgx57s/HGX57SFamily.h"
#include "loggers/hgx57s/HGX57SStream.h"
#include "loggers/kvr420/KVR420Family.h"
#include "loggers/kvr420/KVR420Stream.h"
#include "sim/hgx57s/cHGX57SSimulator.h"
#include "sim/kvr420/cKVR420Simulator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using ascii::Job;
using ascii::LoggerSetup;

double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

std::vector<QByteArray> Bytes(std::initializer_list<const char*> texts) {
    std::vector<QByteArray> bytes;
    for (const char* text : texts)
        bytes.emplace_back(text);
    return bytes;
}

// One family: its table, a simulated logger holding two records, and what
// its operations send.
struct Family {
    const char* name;
    const ascii::FamilyTable& table;
    // A new simulated logger is built for every rig, so no test sees records, writes or
    // misbehaviour left by another.
    std::function<std::unique_ptr<cKVR410Simulator>()> logger;
    std::vector<QByteArray> status;
    std::uint64_t statusWaitMs; // the status read's delays together
    QStringList memo;
    std::vector<QByteArray> setUp; // after the question, before the status read
    // These are the read-out commands up to the question; the test appends the final command.
    std::vector<QByteArray> readOut;
};

// The function-local static builds the family once and keeps its address fixed, which the
// parameter list at the end of the file relies on.
const Family& KVR420() {
    static const Family family{
        "KVR420",
        kvr420::Family,
        [] {
            auto logger = std::make_unique<cKVR420Simulator>();
            // The clock in the memo below is "15.03.24 12:00:00"; the read-out test expects the
            // second record at that time and the first ten minutes earlier.
            logger->Logger().records = {{110, 120, 215, 450, 5}, {111, 121, 216, 451, 6}};
            return logger;
        },
        Bytes({"E0\r", "P\r", "I\r", "K\r", "T\r", "P0\r", "P5\r", "P7\r", "C0\r", "C1\r"}),
        600,
        {"KVR420 Datenlogger", "Version 30", "Date 15.03.24", "Time 12:00:00", "Battery normal",
         "Used memory 512", "Total memory 65536"},
        Bytes({"P7,27\r", "P0,36\r", "I05s\r", "K20.03.24\r", "T09:30:15\r", "R0\r"}),
        Bytes({"P\r", "I\r", "K\r", "P7\r", "P6,2\r", "R\r", "P6,0\r"}),
    };
    return family;
}

// The status read adds no virtual wait here, against 600 ms for the KVR420, and its set-up sends
// one P7 command where the KVR420 sends two.
const Family& HGX57S() {
    static const Family family{
        "HGX57S",
        hgx57s::Family,
        [] {
            auto logger = std::make_unique<cHGX57SSimulator>();
            logger->Logger().records = {{215, 450}, {216, 451}};
            return logger;
        },
        Bytes({"E0\r", "P\r", "I\r", "K\r", "T\r", "C0\r", "C1\r"}),
        0,
        {"HGX57S Datenlogger", "Version 12", "Date 15.03.24", "Time 12:00:00", "Used memory 512",
         "Total memory 65536"},
        Bytes({"P7,8\r", "I05s\r", "K20.03.24\r", "T09:30:15\r", "R0\r"}),
        Bytes({"P\r", "I\r", "K\r", "P6,2\r", "R\r", "P6,0\r"}),
    };
    return family;
}

// A family's driver against its simulated logger.
struct Rig {
    // Members are built in declaration order, so the logger exists before the port member
    // dereferences it in its initializer, and the port and the recording page exist before the
    // driver takes them. Reordering these members would dereference an empty pointer.
    explicit Rig(const Family& family)
        : logger(family.logger()), driver(family.table, port.serial, ui) {}
    std::unique_ptr<cKVR410Simulator> logger;
    SimulatedSerial port{*logger};
    cRecordingUi ui;
    ascii::cAsciiLoggerDriver driver;
};

class AsciiFamilies : public ::testing::TestWithParam<const Family*> {
protected:
    AsciiFamilies() {
        job_.port = QStringLiteral("COM3");
        job_.language = 1;
        // Set-up writes this clock to the logger, so the family's setUp bytes carry "K20.03.24"
        // and "T09:30:15".
        job_.now = Day(2024, 3, 20, 9, 30, 15);
        // The constructor body runs after every member is built, so folder_ already exists here.
        // The temporary folder receives the .raw files and is removed with the fixture.
        job_.rawFolder = folder_.path();
    }
    const Family& family() const { return *GetParam(); }

    Job job_;
    LoggerSetup setup_;
    QTemporaryDir folder_;
};

} // namespace

TEST_P(AsciiFamilies, StatusSendsTheFamilysRequestsWithItsWaits) {
    Rig rig(family());
    // The simulated serial port runs on a virtual clock, so the elapsed time is exactly the
    // driver's waits, with no real delay.
    const std::uint64_t before = rig.port.ticks.NowMs();
    ASSERT_TRUE(rig.driver.ReadStatus(job_, setup_));
    EXPECT_EQ(rig.logger->Writes(), family().status);
    EXPECT_EQ(rig.port.ticks.NowMs() - before, family().statusWaitMs);
    EXPECT_EQ(rig.ui.memo, family().memo);
    EXPECT_EQ(setup_.intervalItem, 9);
    EXPECT_EQ(setup_.unitItem, ascii::Minutes);
    EXPECT_FALSE(setup_.startStopVisible);
    EXPECT_EQ(rig.ui.memoColour, LoggerUi::MemoColour::Normal);
    EXPECT_FALSE(rig.port.serial.IsOpen());
}

TEST_P(AsciiFamilies, SetUpAsksFirstThenWritesTheFamilysSettings) {
    {
        // No answers are scripted, so the recording page answers No to the settings question.
        Rig declined(family());
        EXPECT_FALSE(declined.driver.SetLogger(job_, setup_));
        EXPECT_TRUE(declined.logger->Writes().empty()) << "no version request before the question";
    }
    Rig rig(family());
    rig.ui.answers = {true};
    setup_.intervalItem = 4; // "5": no 10-second minimum on these loggers
    setup_.unitItem = ascii::Seconds;
    setup_.displayValues = false;
    ASSERT_TRUE(rig.driver.SetLogger(job_, setup_));
    std::vector<QByteArray> writes = rig.logger->Writes();
    std::vector<QByteArray> expected = family().setUp;
    expected.emplace_back("E0\r"); // then the new status
    // Writes after the new status request are not compared. The assertion makes sure the resize
    // only cuts and never pads with empty arrays.
    ASSERT_GE(writes.size(), expected.size());
    writes.resize(expected.size());
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(rig.ui.questions, QStringList({"Data logger settings"}));
    EXPECT_TRUE(rig.logger->MemoryDeleted());
}

TEST_P(AsciiFamilies, ReadOutDecodesThenAsksBeforeDeleting) {
    Rig rig(family());
    rig.ui.answers = {true};
    const ascii::ReadOutResult result = rig.driver.ReadData(job_, setup_);
    ASSERT_EQ(result.rows.Rows(), 2u);
    EXPECT_NEAR(result.rows.Time(1), Day(2024, 3, 15, 12, 0), 1e-9);
    EXPECT_NEAR(result.rows.Time(0), Day(2024, 3, 15, 11, 50), 1e-9);
    std::vector<QByteArray> expected = family().readOut;
    // The read-out ends with R0 after the delete question is answered yes; the set-up bytes end
    // with R0 too and leave the memory deleted.
    expected.emplace_back("R0\r");
    EXPECT_EQ(rig.logger->Writes(), expected);
    EXPECT_EQ(rig.ui.questions, QStringList({"Data logger delete"}));
    EXPECT_EQ(rig.logger->Baud(), 4800);
    EXPECT_FALSE(rig.port.serial.IsOpen());
}

TEST_P(AsciiFamilies, FailuresAddNothing) {
    struct Case {
        const char* name;
        void (*misbehave)(cKVR410Simulator&);
    } const cases[] = {
        {"silent logger", [](cKVR410Simulator& l) { l.Misbehave().silent = true; }},
        {"short replies", [](cKVR410Simulator& l) { l.Misbehave().shortReplies = true; }},
        {"garbage", [](cKVR410Simulator& l) { l.Misbehave().garbage = true; }},
        {"interval 0", [](cKVR410Simulator& l) { l.Logger().intervalValue = 0; }},
        {"date in 1951", [](cKVR410Simulator& l) { l.Logger().clock = Day(1951, 1, 1, 12); }},
    };
    const bool colours = family().table.memoColours;
    // Each case gets a fresh rig. Every failure must show the same status-error memo, ask nothing,
    // and erase nothing.
    for (const Case& c : cases) {
        Rig rig(family());
        c.misbehave(*rig.logger);
        // The yes is scripted so that, if the driver did reach the delete question, the logger's
        // memory would be erased; the MemoryDeleted check would then catch it.
        rig.ui.answers = {true};
        const ascii::ReadOutResult result = rig.driver.ReadData(job_, setup_);
        EXPECT_TRUE(result.rows.Empty()) << c.name;
        EXPECT_TRUE(rig.ui.questions.isEmpty()) << c.name;
        EXPECT_EQ(rig.ui.memo,
                  QStringList({"Error while reading status information\r\nLogger not connected"}))
            << c.name;
        EXPECT_EQ(rig.ui.status.last(), "Error reading datas from device") << c.name;
        // Only families whose table sets memoColours turn the memo to the error colour.
        EXPECT_EQ(rig.ui.memoColour,
                  colours ? LoggerUi::MemoColour::Error : LoggerUi::MemoColour::Normal)
            << c.name;
        EXPECT_FALSE(rig.logger->MemoryDeleted()) << c.name;
        EXPECT_FALSE(rig.port.serial.IsOpen()) << c.name;
    }
    Rig missing(family());
    // cSimulatedPorts refuses this one name with "no such device", which the memo shows as its
    // second line.
    job_.port = QStringLiteral("missing");
    EXPECT_FALSE(missing.driver.ReadStatus(job_, setup_));
    EXPECT_EQ(missing.ui.memo,
              QStringList({"Serial port missing could not be opened!", "no such device"}));
    EXPECT_EQ(missing.ui.memoColour,
              colours ? LoggerUi::MemoColour::Error : LoggerUi::MemoColour::Normal);
}

// A stream cut short or without its closing header gives no rows: the logger
// is not offered for erasing and the bytes received are kept in a .raw file.
TEST_P(AsciiFamilies, AStreamWithoutRowsKeepsItsBytes) {
    struct Case {
        const char* name;
        void (*misbehave)(cKVR410Simulator&);
    } const cases[] = {
        {"stream cut in the middle", [](cKVR410Simulator& l) { l.Misbehave().cutStreamAfter = 9; }},
        {"no closing header", [](cKVR410Simulator& l) { l.Misbehave().noHeader = true; }},
    };
    for (const Case& c : cases) {
        Rig rig(family());
        c.misbehave(*rig.logger);
        // Any question would be answered yes, so an empty question list shows the driver did not
        // offer erasing.
        rig.ui.answers = {true, true};
        const ascii::ReadOutResult result = rig.driver.ReadData(job_, setup_);
        EXPECT_TRUE(result.rows.Empty()) << c.name;
        EXPECT_TRUE(rig.ui.questions.isEmpty()) << c.name;
        EXPECT_FALSE(rig.logger->MemoryDeleted()) << c.name;
        ASSERT_FALSE(result.rawFile.isEmpty()) << c.name;
        QFile raw(result.rawFile);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << c.name;
        // The .raw file must hold exactly the bytes the logger sent, including a stream cut after
        // 9.
        EXPECT_EQ(raw.readAll(), rig.logger->Stream()) << c.name;
    }
}

// Each test instance is named after Family::name, so a failure reports which family it came from.
INSTANTIATE_TEST_SUITE_P(Loggers, AsciiFamilies, ::testing::Values(&KVR420(), &HGX57S()),
                         [](const auto& info) { return std::string(info.param->name); });

// The KVR420's memo turns black again when an operation starts after a
// failure and ends normally.
TEST(KVR420Driver, TheMemoTurnsBlackAgainAfterAFailure) {
    cKVR420Simulator logger;
    SimulatedSerial port(logger);
    cRecordingUi ui;
    ascii::cAsciiLoggerDriver driver(kvr420::Family, port.serial, ui);
    Job job;
    job.port = QStringLiteral("COM1");
    LoggerSetup setup;
    // A silent logger makes the status read fail. The KVR420 table colours the memo, so the colour
    // switches to Error.
    logger.Misbehave().silent = true;
    EXPECT_FALSE(driver.ReadStatus(job, setup));
    EXPECT_EQ(ui.memoColour, LoggerUi::MemoColour::Error);
    // The same driver and page are reused, so this checks that a successful operation resets the
    // colour left by the failure.
    logger.Misbehave().silent = false;
    EXPECT_TRUE(driver.ReadStatus(job, setup));
    EXPECT_EQ(ui.memoColour, LoggerUi::MemoColour::Normal);
}
