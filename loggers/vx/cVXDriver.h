// The VX logger's operations over its files, in their exact order: status,
// set-up and start, stop, erase, the read-out with the calibration applied,
// live readings, and reading and writing the calibration. Every operation
// first checks that a logger is chosen (a root folder); pauses of one
// second go through the tick source. What the logger reports goes to the
// memo and status bar (LoggerUi) and into the result the page shows. No
// widgets: the page, the command-line tool and the tests drive it alike.
#pragma once

#include "loggers/cReadOut.h"
#include "loggers/vx/VxSetup.h"
#include "loggers/vx/cVxCurves.h"

#include <QString>

#include <array>
#include <optional>

class LoggerUi;
class VxComm;
class cTicks;

namespace vx {

// What an operation reads from the page when it starts.
struct Job {
    QString root; // the logger's folder; empty: none chosen
    int language = 0;
    double now = 0;       // the computer's clock (day count)
    bool useCal = true;   // apply the calibration to read-out values
    bool testCal = false; // live readings from fixed test values
};

// Outcome of set-up and start, stop and erase.
struct CommandOutcome {
    bool done = false;
    // False after a failed settings write or start: the page keeps its
    // wake timer stopped.
    bool restoreTimer = true;
    std::optional<StatusView> status; // the status read at the end
};

struct ReadOutResult {
    bool cancelled = false;
    bool dataRead = false;
    std::size_t bytesReached = 0;
    cReadOut rows;
    std::optional<StatusView> status; // read first when the calibration is applied
};

// One column of the live readings: the curve value, the raw reading and the
// logger's reading of a channel (12 thermocouples, then CJC1 and CJC2).
struct LiveColumn {
    double calibrated = 0;
    double raw = 0;
    double reading = 0;
};

struct LiveReadings {
    bool read = false; // false: CURRENT could not be read, nothing to show
    std::array<LiveColumn, CurveChannels> columns{};
};

class cVXDriver {
public:
    cVXDriver(VxComm& comm, cTicks& ticks, LoggerUi& ui);

    // Reads CONTROL, CURRENT, TRIGGER and SETTINGS, shows the status lines
    // in the memo; nullopt (with the reason shown) when SETTINGS cannot be
    // read.
    std::optional<StatusView> ReadStatus(const Job& job);
    // Asks first; reads SETTINGS (so the bytes the program does not set keep
    // the logger's values), stops, erases, writes the set-up and starts, then
    // reads the status. Nothing is changed when the question is answered No
    // or SETTINGS cannot be read.
    CommandOutcome SetUpAndStart(const Job& job, const LoggerSetup& setup);
    CommandOutcome Stop(const Job& job);
    // Asks first (No is the default), stops and erases, then reads the
    // status.
    CommandOutcome Erase(const Job& job);
    // Reads DATA into rows (the status and CAL first when job.useCal). The
    // logger's recording is left as it is. Cancelling adds nothing.
    ReadOutResult ReadOut(const Job& job);
    // Live readings through `curves`. With job.testCal fixed test readings
    // (type K channels) instead of CURRENT.
    LiveReadings ReadLive(const Job& job, const cVxCurves& curves);
    // The wake timer's refresh: CAL into the cal buffer, CURRENT, the live
    // curves built anew, the readings through them.
    LiveReadings RefreshLive(const Job& job, cVxCurves& curves);
    // CAL into the cal buffer (a missing file leaves the empty calibration).
    bool ReadCalibration(const Job& job);
    // The whole cal buffer to CAL.
    bool WriteCalibration(const Job& job);

private:
    bool Guard(const Job& job, bool silent = false);
    bool SendCommand(const Job& job, Command command);
    void Pause();
    QString FailureText(const Job& job, const char* german, const char* english) const;
    void Report(const QString& failure);
    void ReportFailure(const Job& job, const char* german, const char* english);
    void ReportReadFailure(const Job& job, const char* file);
    LiveReadings Evaluate(const cVxCurves& curves);

    VxComm& comm_;
    cTicks& ticks_;
    LoggerUi& ui_;
};

// The status-bar text when no logger is chosen.
QString NoDeviceText(int language);

} // namespace vx
