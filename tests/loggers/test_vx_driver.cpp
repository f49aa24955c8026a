// The VX operations against the simulated logger in a folder: the command
// blocks each operation writes and their order, the set-up written into
// SETTINGS, a read-out of the recording with and without the calibration,
// live readings, the calibration and its templates, and what each failure
// shows and leaves. The one-second pauses run on a virtual clock that lets
// the simulator act on every write in between.
#include "LoggerFixtures.h"
#include "VxBytes.h"

#include "common/base/DayTime.h"
#include "loggers/vx/VxCalibration.h"
#include "loggers/vx/cVXDriver.h"
#include "sim/vx/cVXSimulator.h"
#include "transport/VxComm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

namespace {

using namespace vxbytes;

// Copies exactly 32768 bytes from the pointer, so the caller must hand over a buffer at least that
// long; comm_.Cal() is passed here, and 32768 is also the template size checked further down.
QByteArray Bytes(const std::uint8_t* cal) {
    return QByteArray(reinterpret_cast<const char*>(cal), 32768);
}

// Command words in the form the simulator records them; the control-block test in
// test_vx_setup.cpp shows the same words as little-endian bytes at offsets 8 and 12 of each block.
constexpr std::uint32_t Stop = 0x01725500;
constexpr std::uint32_t Erase = 0x53773815;
constexpr std::uint32_t Start = 0x05766254;

// A virtual clock; the simulator looks at its files whenever the driver
// waits.
class cPollingTicks final : public cTicks {
public:
    explicit cPollingTicks(cVXSimulator& logger) : logger_(logger) {}
    std::uint64_t NowMs() const override { return now_; }
    // The clock moves forward before the poll, so the driver's next NowMs already includes the
    // wait and the simulator has acted on every file written so far; no real time passes.
    void SleepMs(std::uint32_t ms) override {
        now_ += ms;
        logger_.Poll();
    }

private:
    cVXSimulator& logger_;
    std::uint64_t now_ = 0;
};

class VxDriver : public ::testing::Test {
protected:
    // Language 1 gives the English messages the tests compare against (language 0 gives German, as
    // the failure test shows), and a fixed now keeps anything time-stamped by the driver
    // repeatable.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QString error;
        ASSERT_TRUE(logger_.Create(error)) << error.toStdString();
        job_.root = logger_.Folder();
        job_.language = 1;
        job_.now = daytime::Encode({2024, 6, 1, 10, 0, 0, 0});
    }
    // Writes the logger's file directly in the folder, without going through the driver.
    void Put(const char* name, const QByteArray& bytes) {
        QFile file(logger_.Folder() + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Asserts that the file existed; each driver read of a removed file fails with 00000002, as
    // the tests below expect.
    void Remove(const char* name) {
        ASSERT_TRUE(QFile::remove(logger_.Folder() + QLatin1Char('/') + QString::fromLatin1(name)));
    }
    // The operation's commands once the logger has seen every write.
    std::vector<std::uint32_t> Commands() {
        // Polling first lets the simulator handle a write made after the driver's last wait, so
        // the list also holds the final command.
        logger_.Poll();
        return logger_.Commands();
    }

    // Members are built in declaration order: dir_ before logger_, which takes its path from dir_,
    // logger_ before ticks_, and all three of comm_, ticks_ and ui_ before driver_, which holds
    // references to them.
    QTemporaryDir dir_;
    cVXSimulator logger_{dir_.filePath(QStringLiteral("VXRT7X"))};
    cPollingTicks ticks_{logger_};
    cRecordingUi ui_;
    VxComm comm_;
    vx::cVXDriver driver_{comm_, ticks_, ui_};
    vx::Job job_;
};

TEST_F(VxDriver, StatusShowsTheLoggersLines) {
    const auto status = driver_.ReadStatus(job_);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(ui_.memo.size(), 4);
    EXPECT_EQ(ui_.memo.value(0), "S/N: VX012345");
    EXPECT_EQ(ui_.memo.value(1), "Batt: 3.012");
    EXPECT_EQ(ui_.memo.value(2), "Flash: 0 / 838860");
    EXPECT_EQ(status->intervalItem, 3); // 1 s
    // An empty last status line means that no error is left showing.
    EXPECT_EQ(ui_.status.last(), QString());

    // After a failed read the memo holds the error line alone; the four status lines are replaced,
    // not added to.
    Remove("SETTINGS");
    EXPECT_FALSE(driver_.ReadStatus(job_).has_value());
    EXPECT_EQ(ui_.memo, QStringList{"Error reading SETTINGS: 00000002"});
}

TEST_F(VxDriver, SetUpStopsErasesWritesTheSetUpAndStarts) {
    // What CONTROL holds after the command's 16 bytes goes out again.
    QByteArray control(512, '\0');
    // Each byte from 16 on holds its own index, so any change the driver makes past the 16-byte
    // command part is caught by the comparison below.
    for (int i = 16; i < 512; ++i)
        control[i] = char(i);
    Put("CONTROL", control);
    logger_.Poll(); // not a command
    QByteArray settings = logger_.File("SETTINGS");
    settings[250] = char(0x5A); // a byte the program does not know
    Put("SETTINGS", settings);
    logger_.SetRecording(logger_.MakeRecording(5, 1000, 1, 0));
    ASSERT_TRUE(driver_.ReadStatus(job_));

    vx::LoggerSetup setup;
    setup.intervalItem = 0;
    setup.name = QStringLiteral("Ofen");
    setup.typeItems[0] = 5;
    // One queued Yes, for the single question that the set-up asks.
    ui_.answers = {true};
    const vx::CommandOutcome outcome = driver_.SetUpAndStart(job_, setup);
    EXPECT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.restoreTimer);
    EXPECT_EQ(ui_.questions, QStringList{"Data logger initialization"});
    // The initialization question defaults to Yes; the erase question checked in the next test
    // defaults to No.
    EXPECT_TRUE(ui_.defaults.value(0));
    // The set-up stops the logger, erases the data and only then starts it again, with SETTINGS
    // written before Start.
    EXPECT_EQ(Commands(), (std::vector<std::uint32_t>{Stop, Erase, Start}));
    // Every block the driver sent keeps bytes 16 to 511 exactly as CONTROL held them.
    for (const QByteArray& block : logger_.ControlBlocks())
        EXPECT_EQ(block.mid(16), control.mid(16));
    EXPECT_TRUE(logger_.Logger().recording);
    EXPECT_EQ(logger_.File("DATA").left(10), QByteArray(10, char(0xFF))); // erased

    const QByteArray written = logger_.File("SETTINGS");
    // The set-up rewrites only its own fields, so an unknown byte survives.
    EXPECT_EQ(written[250], char(0x5A));
    // The name begins at offset 12 and ends with a NUL.
    EXPECT_EQ(written.mid(12, 5), QByteArray("Ofen\0", 5));
    // Interval item 0 is written as the fraction word 0x20000000 at offset 116, the 0.125 s
    // setting.
    EXPECT_EQ(Get<std::uint32_t>(written, 116), 0x20000000u);
    // Type item 5 of channel 0 is stored as code 103 in the first type word.
    EXPECT_EQ(Get<std::int16_t>(written, 148), 103);
    ASSERT_TRUE(outcome.status.has_value());
    EXPECT_EQ(outcome.status->intervalItem, 0);
    EXPECT_EQ(ui_.status.last(), QString());
}

TEST_F(VxDriver, NoAnswerOrNoSettingsChangeNothing) {
    vx::LoggerSetup setup;
    ui_.answers = {false};
    // A No answer ends the set-up with done false.
    EXPECT_FALSE(driver_.SetUpAndStart(job_, setup).done);
    Remove("SETTINGS");
    ui_.answers = {true};
    // Here the Yes is given, but the SETTINGS read fails first, so no command goes out.
    EXPECT_FALSE(driver_.SetUpAndStart(job_, setup).done);
    EXPECT_EQ(ui_.status.last(), "Error reading SETTINGS: 00000002");
    ui_.answers = {false};
    EXPECT_FALSE(driver_.Erase(job_).done);
    EXPECT_FALSE(ui_.defaults.value(2)); // the erase question defaults to No
    // Neither the refusals nor the failed read reached the logger: it saw no command and no
    // control block.
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(logger_.ControlBlocks().empty());
}

TEST_F(VxDriver, FailedCommandsAreShownWithTheirErrorNumber) {
    // With CONTROL gone, every command write fails with 00000002.
    Remove("CONTROL");
    ui_.answers = {true};
    const vx::CommandOutcome outcome = driver_.SetUpAndStart(job_, vx::LoggerSetup());
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(outcome.restoreTimer); // the start failed
    // The status read at the end does not wipe the failures.
    EXPECT_EQ(ui_.memo.mid(4), (QStringList{"Error erasing data: 00000002",
                                            "Error starting the data logger: 00000002"}));
    EXPECT_EQ(ui_.status.last(), "Error starting the data logger: 00000002");
    // Language 0 switches the messages to German.
    job_.language = 0;
    EXPECT_FALSE(driver_.Stop(job_).done);
    EXPECT_EQ(ui_.status.last(), "Fehler beim Anhalten des Datenloggers: 00000002");
    // An empty root is rejected before any file is touched.
    job_.root.clear();
    EXPECT_FALSE(driver_.Stop(job_).done);
    EXPECT_EQ(ui_.status.last(), "Kein Gerät angeschlossen/ausgewählt");
}

TEST_F(VxDriver, StopAndEraseSendTheirBlocks) {
    // Sets the simulated logger's state directly; the Stop is expected to clear it.
    logger_.Logger().recording = true;
    EXPECT_TRUE(driver_.Stop(job_).done);
    EXPECT_FALSE(logger_.Logger().recording);
    logger_.SetRecording(logger_.MakeRecording(3, 0, 1, 0));
    ui_.answers = {true};
    const vx::CommandOutcome erased = driver_.Erase(job_);
    EXPECT_TRUE(erased.done);
    EXPECT_EQ(ui_.questions, QStringList{"Data logger clear memory"});
    // Commands add up across operations: the Stop call's own Stop, then the Stop and Erase of the
    // erase.
    EXPECT_EQ(Commands(), (std::vector<std::uint32_t>{Stop, Stop, Erase}));
    EXPECT_TRUE(erased.status.has_value());
    EXPECT_EQ(logger_.File("DATA").left(10), QByteArray(10, char(0xFF)));
}

TEST_F(VxDriver, ReadOutWithTheCalibrationAndProgress) {
    QByteArray data;
    TimeRecord(data, 86400);
    ValueRecord(data, 12, 20.0);
    ValueRecord(data, 0, 7.0);
    TimeRecord(data, 86401);
    ValueRecord(data, 12, 40.0);
    logger_.SetRecording(data);
    QByteArray cal = EmptyCal();
    // Curve points (actual 10, nominal 10) and (actual 30, nominal 31) with interpolation: 20 lies
    // halfway, so it maps to 10 + 0.5 * 21 = 20.5, while channel 0 has no points and keeps 7.0.
    SetPoint(cal, 12, 0, 0, 10.0, 10.0, 0.0);
    SetPoint(cal, 12, 0, 1, 31.0, 30.0, 0.0);
    SetModes(cal, 12, 2, 0, 0);
    Put("CAL", cal);

    job_.useCal = true;
    const vx::ReadOutResult calibrated = driver_.ReadOut(job_);
    ASSERT_TRUE(calibrated.dataRead);
    ASSERT_EQ(calibrated.rows.Rows(), 2u);
    EXPECT_DOUBLE_EQ(calibrated.rows.Value(12, 0), 20.5);
    EXPECT_DOUBLE_EQ(calibrated.rows.Value(0, 0), 7.0);
    EXPECT_TRUE(calibrated.status.has_value());
    // The progress lines count bytes read against the 8388608-byte DATA size.
    EXPECT_TRUE(ui_.status.contains("32760 / 8388608 Bytes"));
    EXPECT_EQ(ui_.status.last(), QString());
    // The read-out copy of CAL is the read-out's own: the edited calibration
    // is untouched.
    EXPECT_NE(Bytes(comm_.Cal()), cal);

    job_.useCal = false;
    const vx::ReadOutResult raw = driver_.ReadOut(job_);
    EXPECT_DOUBLE_EQ(raw.rows.Value(12, 1), 40.0);
    // Without the calibration, no status is read afterwards.
    EXPECT_FALSE(raw.status.has_value());
    EXPECT_TRUE(Commands().empty()); // a read-out leaves the logger as it is
}

TEST_F(VxDriver, ACancelledOrFailedReadOutGivesNoRows) {
    logger_.SetRecording(logger_.MakeRecording(4000, 0, 1, 0)); // 600 kB: many pieces
    job_.useCal = false;
    // The simulated UI cancels after two progress steps; a cancelled read-out returns no partial
    // rows.
    ui_.cancelAfterSteps = 2;
    const vx::ReadOutResult cancelled = driver_.ReadOut(job_);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.rows.Empty());
    ui_.cancelAfterSteps = -1;
    Remove("DATA");
    const vx::ReadOutResult missing = driver_.ReadOut(job_);
    EXPECT_FALSE(missing.dataRead);
    EXPECT_TRUE(missing.rows.Empty());
    EXPECT_EQ(ui_.status.last(), "Error reading DATA: 00000002");
    job_.root.clear();
    // The number of status lines is recorded so the next check can show that the empty-root guard
    // adds none.
    const std::size_t shown = std::size_t(ui_.status.size());
    EXPECT_FALSE(driver_.ReadOut(job_).dataRead);
    EXPECT_EQ(std::size_t(ui_.status.size()), shown); // the read-out's guard is silent
}

