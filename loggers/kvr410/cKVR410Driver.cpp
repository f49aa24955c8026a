/*
 * Runs the KVR410's operations over a serial port: status, set-up, read-out, memory deletion and
 * the service commands. Each operation opens the port with OpenPort, talks through an
 * ascii::cAsciiExchange built on the shared cSerial, and closes the port before it returns; Finish
 * also sets the status bar text to a single space. The version reply is the check that a logger
 * answered, and it decides whether start and stop times are read and written. The read-out reads
 * the interval, date and configuration, receives the memory as a raw stream, optionally at the
 * fast baud rate, and decodes it into rows. The driver offers to delete the logger's data only
 * when rows came out; a stream without rows is kept as a .raw file.
 */
#include "loggers/kvr410/cKVR410Driver.h"

#include "common/base/DayTime.h"
#include "loggers/LoggerMessages.h"
#include "loggers/LoggerUi.h"
#include "loggers/RawStreamFile.h"
#include "loggers/SerialPortOpening.h"
#include "loggers/ascii/AsciiText.h"
#include "loggers/ascii/cAsciiExchange.h"
#include "loggers/kvr410/KVR410Protocol.h"
#include "loggers/kvr410/KVR410Stream.h"
#include "transport/cSerial.h"

#include <cmath>
#include <optional>

