// The operations of an ASCII-family logger in their exact order, driven by
// the family's table: read the status, set the logger up, read its memory
// into rows, delete the memory, and the two service commands. Each operation
// opens the port at its start and closes it at its end; what the logger
// reports goes to the memo and into the LoggerSetup the page shows. No
// widgets: the pages, the command-line tool and the tests drive it alike.
#pragma once

#include "loggers/ascii/AsciiFamily.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

class LoggerUi;
class cSerial;

namespace ascii {

class cAsciiExchange;

class cAsciiLoggerDriver {
public:
    cAsciiLoggerDriver(const FamilyTable& family, cSerial& serial, LoggerUi& ui);

    // Status lines to the memo; interval, unit, start/stop, display and
    // sensor switches into `setup`. False when the port could not be opened
    // or the logger did not answer.
    bool ReadStatus(const Job& job, LoggerSetup& setup);
    // Asks (it deletes the logger's data), then writes the family's settings,
    // the clock (job.now) and deletes the memory; then reads the status.
    // False when nothing was set up.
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
    void MemoNormal();
    QByteArray VersionRequest() const;
    std::optional<int> ReadVersion(cAsciiExchange& line, std::uint32_t delayMs);
    bool VersionMissing(const QByteArray& reply, const Job& job);
    void RunStatusStep(cAsciiExchange& line, const TimedStep& step, const Job& job,
                       LoggerSetup& setup);
    void ReadPickers(cAsciiExchange& line, std::uint32_t delayMs, LoggerSetup& setup);
    void ReadTotalMemory(cAsciiExchange& line, std::uint32_t delayMs, int language);
    bool CheckVersionFirst(const Job& job, LoggerSetup& setup);
    void WriteSetup(cAsciiExchange& line, const Job& job, const LoggerSetup& setup);
    bool ReadStream(cAsciiExchange& line, const Job& job, QByteArray& stream);
    void DecodeAndKeep(const QByteArray& stream, const Job& job, const StreamFacts& facts,
                       ReadOutResult& result);
    void ReadOutFailed(const Job& job);
    bool SendService(const Job& job, const QByteArray& command);

    const FamilyTable& family_;
    cSerial& serial_;
    LoggerUi& ui_;
};

} // namespace ascii
