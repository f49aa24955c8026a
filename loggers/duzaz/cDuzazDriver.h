// The Duzaz logger's operations in their exact order: read values, status,
// set-up and the read-out. Every exchange writes its frame (and the set-up's
// payload), reads the reply and checks the acknowledgement; a refused or
// missing one sends the whole exchange again, three tries in all. The
// read-out receives the logger's memory as raw bytes: they are not decoded
// but kept in a .raw file, cut at the 1 MiB receive buffer. No widgets.
#pragma once

#include "loggers/duzaz/DuzazProtocol.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

class LoggerUi;
class cSerial;

namespace duzaz {

// What an operation reads from the page when it starts.
struct Job {
    QString port;
    int language = 0;
    double now = 0;    // the computer's clock (day count), for the set-up
    QString rawFolder; // where a read-out keeps the received bytes
    QString rawPath;   // that file itself instead (the command-line tool's -o)
};

// How one exchange went.
struct Exchange {
    int tries = 0;
    bool acknowledged = false;
};

// The exchanges of an operation; `opened` is false when the port could not
// be opened at the start (its failure lines are in the memo).
struct StatusResult {
    bool opened = false;
    Exchange status;
    std::optional<Exchange> values; // the read values that follow
};

struct SetUpResult {
    bool opened = false;
    Exchange setUp;
    Exchange confirm;
    QByteArray payload; // as sent
};

struct ReadOutResult {
    bool opened = false;
    Exchange request;
    QByteArray stream; // every byte received after the acknowledgement
    bool cut = false;  // the receive buffer was full
    bool cancelled = false;
    QString rawFile; // where the bytes were kept; empty when none were
};

class cDuzazDriver {
public:
    cDuzazDriver(cSerial& serial, LoggerUi& ui);

    // Asks for the current values; the reply is not shown. nullopt when the
    // port could not be opened.
    std::optional<Exchange> ReadValues(const Job& job);
    // The status exchange, then the read values (opening the port again).
    StatusResult ReadStatus(const Job& job);
    // The set-up with the payload of job.now, then its second step whether
    // or not the first was acknowledged.
    SetUpResult SetLogger(const Job& job);
    // The read-out: after the acknowledgement, blocks until one brings
    // nothing, the progress in the status bar; the bytes go to a .raw file
    // whose path the status bar then shows.
    ReadOutResult ReadOut(const Job& job);

private:
    bool OpenPort(const Job& job);
    // One exchange with its tries; `reply` holds the last reply read.
    Exchange Run(Code command, const QByteArray& payload, std::size_t replyLimit,
                 QByteArray* reply = nullptr);
    bool ReceiveStream(const Job& job, QByteArray& stream);
    void KeepStream(const Job& job, ReadOutResult& result);

    cSerial& serial_;
    LoggerUi& ui_;
};

} // namespace duzaz