TEST_F(VxDriver, LiveReadingsThroughTheCurvesAndTheirTestValues) {
    std::array<double, 14> readings{}, raw{};
    // Reading i is 10 i and raw reading i is 0.001 i, so channel 13 has 130 and 0.013.
    for (std::size_t i = 0; i < readings.size(); ++i) {
        readings[i] = 10.0 * double(i);
        raw[i] = 0.001 * double(i);
    }
    logger_.SetReadings(readings, raw);
    QByteArray cal = EmptyCal();
    SetPoint(cal, 13, 0, 0, 11.0, 10.0, 0.0);
    SetPoint(cal, 13, 0, 1, 40.0, 20.0, 0.0);
    // Mode 1 is offset and gain: 130 * 40 / 20 + (11 - 10) = 261, the calibrated value expected
    // below.
    SetModes(cal, 13, 1, 0, 0);
    Put("CAL", cal);
    vx::cVxCurves curves;
    const vx::LiveReadings live = driver_.RefreshLive(job_, curves);
    ASSERT_TRUE(live.read);
    EXPECT_DOUBLE_EQ(live.columns[13].reading, 130.0);
    EXPECT_DOUBLE_EQ(live.columns[13].raw, 0.013);
    EXPECT_DOUBLE_EQ(live.columns[13].calibrated, 130.0 * 2 + 1);
    // Channel 2 has no points, so its calibrated value is the reading itself.
    EXPECT_DOUBLE_EQ(live.columns[2].calibrated, 20.0);

    // Test values come from the driver itself, so the removed CURRENT file does not matter while
    // testCal is set.
    job_.testCal = true;
    Remove("CURRENT"); // test values read no file
    const vx::LiveReadings test = driver_.ReadLive(job_, curves);
    ASSERT_TRUE(test.read);
    EXPECT_EQ(test.columns[0].reading, 200.0);
    EXPECT_EQ(test.columns[5].reading, 205.0);
    EXPECT_EQ(test.columns[6].reading, 606.0);
    EXPECT_EQ(test.columns[11].reading, 611.0);
    EXPECT_EQ(test.columns[12].reading, 24.0);
    EXPECT_EQ(test.columns[13].reading, 26.0);
    // Reading the test values also leaves code 103 in the type word of channel 11 in comm_'s copy
    // of SETTINGS.
    EXPECT_EQ(vx::TypeCode(comm_.Settings(), 11), 103);
    job_.testCal = false;
    // Without test values, the missing CURRENT file fails the read.
    EXPECT_FALSE(driver_.ReadLive(job_, curves).read);
    EXPECT_EQ(ui_.status.last(), "Error reading CURRENT: 00000002");
}

