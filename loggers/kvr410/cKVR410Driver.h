// The KVR410's operations in their exact order: read the status, set the
// logger up, read its memory into rows, and the two service commands. Each
// operation opens the port at its start and closes it at its end; what the
// logger reports goes to the memo and into the LoggerSetup the page shows.
// No widgets: the page, the command-line tool and the tests drive it alike.
#pragma once

#include "loggers/cReadOut.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

class LoggerUi;
class cSerial;
namespace ascii {
class cAsciiExchange;
}

namespace kvr410 {

// The set-up controls of the page: what a set-up sends and what a status read
// shows. Start and stop are the pickers' date plus time (day counts).
struct LoggerSetup {
    int intervalItem = 9; // list item 0..59 stands for 1..60; outside: none
    int unitItem = 1;     // 0 seconds, 1 minutes, 2 hours; -1 none
    bool displayValues = true;
    bool ntcActive = false;   // T3 and T4
    bool probeActive = false; // T2 and F2
    bool startStopVisible = false;
    double start = 0;
    double stop = 0;
};

// What an operation reads from the page when it starts.
struct Job {
    QString port;
    int language = 0;
    bool highDataRate = true; // read out at 19200 baud
    int offsetIndex = 0;      // channel block 7 x index
    double now = 0;           // the computer's clock (day count)
    QString rawFolder;        // where a stream that gave no rows is kept
};

struct ReadOutResult {
    bool loggerAnswered = false;
    bool cancelled = false;
    std::size_t bytesReceived = 0;
    cReadOut rows; // empty unless the stream was decoded
    bool deleteConfirmed = false;
    QString rawFile; // the kept stream, when it gave no rows
};

class cKVR410Driver {
public:
    cKVR410Driver(cSerial& serial, LoggerUi& ui);

    // Status lines to the memo; interval, unit, start/stop, display and
    // sensor switches into `setup`. False when the port could not be opened
    // or the logger did not answer.
    bool ReadStatus(const Job& job, LoggerSetup& setup);
    // Asks first (it deletes the logger's data), then writes configuration,
    // display, interval, clock (job.now), start/stop and deletes the memory;
    // then reads the status. False when nothing was set up.
    bool SetLogger(const Job& job, LoggerSetup& setup);
    // Reads the memory and decodes it into result.rows (appended to the
    // document by the caller). The delete question comes only after rows were
    // decoded; a stream without rows is kept in a .raw file instead. A
    // cancelled read-out switches the logger back to 4800 baud and adds
    // nothing.
    ReadOutResult ReadData(const Job& job, LoggerSetup& setup);
    // Deletes the logger's memory ("R0\r") once the version request was
    // answered, in an operation of its own: the command-line read-out deletes
    // only after its rows are saved. False (memory kept, failure lines in the
    // memo) when the port could not be opened or no logger answered.
    bool DeleteMemory(const Job& job);
    bool ResetLogger(const Job& job);
    bool TestDisplay(const Job& job);

private:
    bool OpenPort(const Job& job);
    void Finish();
    std::optional<int> ReadVersion(ascii::cAsciiExchange& line, std::uint32_t delayMs);
    bool ReadPickers(ascii::cAsciiExchange& line, LoggerSetup& setup);
    void ReadSettings(ascii::cAsciiExchange& line, const Job& job, LoggerSetup& setup);
    void WriteSetup(ascii::cAsciiExchange& line, const Job& job, const LoggerSetup& setup);
    bool ReadStream(ascii::cAsciiExchange& line, const Job& job, QByteArray& stream);
    void DecodeAndKeep(const QByteArray& stream, const Job& job, double loggerDate,
                       int configuration, int intervalSeconds, bool startStop,
                       ReadOutResult& result);
    void ReadOutFailed(const Job& job);
    bool SendService(const Job& job, const QByteArray& command);

    cSerial& serial_;
    LoggerUi& ui_;
};

} // namespace kvr410
