/*
 * Runs the VX logger's operations as sequences of file accesses through VxComm. Its CONTROL,
 * SETTINGS, CURRENT, CAL and DATA buffers carry state from one call to the next, so the order of
 * reads matters. Each operation first passes Guard, and set-up, stop and erase space their
 * commands with one-second pauses from cTicks. Failures are built from the error code right after
 * the failing call and reported to both the status bar and the memo. Because ReadStatus clears the
 * memo and status bar, the commands that read the status at the end report their failures again
 * after it.
 */
#include "loggers/vx/cVXDriver.h"

#include "loggers/LoggerMessages.h"
#include "loggers/LoggerUi.h"
#include "loggers/vx/VxDataWalk.h"
#include "transport/VxComm.h"
#include "transport/cTicks.h"

#include <QStringList>

#include <vector>

namespace vx {

using loggermessages::Pick;

namespace {

constexpr std::uint64_t PauseMs = 1000;
// TestCal: the fixed readings of channels 1-6 start at 200, those of 7-12 at
// 606; the cold junctions read 24 and 26 degC.
constexpr double FirstTestReading = 200.0;
constexpr double SecondTestReading = 606.0;
// Channels 0..5 read 200 + channel and 6..11 read 606 + channel % 6: channel 7 reads 607.
constexpr int TestGroup = 6;
constexpr double TestColdJunction1 = 24.0;
constexpr double TestColdJunction2 = 26.0;

// Shared by SetUpAndStart and Erase.
const char* const EraseFailedGerman = "Fehler beim Löschen der Daten: ";
const char* const EraseFailedEnglish = "Error erasing data: ";

QString SetUpTitle(int language) {
    return Pick(language, "Datenlogger einstellen", "Data logger initialization");
}

QString SetUpQuestion(int language) {
    return Pick(language,
                "Sind Sie sicher, daß Sie den Datenlogger einstellen wollen\nund alle Daten "
                "löschen wollen?",
                "Are you sure that you want to initialize the data logger\nand erase all data?");
}

QString EraseTitle(int language) {
    return Pick(language, "Datenlogger löschen", "Data logger clear memory");
}

QString EraseQuestion(int language) {
    return Pick(language, "Wollen Sie jetzt die Daten im Gerät löschen?",
                "Do you want to delete all datas?");
}

QString ProgressText(std::size_t reached, std::size_t size) {
    return QStringLiteral("%1 / %2 Bytes").arg(reached).arg(size);
}

} // namespace

QString NoDeviceText(int language) {
    return Pick(language, "Kein Gerät angeschlossen/ausgewählt",
                "No device selected or device disconnected");
}

cVXDriver::cVXDriver(VxComm& comm, cTicks& ticks, LoggerUi& ui)
    : comm_(comm), ticks_(ticks), ui_(ui) {}

// Only an empty root fails. The silent form, used by ReadOut and RefreshLive, leaves the status
// bar as it is.
bool cVXDriver::Guard(const Job& job, bool silent) {
    if (!job.root.isEmpty())
        return true;
    if (!silent)
        ui_.SetStatusText(NoDeviceText(job.language));
    return false;
}

// Waits until the tick count has advanced by one second.
void cVXDriver::Pause() {
    const std::uint64_t start = ticks_.NowMs();
    // Sleeps for the remaining time and checks the clock again, so a short sleep is made up. The
    // unsigned difference works because the tick count only advances.
    for (std::uint64_t now = start; now - start < PauseMs; now = ticks_.NowMs())
        ticks_.SleepMs(std::uint32_t(PauseMs - (now - start)));
}

bool cVXDriver::SendCommand(const Job& job, Command command) {
    // Builds the command in the CONTROL buffer, then writes that buffer to the logger.
    FillControl(comm_.Control(), command);
    return comm_.WriteControl(job.root);
}

// The failure text followed by the error number.
QString cVXDriver::FailureText(const Job& job, const char* german, const char* english) const {
    // Reads LastError when called, so it must run before any other VxComm call replaces the error.
    return Pick(job.language, german, english) + ErrorCodeText(comm_.LastError());
}

// A failure goes to the status bar and, so that it stays in view, to the
// memo.
void cVXDriver::Report(const QString& failure) {
    ui_.SetStatusText(failure);
    ui_.AddMemoLine(failure);
}

void cVXDriver::ReportFailure(const Job& job, const char* german, const char* english) {
    Report(FailureText(job, german, english));
}

void cVXDriver::ReportReadFailure(const Job& job, const char* file) {
    Report(Pick(job.language, "Fehler beim Lesen von %1: ", "Error reading %1: ")
               .arg(QString::fromLatin1(file)) +
           ErrorCodeText(comm_.LastError()));
}

// ---- Status ----

std::optional<StatusView> cVXDriver::ReadStatus(const Job& job) {
    if (!Guard(job))
        return std::nullopt;
    // The results of these three reads are not checked. Only SETTINGS decides success.
    comm_.ReadControl(job.root);
    comm_.ReadCurrent(job.root);
    comm_.ReadTrigger(job.root);
    if (!comm_.ReadSettings(job.root)) {
        // The memo is cleared so it shows the failure alone.
        ui_.ClearMemo();
        ReportReadFailure(job, SettingsFile);
        return std::nullopt;
    }
    StatusView view = ReadStatusView(comm_.Settings(), job.now);
    ui_.ClearMemo();
    for (const QString& line : view.memo)
        ui_.AddMemoLine(line);
    ui_.SetStatusText(QString());
    return view;
}

// ---- Commands ----

CommandOutcome cVXDriver::SetUpAndStart(const Job& job, const LoggerSetup& setup) {
    CommandOutcome outcome;
    // Unlike Erase, passes true for the question's default.
    if (!Guard(job) || !ui_.Ask(SetUpTitle(job.language), SetUpQuestion(job.language), true))
        return outcome;
    if (!comm_.ReadSettings(job.root)) {
        ReportReadFailure(job, SettingsFile);
        return outcome;
    }
    // The stop result is ignored. Two pauses give the logger two seconds before the erase.
    SendCommand(job, Command::Stop);
    Pause();
    Pause();
    // Overwrites only the set-up fields of the buffer read above, so the other bytes keep the
    // logger's values.
    FillSettings(comm_.Settings(), setup, job.now);
    QStringList failures;
    if (!SendCommand(job, Command::Erase)) {
        // A failed erase does not end the sequence: the settings are still written and the logger
        // started.
        failures << FailureText(job, EraseFailedGerman, EraseFailedEnglish);
        ui_.SetStatusText(failures.last());
    }
    Pause();
    if (!comm_.WriteSettings(job.root)) {
        failures << FailureText(
            job, "Fehler beim Schreiben der Einstellungen: ", "Error writing settings: ");
        // A failed write skips the start. Either failure keeps the page's wake timer stopped.
        outcome.restoreTimer = false;
    } else if (!SendCommand(job, Command::Start)) {
        failures << FailureText(
            job, "Fehler beim Starten des Datenloggers: ", "Error starting the data logger: ");
        outcome.restoreTimer = false;
    }
    // Done only when the erase, the write and the start all succeeded.
    outcome.done = failures.isEmpty();
    // Clears the memo and the status bar, so the failures are reported again below.
    outcome.status = ReadStatus(job);
    // The status read clears the status bar: the failures are shown again,
    // and kept in the memo.
    for (const QString& failure : failures)
        Report(failure);
    return outcome;
}

CommandOutcome cVXDriver::Stop(const Job& job) {
    CommandOutcome outcome;
    if (!Guard(job))
        return outcome;
    outcome.done = SendCommand(job, Command::Stop);
    if (!outcome.done)
        ReportFailure(
            job, "Fehler beim Anhalten des Datenloggers: ", "Error stopping the data logger: ");
    // Pauses even after a failed stop.
    Pause();
    return outcome;
}

CommandOutcome cVXDriver::Erase(const Job& job) {
    CommandOutcome outcome;
    if (!Guard(job) || !ui_.Ask(EraseTitle(job.language), EraseQuestion(job.language), false))
        return outcome;
    // The stop result is ignored. The erase alone decides done.
    SendCommand(job, Command::Stop);
    Pause();
    outcome.done = SendCommand(job, Command::Erase);
    const QString failure =
        outcome.done ? QString() : FailureText(job, EraseFailedGerman, EraseFailedEnglish);
    ui_.SetStatusText(QString());
    outcome.status = ReadStatus(job);
    if (!failure.isEmpty())
        Report(failure);
    return outcome;
}

// ---- Read-out ----

ReadOutResult cVXDriver::ReadOut(const Job& job) {
    ReadOutResult result;
    if (!Guard(job, true))
        return result;
    // When useCal is false these curves stay unused and no curves are passed to WalkData.
    cVxCurves curves;
    if (job.useCal) {
        // The status is read first so the Settings buffer holds the logger's SETTINGS for Build.
        // CAL is read into a local copy, so the cal buffer the calibration tab edits is not
        // touched.
        result.status = ReadStatus(job);
        std::vector<std::uint8_t> copy(CalSize);
        comm_.ReadCal(job.root, copy.data());
        curves.Build(copy.data(), comm_.Settings());
    }
    const std::optional<std::size_t> reached =
        comm_.ReadData(job.root, [this](std::size_t done, std::size_t size) {
            ui_.SetStatusText(ProgressText(done, size));
            ui_.SetProgress(std::int64_t(done), std::int64_t(size));
            return !ui_.Cancelled();
        });
    // Checked before reached, so a cancel returns no rows even when some data arrived.
    if (ui_.Cancelled()) {
        result.cancelled = true;
        ui_.SetStatusText(QString());
        return result;
    }
    if (!reached) {
        ReportReadFailure(job, DataFile);
        return result;
    }
    // A value reached together with a nonzero error means a later piece failed. The error is
    // captured before anything else can change it.
    const bool pieceFailed = comm_.LastError() != 0;
    result.dataRead = true;
    result.bytesReached = *reached;
    // The whole DataSize buffer is walked, and its end record ends the rows.
    result.rows = WalkData(comm_.Data(), DataSize, job.useCal ? &curves : nullptr).rows;
    // A piece that could not be read ends the recording there: the rows
    // before it are kept, and the user is told.
    if (pieceFailed)
        ReportReadFailure(job, DataFile);
    else
        ui_.SetStatusText(QString());
    return result;
}

// ---- Live readings ----

LiveReadings cVXDriver::Evaluate(const cVxCurves& curves) {
    LiveReadings live;
    live.read = true;
    const std::uint8_t* current = comm_.Current();
    // Each column pairs a reading with its raw reading, which sits RawReadingsIndex places further
    // on in the CURRENT block.
    for (int i = 0; i < CurveChannels; ++i) {
        LiveColumn& column = live.columns[std::size_t(i)];
        column.reading = Reading(current, i);
        column.raw = Reading(current, RawReadingsIndex + i);
        column.calibrated = curves.Value(i, column.reading);
    }
    return live;
}

LiveReadings cVXDriver::ReadLive(const Job& job, const cVxCurves& curves) {
    if (!Guard(job))
        return {};
    // The test values are written into the CURRENT buffer, and the channels are set to type K in
    // the Settings buffer, without reading the logger.
    if (job.testCal) {
        std::uint8_t* current = comm_.Current();
        for (int channel = 0; channel < MeasuringChannels; ++channel) {
            SetTypeCode(comm_.Settings(), channel, TypeK);
            const double first = channel < TestGroup ? FirstTestReading : SecondTestReading;
            SetReading(current, channel, first + channel % TestGroup);
        }
        SetReading(current, FirstColdJunction, TestColdJunction1);
        SetReading(current, FirstColdJunction + 1, TestColdJunction2);
    } else if (!comm_.ReadCurrent(job.root)) {
        ReportReadFailure(job, CurrentFile);
        return {};
    }
    ui_.SetStatusText(QString());
    return Evaluate(curves);
}

LiveReadings cVXDriver::RefreshLive(const Job& job, cVxCurves& curves) {
    if (!Guard(job, true))
        return {};
    // The ReadCal result is not checked. The curves are rebuilt from whatever the cal buffer
    // holds, even when CURRENT fails.
    comm_.ReadCal(job.root);
    const bool current = comm_.ReadCurrent(job.root) != nullptr;
    curves.Build(comm_.Cal(), comm_.Settings());
    // The default result has read set to false, so the page shows nothing new.
    if (!current)
        return {};
    return Evaluate(curves);
}

// ---- Calibration ----

bool cVXDriver::ReadCalibration(const Job& job) {
    if (!Guard(job))
        return false;
    // Reads into the shared cal buffer that WriteCalibration sends back.
    if (comm_.ReadCal(job.root))
        return true;
    ReportReadFailure(job, CalFile);
    return false;
}

bool cVXDriver::WriteCalibration(const Job& job) {
    if (!Guard(job))
        return false;
    if (comm_.WriteCal(job.root))
        return true;
    ReportFailure(
        job, "Fehler beim Schreiben der Kalibrierung: ", "Error writing calibration settings: ");
    return false;
}

} // namespace vx
