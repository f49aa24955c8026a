/*
 * Runs the Duzaz logger's operations over a serial port: read values, status, set-up and the
 * read-out. Each public operation opens the port through OpenPort, runs one or more exchanges
 * through Run and closes the port before it returns a result struct. Run sends the command frame
 * and any payload, then reads and checks the reply, and sends them again until the reply is
 * acknowledged or the tries run out. ReadOut keeps the bytes that follow the acknowledgement and
 * receives the rest of the stream in blocks with ReceiveStream, up to the receive buffer.
 * KeepStream then writes the bytes to a file and reports where they went. Run needs an open port,
 * so every operation opens it first, and ReadStatus lets ReadValues open it again.
 */
#include "loggers/duzaz/cDuzazDriver.h"

#include "common/ReplaceFile.h"
#include "loggers/LoggerMessages.h"
#include "loggers/LoggerUi.h"
#include "loggers/RawStreamFile.h"
#include "loggers/SerialPortOpening.h"
#include "loggers/duzaz/DuzazProtocol.h"
#include "transport/cSerial.h"

#include <vector>

namespace duzaz {

using loggermessages::Pick;

namespace {

// The name part that KeepRawStream gets for the .raw file when the job names no path.
constexpr const char* FamilyName = "Duzaz";
// Replies: deadline mode, 3 attempts, 1000 ms, no stop at a carriage return.
constexpr int ReplyAttempts = 3;
// These reply settings go straight into every serial_.Read of Run: the number of attempts, the
// timeout per attempt, and false for the carriage-return stop.
constexpr int ReplyTimeoutMs = 1000;
// The stream: block mode, up to 1024 bytes a block, one attempt.
constexpr std::size_t StreamBlockBytes = 1024;

// The cut note is added to the memo when the stream reaches ReceiveBufferSize.
QString StreamCutText(int language) {
    return Pick(language, "Der Datenstrom ist länger als 1 MiB und wurde dort abgeschnitten.",
                "The data stream is longer than 1 MiB and was cut there.");
}

QString NotSavedText(int language) {
    return Pick(language, "Die empfangenen Daten konnten nicht gespeichert werden.",
                "The received data could not be saved.");
}

QString SavedText(int language, const QString& path) {
    return Pick(language, " - gespeichert in ", " - saved in ") + path;
}

QString CancelledText(int language) {
    return Pick(language, "Auslesen abgebrochen.", "Read-out cancelled.");
}

} // namespace

// The driver keeps references only, so the serial port and the UI must outlive it.
cDuzazDriver::cDuzazDriver(cSerial& serial, LoggerUi& ui) : serial_(serial), ui_(ui) {}

bool cDuzazDriver::OpenPort(const Job& job) {
    // Every operation opens the port with the protocol's LineMode and reports open failures
    // through OpenLoggerPort.
    return OpenLoggerPort(serial_, ui_, {job.port, QString::fromLatin1(LineMode), job.language});
}

// No purge and no delay: write, read, check; again until acknowledged.
Exchange cDuzazDriver::Run(Code command, const QByteArray& payload, std::size_t replyLimit,
                           QByteArray* reply) {
    // The frame and the expected reply code are built once, because each try resends exactly the
    // same bytes.
    const QByteArray frame = Frame(command);
    const std::uint8_t replyCode = ReplyCode(command);
    // One buffer serves all tries; only its first `got` bytes are looked at each time, so
    // leftovers from an earlier, longer reply are ignored.
    std::vector<std::uint8_t> buffer(replyLimit);
    Exchange exchange;
    // The loop stops at the first acknowledged reply or after MaxTries tries, and Exchange records
    // how many were used.
    while (exchange.tries < MaxTries && !exchange.acknowledged) {
        ++exchange.tries;
        // The payload goes out as a second write right after the frame, with no wait between them.
        serial_.Write(frame.constData(), std::size_t(frame.size()));
        if (!payload.isEmpty())
            serial_.Write(payload.constData(), std::size_t(payload.size()));
        const std::size_t got =
            serial_.Read(buffer.data(), replyLimit, ReplyAttempts, ReplyTimeoutMs, false);
        // The acknowledgement is judged on the bytes read in this try alone.
        exchange.acknowledged = IsAcknowledgement(buffer.data(), got, replyCode);
        // The reply is overwritten on each try, so after the loop it holds the last reply read,
        // whether or not it was acknowledged.
        if (reply)
            *reply = QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(got));
    }
    return exchange;
}

// ReadValues opens and closes the port on its own, which lets ReadStatus call it after closing its
// own exchange.
std::optional<Exchange> cDuzazDriver::ReadValues(const Job& job) {
    if (!OpenPort(job))
        return std::nullopt;
    // The reply is read to check the acknowledgement and is then thrown away.
    const Exchange values = Run(duzaz::ReadValues, QByteArray(), ReplyBytes);
    serial_.Close();
    return values;
}

