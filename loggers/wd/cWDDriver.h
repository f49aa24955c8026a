// The WD logger's operations in their exact order: status, set-up and start,
// stop, erase, the calibration area read and written in 8-byte pieces, the
// read-out with the calibration curves, and the actual values. Each operation
// opens the port at its start and closes it at its end. The page pauses its
// timer around every operation; the driver knows no timer. No widgets.
#pragma once

#include "loggers/cReadOut.h"
#include "loggers/wd/cWDCalibration.h"
#include "loggers/wd/cWDConversion.h"

#include <QString>

#include <cstddef>

class LoggerUi;
class cSerial;

namespace wd {

// What an operation reads from the page when it starts.
struct Job {
    QString port;
    int language = 0;
    double now = 0;      // the computer's clock (day count, local time)
    QString rawFolder;   // where a recording that gave no rows is kept
    bool smooth = false; // PostFIR of section Zodiv
};

// The set-up controls: what a set-up sends and a status read shows. Start and
// end are the pickers' date with the hours and minutes of their time.
struct LoggerSetup {
    int intervalItem = DefaultIntervalItem;
    int modeItem = 0; // -1: none selected
    bool useStartEnd = false;
    double start = 0;
    double end = 0;
};

struct ReadOutResult {
    bool loggerAnswered = false;
    bool cancelled = false;
    std::size_t bytesReceived = 0;
    cReadOut rows; // empty unless the recording was decoded
    QString rawFile;
};

// The converted actual values: channels 1 … 4 and the cold junction.
struct ActualValues {
    std::array<double, ThermocoupleChannels> channels{};
    double coldJunction = 0;
};

class cWDDriver {
public:
    cWDDriver(cSerial& serial, LoggerUi& ui);

    // Mode, interval, start and end into `setup`; the status line, clock,
    // memory, free memory and battery to the memo. False when the port could
    // not be opened or the logger did not answer.
    bool ReadStatus(const Job& job, LoggerSetup& setup);
    // Asks, then holds the logger, sets clock, mode, interval, start and end,
    // erases (waiting up to 22 s), starts and releases it; then reads the
    // status into `setup`. False when nothing was set up.
    bool SetupAndStart(const Job& job, LoggerSetup& setup);
    // Asks, then holds, erases and releases the logger.
    bool ClearMemory(const Job& job);
    // The same without the question (the command-line read-out erases after
    // its rows are saved).
    bool EraseMemory(const Job& job);
    bool Stop(const Job& job);

    // Reads the 872 bytes in 8-byte pieces. `calibration` changes only when
    // every piece came; otherwise the memo says so and it stays.
    bool ReadCalibration(const Job& job, cWDCalibration& calibration);
    // Sets the template header, then writes the 872 bytes in 8-byte pieces.
    bool WriteCalibration(const Job& job, cWDCalibration& calibration);

    // Reads the calibration area into `readOutCopy`, builds the curves from
    // it, reads the recording and decodes it into result.rows. Nothing is
    // decoded without a valid calibration area; a recording without rows is
    // kept in a .raw file. A cancelled read-out adds nothing.
    ReadOutResult ReadData(const Job& job, cWDCalibration& readOutCopy);

    // One actual-values reading converted with `conversion`. False when the
    // port could not be opened or no reading came.
    bool ReadActual(const Job& job, const cWDConversion& conversion, ActualValues& values);

private:
    bool OpenPort(const Job& job);
    void Finish();
    QByteArray Exchange(const QByteArray& command);
    bool WaitForErase();
    void Erase(const Job& job);
    bool ReadArea(const Job& job, cWDCalibration& calibration);
    bool ReadRecording(const Job& job, std::int64_t usedBytes, QByteArray& text);
    void DecodeAndKeep(const QByteArray& text, const Job& job, const cWDConversion& conversion,
                       ReadOutResult& result);

    cSerial& serial_;
    LoggerUi& ui_;
};

} // namespace wd
