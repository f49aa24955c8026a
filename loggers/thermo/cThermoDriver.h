// The Thermo logger's operations in their exact order: read the status, set
// the logger up, read its recording into rows, live readings, and the offset
// calibration of a channel. Each operation opens the port at its start and
// closes it at its end. The page stops its live-reading timer around every
// operation; the driver knows no timer. No widgets: the page, the command-line
// tool and the tests drive it alike.
#pragma once

#include "loggers/cReadOut.h"
#include "loggers/thermo/ThermoProtocol.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

class LoggerUi;
class cSerial;

namespace thermo {

// What an operation reads from the page when it starts.
struct Job {
    QString port;
    int language = 0;
    double now = 0;     // the computer's clock (day count)
    QString rawFolder;  // where a recording that gave no rows is kept
    bool smooth = true; // PostFIR of section uThermoI
};

// The set-up controls: what a set-up sends.
struct LoggerSetup {
    QString intervalItem = QStringLiteral("62.5"); // the selected item's text
    int unit = Milliseconds;                       // -1: none selected
    bool useStartEnd = false;                      // mSECheckBox
    // The start and end edits read as date and time; nullopt when a text is
    // no date and time.
    std::optional<double> start;
    std::optional<double> end;
    // The channel types the lists show; nullopt while a list shows none (no
    // live reading and no choice yet): the logger then keeps its types.
    std::optional<ChannelTypes> types;
};

// What a status read shows.
struct LoggerStatus {
    IntervalShown interval;
    double start = 0; // day counts
    double end = 0;
};

// What the live readings keep between two readings (the page holds it).
struct LiveState {
    ChannelTypes types{};
    CalibrationWords words{};
    std::array<int, Channels> raw{};
    int vrefMillivolts = 0;
    // Channels 1 to 4 with the cold junction added to thermocouples, and
    // channel 5.
    std::array<double, Channels> values{};
    bool typesRead = false; // the logger has reported its types
};

struct ReadOutResult {
    bool loggerAnswered = false;
    bool cancelled = false;
    std::size_t bytesReceived = 0;
    cReadOut rows; // empty unless the recording was decoded
    bool deleteConfirmed = false;
    QString rawFile; // the kept recording, when it gave no rows
};

class cThermoDriver {
public:
    cThermoDriver(cSerial& serial, LoggerUi& ui);

    // Interval, start and end into `status`, the status reply's lines with
    // memory, free bytes and reference voltage to the memo. False when the
    // port could not be opened or the logger did not answer.
    bool ReadStatus(const Job& job, LoggerStatus& status);
    // Checks the set-up, asks (it erases the logger), then writes clock and
    // interval, start and end, the channel types shown, applies them and
    // erases the recording; then reads the status. False when nothing was
    // set up (a set-up the logger cannot take says why in the memo).
    bool SetLogger(const Job& job, const LoggerSetup& setup, LoggerStatus& status);
    // Reads the recording and decodes it into result.rows (smoothed when the
    // job says so). The erase question comes only after rows were decoded; a
    // recording without rows is kept in a .raw file. A cancelled read-out
    // adds nothing.
    ReadOutResult ReadData(const Job& job);
    // Erases the recording ("I8257") once the logger has answered the status
    // request, in an operation of its own (the command-line read-out erases
    // only after its rows are saved).
    bool DeleteMemory(const Job& job);

    // One live reading: types, calibration words, raw readings and reference
    // voltage into `state`, and the values. True when the readings came; the
    // port failing is silent.
    bool ReadLive(LiveState& state, const Job& job);
    // Offset calibration of channel 0 … 4 with the type chosen for it: a live
    // reading, then the word that moves the reading by (reading − correction)
    // and the type are written, and applied; then a live reading again.
    // False (with the reason on the status bar) when no live reading came or
    // the word does not fit 16 bits.
    bool Calibrate(const Job& job, int channel, int chosenType, double correction,
                   LiveState& state);
    // All calibration words 0 and the types K, K, K, K, thermistor.
    bool ClearCalibration(const Job& job, LiveState& state);

private:
    bool OpenPort(const Job& job, bool showFailure);
    void Finish();
    bool WriteCalibration(const Job& job, const LiveState& state);
    bool ReadRecording(const Job& job, QByteArray& text);
    void DecodeAndKeep(const QByteArray& text, const Job& job, double vref, ReadOutResult& result);

    cSerial& serial_;
    LoggerUi& ui_;
};

} // namespace thermo
