/*
 * Drives the operations on an ASCII logger: status, set-up, read-out and memory deletion, plus two
 * service commands. Each opens the port, runs its exchanges through a cAsciiExchange, and closes
 * the port through Finish or a failure path. What differs by family comes from the FamilyTable:
 * the status steps and delays, the version from which start and stop times exist, whether a
 * version check precedes set-up, and the stream layout for decoding. LoggerSetup carries values
 * between status and set-up, and the version reply sets startStopVisible in each operation that
 * reads it. A read-out reads the stream in blocks and decodes it before offering to delete the
 * logger's data.
 */
#include "loggers/ascii/cAsciiLoggerDriver.h"

#include "common/base/DayTime.h"
#include "loggers/LoggerMessages.h"
#include "loggers/LoggerUi.h"
#include "loggers/RawStreamFile.h"
#include "loggers/SerialPortOpening.h"
#include "loggers/ascii/AsciiProtocol.h"
#include "loggers/ascii/AsciiText.h"
#include "loggers/ascii/cAsciiExchange.h"
#include "transport/cSerial.h"

#include <cmath>
#include <optional>

namespace ascii {

using loggermessages::Pick;

namespace {

// Read-out: blocks of the stream, the first ones read whatever they bring.
constexpr std::size_t StreamBlockBytes = 1024;
// Blocks 0 to 3 are read even when they bring nothing; from then on the first empty block ends the
// read-out.
constexpr int UnconditionalBlocks = 4;
// Fewer bytes than this are no stream worth decoding.
constexpr std::size_t MinimumStreamBytes = 6;
// Two-digit years of the logger date up to this one are 20yy, later 19yy;
// only 2000..2050 are accepted.
constexpr int LastTwentyFirstCenturyYear = 50;
// FirstLoggerYear is also the century of picker replies, which are then checked only for a valid
// calendar date.
constexpr int FirstLoggerYear = 2000;
constexpr int LastLoggerYear = 2050;
// Default stop time, in days after now, used when start and stop times first appear.
constexpr int DefaultStopDays = 14;
// Wait after a service command before the port is closed; no reply is read.
constexpr std::uint32_t ServiceWaitMs = 300;

// Delays of the set-up's exchanges.
constexpr std::uint32_t ConfigurationDelayMs = 500;
constexpr std::uint32_t SetupDelayMs = 400;

// The logger's picker reply "dd.mm.yy hh:nn": date and time parts.
struct PickerReply {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// Example: "05.03.24 14:30" gives 2024-03-05 at 14:30.
PickerReply ParsePicker(const QByteArray& reply) {
    return {FirstLoggerYear + LeadingInt(reply, 6), LeadingInt(reply, 3), LeadingInt(reply, 0),
            LeadingInt(reply, 9), LeadingInt(reply, 12)};
}

double DateOf(double dayCount) {
    return std::floor(dayCount);
}

double TimeOf(double dayCount) {
    return dayCount - std::floor(dayCount);
}

// Sets the date part of a picker value, then its time part; false (and the
// rest unchanged) at the first part that is not a valid date or time.
bool ApplyPicker(const PickerReply& reply, double& picker) {
    if (!daytime::IsValidDate(reply.year, reply.month, reply.day))
        return false;
    // The date is set first with the old time of day kept, so an invalid time leaves the new date
    // paired with the old time.
    picker = double(daytime::DaysFromCivil(reply.year, reply.month, reply.day)) + TimeOf(picker);
    if (!daytime::IsValidTime(reply.hour, reply.minute, 0, 0))
        return false;
    // 14:30 becomes 870 / 1440, about 0.6042 of a day.
    picker = DateOf(picker) + (reply.hour * 60.0 + reply.minute) / (24.0 * 60.0);
    return true;
}

// Interval unit item of the reply's third character; -1 keeps the unit.
int UnitOfReply(const QByteArray& reply) {
    if (reply.size() < 3)
        return -1;
    // "10m" has 'm' at index 2 and gives Minutes; a one-digit "5m\r" has '\r' there and keeps the
    // unit.
    switch (reply.at(2)) {
    case 's':
        return Seconds;
    case 'm':
        return Minutes;
    case 'h':
        return Hours;
    default:
        return -1;
    }
}

int IntervalSeconds(const QByteArray& reply) {
    const int number = LeadingInt(reply);
    const char unit = reply.size() >= 3 ? reply.at(2) : '\0';
    // "10m" gives 600 and "02h" gives 7200; any other third character counts as seconds.
    return number * (unit == 'h' ? 3600 : unit == 'm' ? 60 : 1);
}

// The logger date of the "K\r" reply at midnight; nullopt when it is not a
// date from 2000 to 2050.
std::optional<double> LoggerDate(const QByteArray& reply) {
    const int day = LeadingInt(reply, 0);
    const int month = LeadingInt(reply, 3);
    const int twoDigitYear = LeadingInt(reply, 6);
    // Two-digit years 00..50 map to 2000..2050, and 51..99 to 1951..1999, which the range check
    // then rejects.
    const int year = twoDigitYear + (twoDigitYear <= LastTwentyFirstCenturyYear ? 2000 : 1900);
    if (year < FirstLoggerYear || year > LastLoggerYear || month < 1 || day < 1)
        return std::nullopt;
    // A month or day past the calendar gives no date either.
    if (!daytime::IsValidDate(year, month, day))
        return std::nullopt;
    return double(daytime::DaysFromCivil(year, month, day));
}

QString StreamCutText(int language) {
    // The limits named in these texts match RawBufferSize and RecordIndexSize.
    return Pick(language, "Der Datenstrom ist länger als 1 MiB und wurde dort abgeschnitten.",
                "The data stream is longer than 1 MiB and was cut there.");
}

QString RecordsCutText(int language) {
    return Pick(language, "Mehr als 524288 Datensätze: nur die ersten 524288 wurden übernommen.",
                "More than 524288 records: only the first 524288 were taken.");
}

QString NoRowsText(int language) {
    return Pick(language,
                "Der Datenstrom enthielt keine Messwerte; die Daten im Logger bleiben erhalten.",
                "The data stream held no readings; the data in the logger were kept.");
}

QString RawKeptText(int language, const QString& path) {
    return Pick(language, "Empfangene Daten gespeichert in ", "Received data saved in ") + path;
}

QString CancelledText(int language) {
    return Pick(language, "Auslesen abgebrochen; die Daten im Logger bleiben erhalten.",
                "Read-out cancelled; the data in the logger were kept.");
}

} // namespace

// The driver keeps references, so the family table, port and UI must outlive it.
cAsciiLoggerDriver::cAsciiLoggerDriver(const FamilyTable& family, cSerial& serial, LoggerUi& ui)
    : family_(family), serial_(serial), ui_(ui) {}

bool cAsciiLoggerDriver::OpenPort(const Job& job) {
    PortRequest request{job.port, QString::fromLatin1(LineMode), job.language};
    request.failureTurnsMemoRed = family_.memoColours;
    return OpenLoggerPort(serial_, ui_, request);
}

void cAsciiLoggerDriver::Finish() {
    serial_.Close();
    ui_.SetStatusText(QStringLiteral(" "));
}

void cAsciiLoggerDriver::MemoNormal() {
    if (family_.memoColours)
        ui_.SetMemoColour(LoggerUi::MemoColour::Normal);
}

QByteArray cAsciiLoggerDriver::VersionRequest() const {
    return QByteArray(family_.versionRequest.data(), qsizetype(family_.versionRequest.size()));
}

std::optional<int> cAsciiLoggerDriver::ReadVersion(cAsciiExchange& line, std::uint32_t delayMs) {
    const QByteArray reply = line.Exchange(VersionRequest(), delayMs);
    // Replies shorter than MinimumVersionReply count as no logger; otherwise the version is the
    // reply's leading number.
    if (reply.size() < MinimumVersionReply)
        return std::nullopt;
    return LeadingInt(reply);
}

// ---- Status ----

bool cAsciiLoggerDriver::ReadStatus(const Job& job, LoggerSetup& setup) {
    MemoNormal();
    if (!OpenPort(job))
        return false;
    ui_.SetStatusText(loggermessages::ReadingStatus(job.language));
    ui_.ClearMemo();
    cAsciiExchange line(serial_);
    // Steps run in the family's order. A StartStop step reads the pickers only when
    // startStopVisible is already set. The Version step sets that flag from this logger's reply
    // when the family has a start-stop version, so Version must precede StartStop in the table for
    // the flag to reflect this logger.
    for (const TimedStep& step : family_.status) {
        if (step.step != StatusStep::Version) {
            RunStatusStep(line, step, job, setup);
            continue;
        }
        const QByteArray version = line.Exchange(VersionRequest(), step.delayMs);
        ui_.AddMemoLine(QStringLiteral("Version ") + ReplyText(version));
        // On a missing version the port is already closed and the memo shows the failure, so the
        // remaining steps and Finish are skipped.
        if (VersionMissing(version, job))
            return false;
        if (family_.startStopVersion > 0)
            setup.startStopVisible = LeadingInt(version) >= family_.startStopVersion;
    }
    Finish();
    MemoNormal();
    return true;
}

// A reply too short to be a version: the failure lines, the port closed.
bool cAsciiLoggerDriver::VersionMissing(const QByteArray& reply, const Job& job) {
    if (reply.size() >= MinimumVersionReply)
        return false;
    if (family_.memoColours)
        ui_.SetMemoColour(LoggerUi::MemoColour::Error);
    ui_.ClearMemo();
    ui_.AddMemoLine(loggermessages::StatusNotRead(job.language));
    ui_.SetStatusText(QString());
    serial_.Close();
    return true;
}

void cAsciiLoggerDriver::RunStatusStep(cAsciiExchange& line, const TimedStep& step, const Job& job,
                                       LoggerSetup& setup) {
    const int language = job.language;
    const auto memoLine = [&](const char* german, const char* english, const QByteArray& reply) {
        ui_.AddMemoLine(Pick(language, german, english) + ReplyText(reply));
    };
    const auto number = [&](const QByteArray& request) {
        // Each numeric step reads the leading number of its own exchange, using the step's delay.
        return LeadingInt(line.Exchange(request, step.delayMs));
    };
    switch (step.step) {
    case StatusStep::Greeting:
        ui_.AddMemoLine(ReplyText(line.Exchange(Greeting, step.delayMs)));
        break;
    case StatusStep::Interval: {
        const QByteArray interval = line.Exchange(IntervalRequest, step.delayMs);
        // List items start at 0 while the logger counts from 1: a reply "10m" selects item 9.
        setup.intervalItem = LeadingInt(interval) - 1;
        if (const int unit = UnitOfReply(interval); unit >= 0)
            setup.unitItem = unit;
        break;
    }
    case StatusStep::StartStop:
        if (setup.startStopVisible)
            ReadPickers(line, step.delayMs, setup);
        break;
    case StatusStep::Date:
        memoLine("Datum ", "Date ", line.Exchange(DateRequest, step.delayMs));
        break;
    case StatusStep::Time:
        memoLine("Zeit ", "Time ", line.Exchange(TimeRequest, step.delayMs));
        break;
    case StatusStep::Display:
        // The values are shown unless DisplayHiddenBit is set in the reply's number.
        setup.displayValues = (number(DisplayRequest) & DisplayHiddenBit) == 0;
        break;
    case StatusStep::Battery:
        ui_.AddMemoLine(Pick(language, "Batterie ", "Battery ") +
                        ((number(BatteryRequest) & BatteryEmptyBit)
                             ? Pick(language, "leer", "empty")
                             : QStringLiteral("normal")));
        break;
    case StatusStep::Configuration: {
        const int configuration = number(ConfigurationRequest);
        setup.ntcActive = (configuration & NtcActiveBit) != 0;
        setup.probeActive = (configuration & ProbeActiveBit) != 0;
        break;
    }
    case StatusStep::UsedMemory:
        ui_.AddMemoLine(Pick(language, "Belegter Speicher ", "Used memory ") +
                        QString::number(qint64(number(UsedMemoryRequest)) * MemoryBlockBytes));
        break;
    case StatusStep::TotalMemory:
        ReadTotalMemory(line, step.delayMs, language);
        break;
    case StatusStep::Version:
        break; // handled by ReadStatus: it may end the operation
    }
}

// Start and stop times; a reply that is no valid date or time skips the rest.
void cAsciiLoggerDriver::ReadPickers(cAsciiExchange& line, std::uint32_t delayMs,
                                     LoggerSetup& setup) {
    if (ApplyPicker(ParsePicker(line.Exchange(StartRequest, delayMs)), setup.start))
        ApplyPicker(ParsePicker(line.Exchange(StopRequest, delayMs)), setup.stop);
}

void cAsciiLoggerDriver::ReadTotalMemory(cAsciiExchange& line, std::uint32_t delayMs,
                                         int language) {
    const QByteArray totalReply = line.Exchange(TotalMemoryRequest, delayMs);
    qint64 total = qint64(LeadingInt(totalReply)) * MemoryBlockBytes;
    // A reply of exactly SmallTotalReplyLength bytes that reads 0 is taken as the small memory
    // size SmallTotalBytes.
    if (totalReply.size() == SmallTotalReplyLength && total == 0)
        total = SmallTotalBytes;
    ui_.AddMemoLine(Pick(language, "Speicher insgesamt ", "Total memory ") +
                    QString::number(total));
}

// ---- Set-up ----

bool cAsciiLoggerDriver::SetLogger(const Job& job, LoggerSetup& setup) {
    const int language = job.language;
    MemoNormal();
    if (family_.versionBeforeSetUp && !CheckVersionFirst(job, setup))
        return false;
    if (!ui_.Ask(loggermessages::SetUpTitle(language), loggermessages::SetUpQuestion(language),
                 true))
        return false;
    // CheckVersionFirst closes the port on both of its paths, so the port is opened anew here.
    if (!OpenPort(job))
        return false;
    ui_.SetStatusText(loggermessages::SettingUp(language));
    cAsciiExchange line(serial_);
    WriteSetup(line, job, setup);
    Finish();
    MemoNormal();
    // Reads the status back so that the memo and setup show what the logger now holds; its result
    // does not change the return value.
    ReadStatus(job, setup);
    return true;
}

// The version request before the question: no logger, no question; start
// and stop times are preset when they appear.
bool cAsciiLoggerDriver::CheckVersionFirst(const Job& job, LoggerSetup& setup) {
    ui_.SetStatusText(
        Pick(job.language, "Datenloggerversion wird geprüft", "Reading data logger version"));
    if (!OpenPort(job))
        return false;
    cAsciiExchange line(serial_);
    const std::optional<int> version = ReadVersion(line, 0);
    if (!version) {
        ui_.ClearMemo();
        ui_.AddMemoLine(loggermessages::VersionNotRead(job.language));
        ui_.SetStatusText(QString());
        serial_.Close();
        return false;
    }
    const bool startStop = family_.startStopVersion > 0 && *version >= family_.startStopVersion;
    // Start and stop are preset only when they newly appear, so values already shown are kept.
    if (startStop && !setup.startStopVisible) {
        setup.start = job.now;
        setup.stop = job.now + DefaultStopDays;
    }
    setup.startStopVisible = startStop;
    serial_.Close();
    return true;
}

void cAsciiLoggerDriver::WriteSetup(cAsciiExchange& line, const Job& job,
                                    const LoggerSetup& setup) {
    // A non-negative configurationWord in the family table is written as it stands; otherwise the
    // word comes from the NTC and probe choices.
    const int configuration = family_.configurationWord >= 0
                                  ? family_.configurationWord
                                  : ConfigurationWord(setup.ntcActive, setup.probeActive);
    line.Exchange(ConfigurationCommand(configuration), ConfigurationDelayMs);
    if (family_.writesDisplay)
        line.Exchange(DisplayCommand(setup.displayValues), SetupDelayMs);
    line.Exchange(
        IntervalCommand(setup.intervalItem, setup.unitItem, family_.minimumIntervalSeconds),
        SetupDelayMs);
    const double now = job.now; // one moment for date and time
    line.Exchange(DateCommand(now), SetupDelayMs);
    line.Exchange(TimeCommand(now), SetupDelayMs);
    if (family_.startStopVersion > 0 && setup.startStopVisible) {
        line.Exchange(StartStopPrefix, SetupDelayMs);
        line.Exchange(StartCommand(setup.start), SetupDelayMs);
        line.Exchange(StopCommand(setup.stop), SetupDelayMs);
    }
    // The stored data are deleted as the last step of every set-up, after the new settings are
    // written.
    line.Exchange(DeleteData, SetupDelayMs);
}

// ---- Read-out ----

void cAsciiLoggerDriver::ReadOutFailed(const Job& job) {
    serial_.Close();
    if (family_.memoColours)
        ui_.SetMemoColour(LoggerUi::MemoColour::Error);
    ui_.ClearMemo();
    ui_.AddMemoLine(loggermessages::StatusNotRead(job.language));
    ui_.SetStatusText(loggermessages::ReadOutFailed(job.language));
}

ReadOutResult cAsciiLoggerDriver::ReadData(const Job& job, LoggerSetup& setup) {
    ReadOutResult result;
    MemoNormal();
    if (!OpenPort(job))
        return result;
    ui_.SetStatusText(loggermessages::ReadingData(job.language));
    cAsciiExchange line(serial_);
    const ReadOutDelays& delays = family_.readOut;
    const std::optional<int> version = ReadVersion(line, delays.versionMs);
    if (!version) {
        ReadOutFailed(job);
        return result;
    }
    if (family_.startStopVersion > 0)
        setup.startStopVisible = *version >= family_.startStopVersion;
    StreamFacts facts;
    facts.intervalSeconds = IntervalSeconds(line.Exchange(IntervalRequest, delays.intervalMs));
    const std::optional<double> loggerDate = LoggerDate(line.Exchange(DateRequest, delays.dateMs));
    // An interval of 0 fails here as well, since DecodeStream would reject it; loggerAnswered
    // stays false.
    if (facts.intervalSeconds == 0 || !loggerDate) {
        ReadOutFailed(job);
        return result;
    }
    result.loggerAnswered = true;
    facts.loggerDate = *loggerDate;
    facts.startStop = setup.startStopVisible;
    // Each offset index moves the document channels by one block: with 4 channels per block, index
    // 2 starts at channel 8.
    facts.channelBase = family_.channelsPerBlock * job.offsetIndex;
    if (family_.readsConfiguration)
        facts.configuration = LeadingInt(line.Exchange(ConfigurationRequest)) & ConfigurationMask;
    // The fast line is requested over the slow line before the port speed changes. After the
    // stream, both are switched back in the same order, also when the user cancelled.
    if (job.highDataRate) {
        line.Exchange(FastLine);
        serial_.SetBaudRate(FastBaud);
    }
    QByteArray stream;
    result.cancelled = !ReadStream(line, job, stream);
    result.bytesReceived = std::size_t(stream.size());
    if (job.highDataRate) {
        line.Exchange(SlowLine);
        serial_.SetBaudRate(SlowBaud);
    }
    if (result.cancelled)
        ui_.AddMemoLine(CancelledText(job.language));
    else
        DecodeAndKeep(stream, job, facts, result);
    serial_.Purge();
    Finish();
    MemoNormal();
    return result;
}

// Sends the read command and collects blocks until one brings nothing after
// the first four, or the raw buffer is full. False when the user cancelled.
bool cAsciiLoggerDriver::ReadStream(cAsciiExchange& line, const Job& job, QByteArray& stream) {
    // Bytes left from earlier exchanges are discarded first, so the stream starts with the
    // logger's answer to ReadMemory.
    serial_.Purge();
    line.Send(ReadMemory);
    stream.reserve(qsizetype(StreamBlockBytes) * UnconditionalBlocks);
    for (int block = 0;; ++block) {
        if (ui_.Cancelled())
            return false;
        // room only shrinks and reaches 0 exactly at RawBufferSize bytes; the stream is then kept
        // as it stands and reported as cut.
        const std::size_t room = RawBufferSize - std::size_t(stream.size());
        if (room == 0) {
            ui_.AddMemoLine(StreamCutText(job.language));
            return true;
        }
        const qsizetype start = stream.size();
        stream.resize(start + qsizetype(std::min(room, StreamBlockBytes)));
        // One attempt with a 0 timeout and no stop at CR, since carriage returns end records
        // inside the stream. What arrives fills the block from start.
        const std::size_t got =
            serial_.Read(stream.data() + start, std::size_t(stream.size() - start), 1, 0, false);
        stream.resize(start + qsizetype(got));
        ui_.SetStatusText(loggermessages::BytesRead(job.language, stream.size()));
        ui_.SetProgress(stream.size(), 0);
        // Example: an empty block 1 lets the loop go on; an empty block 3 or later ends the
        // stream.
        if (got == 0 && block >= UnconditionalBlocks - 1)
            return true;
    }
}

void cAsciiLoggerDriver::DecodeAndKeep(const QByteArray& stream, const Job& job,
                                       const StreamFacts& facts, ReadOutResult& result) {
    cAsciiExchange line(serial_);
    // A stream under 6 bytes is not decoded and leaves result.rows as it was.
    if (std::size_t(stream.size()) >= MinimumStreamBytes) {
        DecodedStream decoded = DecodeStream(
            {reinterpret_cast<const std::uint8_t*>(stream.constData()), std::size_t(stream.size())},
            facts, *family_.stream);
        if (decoded.recordsCut)
            ui_.AddMemoLine(RecordsCutText(job.language));
        result.rows = std::move(decoded.rows);
    }
    if (!result.rows.Empty()) {
        // The question defaults to no; data are deleted only on a confirmed yes, and only when
        // rows were decoded.
        result.deleteConfirmed = ui_.Ask(loggermessages::DeleteTitle(job.language),
                                         loggermessages::DeleteQuestion(job.language), false);
        if (result.deleteConfirmed)
            line.Exchange(DeleteData, family_.deleteDelayMs);
        return;
    }
    ui_.AddMemoLine(NoRowsText(job.language));
    // With no rows, any received bytes are saved to a raw file so that the undecoded read-out is
    // kept; rawFile stays empty when saving gives no path.
    if (stream.isEmpty())
        return;
    result.rawFile =
        KeepRawStream(job.rawFolder, QString::fromLatin1(family_.name), job.now, stream);
    if (!result.rawFile.isEmpty())
        ui_.AddMemoLine(RawKeptText(job.language, result.rawFile));
}

bool cAsciiLoggerDriver::DeleteMemory(const Job& job) {
    if (!OpenPort(job))
        return false;
    cAsciiExchange line(serial_);
    // Deleting needs a logger that answers the version request first; no question is asked here.
    if (!ReadVersion(line, family_.readOut.versionMs)) {
        ui_.ClearMemo();
        ui_.AddMemoLine(loggermessages::VersionNotRead(job.language));
        serial_.Close();
        return false;
    }
    line.Exchange(DeleteData);
    serial_.Purge();
    Finish();
    return true;
}

// ---- Service ----

bool cAsciiLoggerDriver::SendService(const Job& job, const QByteArray& command) {
    if (!OpenPort(job))
        return false;
    // The command is written without a purge and followed by a fixed ServiceWaitMs wait before the
    // port closes; no reply is read.
    serial_.Write(command.constData(), std::size_t(command.size()));
    serial_.Delay(ServiceWaitMs);
    serial_.Close();
    return true;
}

bool cAsciiLoggerDriver::ResetLogger(const Job& job) {
    // Qualified with ascii:: so the name means the command constant, not this member function.
    return SendService(job, ascii::ResetLogger);
}

bool cAsciiLoggerDriver::TestDisplay(const Job& job) {
    // Likewise, ascii::TestDisplay is the command, not this member.
    return SendService(job, ascii::TestDisplay);
}

} // namespace ascii