TEST_F(VxDriver, CalibrationGoesToTheLoggerAndToTemplates) {
    QByteArray cal = EmptyCal();
    SetPoint(cal, 5, 1, 2, 1.5, 2.5, 3.5);
    Put("CAL", cal);
    ASSERT_TRUE(driver_.ReadCalibration(job_));
    // After the read, comm_'s buffer holds CAL byte for byte.
    EXPECT_EQ(Bytes(comm_.Cal()), cal);

    // "<-" of set-up 2, point 3, channel 6: reading 5 and the first cold
    // junction.
    std::array<double, 14> readings{}, raw{};
    // Reading 5 and both cold junctions, 12 and 13, are given distinct values so that the copy
    // below shows which of them it takes.
    readings[5] = 55.5;
    readings[12] = 21.0;
    readings[13] = 22.0;
    logger_.SetReadings(readings, raw);
    ASSERT_TRUE(comm_.ReadCurrent(job_.root));
    std::uint8_t* record = vx::CalRecord(comm_.Cal(), 5);
    // Button 12 copies reading 5 into Actual and the first cold junction (21.0, not 22.0) into
    // ColdJunction of set-up 2, point 3; the Nominal value 1.5 is left as it was.
    ASSERT_TRUE(vx::CopyReadingToPoint(record, 12, comm_.Current(), 5));
    EXPECT_EQ(vx::PointValue(record, 1, 2, vx::PointField::Actual), 55.5);
    EXPECT_EQ(vx::PointValue(record, 1, 2, vx::PointField::ColdJunction), 21.0);
    EXPECT_EQ(vx::PointValue(record, 1, 2, vx::PointField::Nominal), 1.5);
    EXPECT_FALSE(vx::CopyReadingToPoint(record, 6, comm_.Current(), 5)); // no such button
    // Clearing the first box makes ActiveSetup give 1, and clearing the second as well gives 0.
    vx::SetActiveBox(record, 0, false);
    EXPECT_EQ(vx::ActiveSetup(record), 1);
    vx::SetActiveBox(record, 1, false);
    EXPECT_EQ(vx::ActiveSetup(record), 0);

    ASSERT_TRUE(driver_.WriteCalibration(job_));
    // The logger's CAL file now equals comm_'s buffer, edits included.
    EXPECT_EQ(logger_.File("CAL"), Bytes(comm_.Cal()));

    const QString path = dir_.filePath(QStringLiteral("oven.vxc"));
    ASSERT_TRUE(vx::WriteCalTemplate(path, comm_.Cal()));
    // A template is the raw 32768-byte buffer; a file one byte short, or a missing file, gives no
    // value.
    EXPECT_EQ(QFileInfo(path).size(), 32768);
    EXPECT_EQ(vx::ReadCalTemplate(path).value(), Bytes(comm_.Cal()));
    QFile shortFile(dir_.filePath(QStringLiteral("short.vxc")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(32767, '\0'));
    shortFile.close();
    EXPECT_FALSE(vx::ReadCalTemplate(shortFile.fileName()).has_value());
    EXPECT_FALSE(vx::ReadCalTemplate(dir_.filePath(QStringLiteral("none.vxc"))).has_value());
}

} // namespace