StatusResult cDuzazDriver::ReadStatus(const Job& job) {
    StatusResult result;
    // A failed first open returns opened false with no exchanges and no values.
    result.opened = OpenPort(job);
    if (!result.opened)
        return result;
    // The port is closed before ReadValues opens it again, so values can be nullopt even when the
    // status exchange ran.
    result.status = Run(Status, QByteArray(), ReplyBytes);
    serial_.Close();
    result.values = ReadValues(job);
    return result;
}

SetUpResult cDuzazDriver::SetLogger(const Job& job) {
    SetUpResult result;
    // The payload is built before the port is opened, so the result carries it even when opening
    // fails.
    result.payload = SetUpPayload(job.now);
    result.opened = OpenPort(job);
    if (!result.opened)
        return result;
    result.setUp = Run(SetUp, result.payload, ReplyBytes);
    // The confirm step runs whether or not the set-up was acknowledged; the caller sees both
    // outcomes.
    result.confirm = Run(Confirm, QByteArray(), ReplyBytes);
    serial_.Close();
    return result;
}

// ---- Read-out ----

ReadOutResult cDuzazDriver::ReadOut(const Job& job) {
    ReadOutResult result;
    result.opened = OpenPort(job);
    if (!result.opened)
        return result;
    QByteArray reply;
    // The larger reply limit lets this first read also take in the start of the stream.
    result.request = Run(duzaz::ReadOut, QByteArray(), ReadOutReplyBytes, &reply);
    // Without an acknowledgement, stream stays empty, so nothing is written to a file and nothing
    // is added to the memo.
    if (!result.request.acknowledged) {
        serial_.Close();
        return result;
    }
    // Data that came right behind the acknowledgement is the stream's start.
    result.stream = reply.mid(qsizetype(FrameSize));
    // ReceiveStream appends to the bytes already taken from the reply.
    result.cancelled = !ReceiveStream(job, result.stream);
    // ReceiveStream never goes past ReceiveBufferSize, so reaching it means the buffer filled.
    // This is checked even after a cancel.
    result.cut = std::size_t(result.stream.size()) >= ReceiveBufferSize;
    // The port is closed before the memo lines are added and before the file is written.
    serial_.Close();
    if (result.cut)
        ui_.AddMemoLine(StreamCutText(job.language));
    if (result.cancelled)
        ui_.AddMemoLine(CancelledText(job.language));
    // KeepStream also runs after a cancel, so the part already received is kept.
    KeepStream(job, result);
    return result;
}

// Blocks until one brings nothing or the buffer is full; false when the
// user cancelled.
bool cDuzazDriver::ReceiveStream(const Job& job, QByteArray& stream) {
    // Four blocks are reserved up front; the array grows past that as needed.
    stream.reserve(qsizetype(StreamBlockBytes) * 4);
    for (;;) {
        if (ui_.Cancelled())
            return false;
        // The room left in the receive buffer caps each block, so the stream never exceeds
        // ReceiveBufferSize.
        const std::size_t room = ReceiveBufferSize - std::size_t(stream.size());
        const std::size_t want = std::min(room, StreamBlockBytes);
        const qsizetype start = stream.size();
        stream.resize(start + qsizetype(want));
        const std::size_t got =
            want == 0 ? 0 : serial_.Read(stream.data() + start, want, 1, 0, false);
        // The array is shrunk back to what was actually read, so unread space never enters the
        // stream.
        stream.resize(start + qsizetype(got));
        ui_.SetStatusText(loggermessages::BytesRead(job.language, stream.size()));
        // Progress is measured against the full buffer size, because the stream's length is not
        // known in advance.
        ui_.SetProgress(stream.size(), qint64(ReceiveBufferSize));
        // The first block that brings nothing ends the stream.
        if (got == 0)
            return true;
    }
}

// The bytes go to the file the job names, else to a new .raw file in the
// user folder; the status bar keeps the byte count and adds where they are.
void cDuzazDriver::KeepStream(const Job& job, ReadOutResult& result) {
    // An empty stream writes no file and adds no memo line; rawFile stays empty.
    if (result.stream.isEmpty())
        return;
    // A failed replacement leaves rawFile empty, which is reported below just like a failed
    // KeepRawStream.
    if (!job.rawPath.isEmpty())
        result.rawFile = ReplaceFileContents(job.rawPath, result.stream) ? job.rawPath : QString();
    else
        result.rawFile =
            KeepRawStream(job.rawFolder, QString::fromLatin1(FamilyName), job.now, result.stream);
    // On failure the status bar keeps the byte count that ReceiveStream set last.
    if (result.rawFile.isEmpty()) {
        ui_.AddMemoLine(NotSavedText(job.language));
        return;
    }
    // For example, 2048 bytes saved give the byte-count text followed by " - saved in " and the
    // file's path.
    ui_.SetStatusText(loggermessages::BytesRead(job.language, result.stream.size()) +
                      SavedText(job.language, result.rawFile));
}

} // namespace duzaz