namespace kvr410 {

using ascii::LeadingInt;
using loggermessages::Pick;

namespace {

// The name part that KeepRawStream gets for the .raw file of a stream without rows.
constexpr const char* FamilyName = "KVR410";
// Replies shorter than this to the version request mean no logger.
constexpr int MinimumVersionReply = 2;
// Read-out: blocks of the stream, the first ones read whatever they bring.
constexpr std::size_t StreamBlockBytes = 1024;
// ReadStream ends on an empty block only from block index 3 on, so the first four blocks are read
// whatever they bring.
constexpr int UnconditionalBlocks = 4;
// Fewer bytes than this are no stream worth decoding.
constexpr std::size_t MinimumStreamBytes = 6;
// Two-digit years of the logger date up to this one are 20yy, later 19yy;
// only 2000..2050 are accepted.
constexpr int LastTwentyFirstCenturyYear = 50;
// A logger date outside these years fails LoggerDate, and with it the read-out.
constexpr int FirstLoggerYear = 2000;
constexpr int LastLoggerYear = 2050;
// When start and stop times first appear, stop is set this many days after start.
constexpr int DefaultStopDays = 14;
// The wait after a service command is written, before the port is closed.
constexpr std::uint32_t ServiceWaitMs = 300;

// Delays of the exchanges.
constexpr std::uint32_t PickerDelayMs = 100;
// The status delay also serves the read-out's requests.
constexpr std::uint32_t StatusDelayMs = 150;
// The configuration command waits longer than the other set-up commands.
constexpr std::uint32_t ConfigurationDelayMs = 500;
constexpr std::uint32_t SetupDelayMs = 400;

// The logger's picker reply "dd.mm.yy hh:nn": date and time parts.
struct PickerReply {
    // All fields are zero until parsed, which fails IsValidDate.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

PickerReply ParsePicker(const QByteArray& reply) {
    // The reply is read at character positions 0, 3, 6, 9 and 12. The year is always 2000 plus the
    // two digits, unlike LoggerDate. For example, "05.06.24 08:30" gives 5 June 2024, 08:30.
    return {FirstLoggerYear + LeadingInt(reply, 6), LeadingInt(reply, 3), LeadingInt(reply, 0),
            LeadingInt(reply, 9), LeadingInt(reply, 12)};
}

// Floor keeps the time fraction in [0, 1), negative day counts included.
double DateOf(double dayCount) {
    return std::floor(dayCount);
}

double TimeOf(double dayCount) {
    return dayCount - std::floor(dayCount);
}

// Sets the date part of a picker value, then its time part; false (and the
// rest unchanged) at the first part that is not a valid date or time.
bool ApplyPicker(const PickerReply& reply, double& picker) {
    // An invalid date returns before anything changes, so picker keeps its old value.
    if (!daytime::IsValidDate(reply.year, reply.month, reply.day))
        return false;
    // The new date takes the old time of day. If the time then fails, picker keeps that new date
    // with the old time.
    picker = double(daytime::DaysFromCivil(reply.year, reply.month, reply.day)) + TimeOf(picker);
    if (!daytime::IsValidTime(reply.hour, reply.minute, 0, 0))
        return false;
    // For example, 08:30 adds 510 / 1440 ≈ 0.354 to the date.
    picker = DateOf(picker) + (reply.hour * 60.0 + reply.minute) / (24.0 * 60.0);
    return true;
}

// Interval unit item of the reply's third character; -1 keeps the unit.
int UnitOfReply(const QByteArray& reply) {
    // A reply too short for a unit letter returns -1, and the caller keeps its unit.
    if (reply.size() < 3)
        return -1;
    // For example, "05m" gives Minutes.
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
    // For example, "05m" gives 300 and "02h" gives 7200. Any other letter counts as seconds. A
    // reply with no number gives 0, which stops the read-out.
    return number * (unit == 'h' ? 3600 : unit == 'm' ? 60 : 1);
}

// The logger date of the "K\r" reply at midnight; nullopt when it is not a
// date from 2000 to 2050.
std::optional<double> LoggerDate(const QByteArray& reply) {
    const int day = LeadingInt(reply, 0);
    const int month = LeadingInt(reply, 3);
    const int twoDigitYear = LeadingInt(reply, 6);
    // Two-digit years up to 50 become 20yy and later ones 19yy. For example, 24 gives 2024, while
    // 99 gives 1999, which the range check below then rejects.
    const int year = twoDigitYear + (twoDigitYear <= LastTwentyFirstCenturyYear ? 2000 : 1900);
    // Only the lower bounds of month and day are checked here; IsValidDate catches the upper ones.
    if (year < FirstLoggerYear || year > LastLoggerYear || month < 1 || day < 1)
        return std::nullopt;
    // A month or day past the calendar gives no date either.
    if (!daytime::IsValidDate(year, month, day))
        return std::nullopt;
    // A whole day count, which is midnight of that date.
    return double(daytime::DaysFromCivil(year, month, day));
}

QString StreamCutText(int language) {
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

// The driver keeps references only, so the serial port and the UI must outlive it.
cKVR410Driver::cKVR410Driver(cSerial& serial, LoggerUi& ui) : serial_(serial), ui_(ui) {}

bool cKVR410Driver::OpenPort(const Job& job) {
    return OpenLoggerPort(serial_, ui_, {job.port, QString::fromLatin1(LineMode), job.language});
}

void cKVR410Driver::Finish() {
    serial_.Close();
    ui_.SetStatusText(QStringLiteral(" "));
}

// Replies shorter than two bytes give nullopt. A longer reply without leading digits gives the
// version LeadingInt returns for it.
std::optional<int> cKVR410Driver::ReadVersion(ascii::cAsciiExchange& line, std::uint32_t delayMs) {
    const QByteArray reply = line.Exchange(VersionRequest, delayMs);
    if (reply.size() < MinimumVersionReply)
        return std::nullopt;
    return LeadingInt(reply);
}

// ---- Status ----

bool cKVR410Driver::ReadStatus(const Job& job, LoggerSetup& setup) {
    if (!OpenPort(job))
        return false;
    ui_.SetStatusText(loggermessages::ReadingStatus(job.language));
    // The memo is cleared before the greeting, so it shows only this status read.
    ui_.ClearMemo();
    ascii::cAsciiExchange line(serial_);
    // The greeting reply is shown but not checked; the version reply is the test.
    ui_.AddMemoLine(ascii::ReplyText(line.Exchange(Greeting)));
    const QByteArray version = line.Exchange(VersionRequest);
    ui_.AddMemoLine(QStringLiteral("Version ") + ascii::ReplyText(version));
    // On a short version reply, the memo is replaced with the failure line and setup stays
    // unchanged.
    if (version.size() < MinimumVersionReply) {
        ui_.ClearMemo();
        ui_.AddMemoLine(loggermessages::StatusNotRead(job.language));
        ui_.SetStatusText(QString());
        serial_.Close();
        return false;
    }
    // startStopVisible must be set before ReadSettings, because it decides whether the start and
    // stop times are requested.
    setup.startStopVisible = LeadingInt(version) >= StartStopVersion;
    ReadSettings(line, job, setup);
    Finish();
    return true;
}

void cKVR410Driver::ReadSettings(ascii::cAsciiExchange& line, const Job& job, LoggerSetup& setup) {
    const int language = job.language;
    const QByteArray interval = line.Exchange(IntervalRequest);
    // The logger counts intervals from 1 and the item from 0: "05m" gives item 4.
    setup.intervalItem = LeadingInt(interval) - 1;
    if (const int unit = UnitOfReply(interval); unit >= 0)
        setup.unitItem = unit;
    if (setup.startStopVisible)
        ReadPickers(line, setup);
    const auto memoLine = [&](const char* german, const char* english, const QByteArray& reply) {
        ui_.AddMemoLine(Pick(language, german, english) + ascii::ReplyText(reply));
    };
    memoLine("Datum ", "Date ", line.Exchange(DateRequest, StatusDelayMs));
    memoLine("Zeit ", "Time ", line.Exchange(TimeRequest, StatusDelayMs));
    const int display = LeadingInt(line.Exchange(DisplayRequest, StatusDelayMs));
    // A set hidden bit means the values are not shown.
    setup.displayValues = (display & DisplayHiddenBit) == 0;
    const int battery = LeadingInt(line.Exchange(BatteryRequest, StatusDelayMs));
    ui_.AddMemoLine(Pick(language, "Batterie ", "Battery ") + ((battery & BatteryEmptyBit)
                                                                   ? Pick(language, "leer", "empty")
                                                                   : QStringLiteral("normal")));
    const int configuration = LeadingInt(line.Exchange(ConfigurationRequest, StatusDelayMs));
    setup.ntcActive = (configuration & NtcActiveBit) != 0;
    setup.probeActive = (configuration & ProbeActiveBit) != 0;
    const int used = LeadingInt(line.Exchange(UsedMemoryRequest, StatusDelayMs));
    ui_.AddMemoLine(Pick(language, "Belegter Speicher ", "Used memory ") +
                    QString::number(qint64(used) * MemoryBlockBytes));
    const QByteArray totalReply = line.Exchange(TotalMemoryRequest, StatusDelayMs);
    qint64 total = qint64(LeadingInt(totalReply)) * MemoryBlockBytes;
    // A total reply of exactly SmallTotalReplyLength that reads as 0 is shown as SmallTotalBytes.
    if (totalReply.size() == SmallTotalReplyLength && total == 0)
        total = SmallTotalBytes;
    ui_.AddMemoLine(Pick(language, "Speicher insgesamt ", "Total memory ") +
                    QString::number(total));
}

// Start and stop times; a reply that is no valid date or time skips the rest.
bool cKVR410Driver::ReadPickers(ascii::cAsciiExchange& line, LoggerSetup& setup) {
    // The stop time is requested only when the start reply gave a valid date and time.
    if (!ApplyPicker(ParsePicker(line.Exchange(StartRequest, PickerDelayMs)), setup.start))
        return false;
    return ApplyPicker(ParsePicker(line.Exchange(StopRequest, PickerDelayMs)), setup.stop);
}

// ---- Set-up ----

bool cKVR410Driver::SetLogger(const Job& job, LoggerSetup& setup) {
    const int language = job.language;
    // The status text is set before the port is opened and stays set if opening fails.
    ui_.SetStatusText(
        Pick(language, "Datenloggerversion wird geprüft", "Reading data logger version"));
    if (!OpenPort(job))
        return false;
    ascii::cAsciiExchange line(serial_);
    // The version request here waits 0 ms, unlike the read-out and the deletion.
    const std::optional<int> version = ReadVersion(line, 0);
    if (!version) {
        ui_.ClearMemo();
        ui_.AddMemoLine(loggermessages::VersionNotRead(language));
        ui_.SetStatusText(QString());
        serial_.Close();
        return false;
    }
    const bool startStop = *version >= StartStopVersion;
    // Defaults are set only when start and stop were not shown before, so times already read or
    // edited are kept.
    if (startStop && !setup.startStopVisible) {
        setup.start = job.now;
        setup.stop = job.now + DefaultStopDays;
    }
    setup.startStopVisible = startStop;
    // The port is closed while the question is shown. A "no" returns false with the port closed; a
    // "yes" reopens it, and `line` works again because it refers to serial_.
    serial_.Close();
    if (!ui_.Ask(loggermessages::SetUpTitle(language), loggermessages::SetUpQuestion(language),
                 true))
        return false;
    if (!OpenPort(job))
        return false;
    ui_.SetStatusText(loggermessages::SettingUp(language));
    WriteSetup(line, job, setup);
    Finish();
    // The status read afterwards fills setup and the memo from the logger. Its result is not
    // checked, and SetLogger returns true.
    ReadStatus(job, setup);
    return true;
}

void cKVR410Driver::WriteSetup(ascii::cAsciiExchange& line, const Job& job,
                               const LoggerSetup& setup) {
    // The set-up always ends with DeleteData, so it clears the logger's memory every time.
    line.Exchange(ConfigurationCommand(ConfigurationWord(setup.ntcActive, setup.probeActive)),
                  ConfigurationDelayMs);
    line.Exchange(DisplayCommand(setup.displayValues), SetupDelayMs);
    line.Exchange(IntervalCommand(setup.intervalItem, setup.unitItem), SetupDelayMs);
    // One moment feeds both commands, so the date and the time cannot straddle midnight.
    const double now = job.now; // one moment for date and time
    line.Exchange(DateCommand(now), SetupDelayMs);
    line.Exchange(TimeCommand(now), SetupDelayMs);
    if (setup.startStopVisible) {
        // The start and stop commands follow the prefix and are sent only to loggers that keep
        // those times.
        line.Exchange(StartStopPrefix, SetupDelayMs);
        line.Exchange(StartCommand(setup.start), SetupDelayMs);
        line.Exchange(StopCommand(setup.stop), SetupDelayMs);
    }
    line.Exchange(DeleteData, SetupDelayMs);
}

// ---- Read-out ----

void cKVR410Driver::ReadOutFailed(const Job& job) {
    // Used for a missing version and for a bad interval or date reply; the port is closed and the
    // status bar shows the failure.
    serial_.Close();
    ui_.ClearMemo();
    ui_.AddMemoLine(loggermessages::StatusNotRead(job.language));
    ui_.SetStatusText(loggermessages::ReadOutFailed(job.language));
}

ReadOutResult cKVR410Driver::ReadData(const Job& job, LoggerSetup& setup) {
    ReadOutResult result;
    if (!OpenPort(job))
        return result;
    ui_.SetStatusText(loggermessages::ReadingData(job.language));
    ascii::cAsciiExchange line(serial_);
    const std::optional<int> version = ReadVersion(line, StatusDelayMs);
    if (!version) {
        ReadOutFailed(job);
        return result;
    }
    setup.startStopVisible = *version >= StartStopVersion;
    const int intervalSeconds = IntervalSeconds(line.Exchange(IntervalRequest, StatusDelayMs));
    const std::optional<double> loggerDate = LoggerDate(line.Exchange(DateRequest, StatusDelayMs));
    // An interval of 0 or a date that is not usable ends the read-out with loggerAnswered still
    // false.
    if (intervalSeconds == 0 || !loggerDate) {
        ReadOutFailed(job);
        return result;
    }
    result.loggerAnswered = true;
    // Only the bits in ConfigurationMask choose the value layout in the decoder.
    const int configuration = LeadingInt(line.Exchange(ConfigurationRequest)) & ConfigurationMask;
    if (job.highDataRate) {
        // The switch command is sent at the slow rate before the local rate changes. After the
        // stream, the same is done in reverse, even after a cancel.
        line.Exchange(FastLine);
        serial_.SetBaudRate(FastBaud);
    }
    QByteArray stream;
    result.cancelled = !ReadStream(line, job, stream);
    // The byte count is recorded even for a cancelled read-out.
    result.bytesReceived = std::size_t(stream.size());
    if (job.highDataRate) {
        line.Exchange(SlowLine);
        serial_.SetBaudRate(SlowBaud);
    }
    // A cancel skips decoding, the delete question and the raw file.
    if (result.cancelled) {
        ui_.AddMemoLine(CancelledText(job.language));
    } else {
        DecodeAndKeep(stream, job, *loggerDate, configuration, intervalSeconds,
                      setup.startStopVisible, result);
    }
    // The port is purged of anything still arriving before it is closed.
    serial_.Purge();
    Finish();
    return result;
}

// Sends the read command and collects blocks until one brings nothing after
// the first four, or the raw buffer is full. False when the user cancelled.
bool cKVR410Driver::ReadStream(ascii::cAsciiExchange& line, const Job& job, QByteArray& stream) {
    serial_.Purge();
    line.Send(ReadMemory);
    stream.reserve(qsizetype(StreamBlockBytes) * UnconditionalBlocks);
    for (int block = 0;; ++block) {
        if (ui_.Cancelled())
            return false;
        const std::size_t room = RawBufferSize - std::size_t(stream.size());
        // A full raw buffer ends the read with the cut note and counts as finished, not cancelled.
        if (room == 0) {
            ui_.AddMemoLine(StreamCutText(job.language));
            return true;
        }
        const qsizetype start = stream.size();
        stream.resize(start + qsizetype(std::min(room, StreamBlockBytes)));
        // Each block is one read with one attempt and a timeout of 0.
        const std::size_t got =
            serial_.Read(stream.data() + start, std::size_t(stream.size() - start), 1, 0, false);
        stream.resize(start + qsizetype(got));
        ui_.SetStatusText(loggermessages::BytesRead(job.language, stream.size()));
        // The total is passed as 0, because the stream's length is not known in advance.
        ui_.SetProgress(stream.size(), 0);
        // For example, empty blocks 0, 1 and 2 keep the loop going; an empty block 3 or any later
        // one ends it.
        if (got == 0 && block >= UnconditionalBlocks - 1)
            return true;
    }
}

void cKVR410Driver::DecodeAndKeep(const QByteArray& stream, const Job& job, double loggerDate,
                                  int configuration, int intervalSeconds, bool startStop,
                                  ReadOutResult& result) {
    ascii::cAsciiExchange line(serial_);
    // Streams shorter than MinimumStreamBytes are not decoded and give no rows.
    if (std::size_t(stream.size()) >= MinimumStreamBytes) {
        // The channel base shifts the whole block. For example, offsetIndex 2 puts the seven
        // channels at 14 to 20.
        const StreamFacts facts{loggerDate, configuration, intervalSeconds, startStop,
                                ChannelsPerLogger * job.offsetIndex};
        DecodedStream decoded = DecodeStream(
            {reinterpret_cast<const std::uint8_t*>(stream.constData()), std::size_t(stream.size())},
            facts);
        if (decoded.recordsCut)
            ui_.AddMemoLine(RecordsCutText(job.language));
        result.rows = std::move(decoded.rows);
    }
    // When there are rows, the raw bytes are not written to a file. The logger's data are deleted
    // only if the user agrees, and the question defaults to no.
    if (!result.rows.Empty()) {
        result.deleteConfirmed = ui_.Ask(loggermessages::DeleteTitle(job.language),
                                         loggermessages::DeleteQuestion(job.language), false);
        if (result.deleteConfirmed)
            line.Exchange(DeleteData);
        return;
    }
    // With no rows, the memo says so; an empty stream writes no file.
    ui_.AddMemoLine(NoRowsText(job.language));
    if (stream.isEmpty())
        return;
    result.rawFile = KeepRawStream(job.rawFolder, QString::fromLatin1(FamilyName), job.now, stream);
    if (!result.rawFile.isEmpty())
        ui_.AddMemoLine(RawKeptText(job.language, result.rawFile));
}

bool cKVR410Driver::DeleteMemory(const Job& job) {
    if (!OpenPort(job))
        return false;
    ascii::cAsciiExchange line(serial_);
    // Deletion is sent only after a version reply shows that a logger answered.
    if (!ReadVersion(line, StatusDelayMs)) {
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

bool cKVR410Driver::SendService(const Job& job, const QByteArray& command) {
    if (!OpenPort(job))
        return false;
    // The command is written directly, with no reply read. The port stays open for ServiceWaitMs
    // and is then closed.
    serial_.Write(command.constData(), std::size_t(command.size()));
    serial_.Delay(ServiceWaitMs);
    serial_.Close();
    return true;
}

bool cKVR410Driver::ResetLogger(const Job& job) {
    // The namespace qualifier picks the protocol's command rather than this member function of the
    // same name.
    return SendService(job, kvr410::ResetLogger);
}

bool cKVR410Driver::TestDisplay(const Job& job) {
    return SendService(job, kvr410::TestDisplay);
}

} // namespace kvr410
