/*
 * Drives the Thermo logger over a serial port. Each public operation opens the port, runs a fixed
 * series of purge-write-wait-read exchanges through Exchange, reports to the LoggerUi memo and
 * status bar, and closes the port again. ReadStatus turns three replies into a LoggerStatus and
 * memo lines. SetLogger checks the set-up before it asks and writes anything. ReadData checks the
 * status answer, collects the recording block by block, then hands it to DecodeAndKeep, which
 * either asks about erasing or keeps the raw text. ReadLive, WriteCalibration, Calibrate and
 * ClearCalibration share a LiveState held by the caller; Calibrate reads live values before and
 * after it writes.
 */
#include "loggers/thermo/cThermoDriver.h"

#include "common/NumberFormat.h"
#include "loggers/LoggerMessages.h"
#include "loggers/LoggerUi.h"
#include "loggers/RawStreamFile.h"
#include "loggers/SerialPortOpening.h"
#include "loggers/TextLines.h"
#include "loggers/thermo/ThermoConversion.h"
#include "loggers/thermo/ThermoRecording.h"
#include "transport/cSerial.h"

#include <vector>

namespace thermo {

using loggermessages::Pick;

namespace {

constexpr const char* FamilyName = "Thermo";

// How a reply is read: deadline mode (timeoutMs > 0) or block mode.
struct ReplyRead {
    // The reply buffer's size, which is also the most one exchange reads; attempts and timeoutMs
    // are passed unchanged to cSerial::Read.
    std::size_t maxBytes = 256;
    int attempts = 3;
    int timeoutMs = 1000;
};
constexpr ReplyRead StatusRead{256, 3, 1000};
constexpr ReplyRead StatusTextRead{1024, 3, 1000};
// Used for the status request that opens a read-out or an erase; its attempts and timeout are also
// reused for every recording block in ReadRecording.
constexpr ReplyRead ReadOutRead{2048, 3, 1000};
// One attempt with timeoutMs 0 puts live and calibration replies in block mode, so the page is not
// held up by retries.
constexpr ReplyRead LiveRead{256, 1, 0};
constexpr ReplyRead CalibrationRead{64, 1, 0};

constexpr std::uint32_t StatusDelayMs = 300;
constexpr std::uint32_t SetupDelayMs = 500;
constexpr std::uint32_t ApplyDelayMs = 300;
constexpr std::uint32_t LiveDelayMs = 100;
constexpr std::uint32_t RecordingDelayMs = 500;
// Each recording read asks for at most this many bytes, or fewer when less room is left under
// ReadOutLimit.
constexpr std::size_t RecordingBlockBytes = 2048;

// The status reply: each line keeps its characters 4 to 67.
constexpr qsizetype StatusLinePrefix = 3;
constexpr qsizetype StatusLineLength = 64;
// The third reply line carries the memory count, free bytes and reference voltage.
constexpr std::size_t MemoryLineIndex = 2;
// The last two lines are dropped only after the memory line has been scanned, so a reply of two
// lines or fewer still gives the Mem, Free and VRef lines.
constexpr int StatusLinesDropped = 2;
constexpr std::uint64_t BytesPerKilobyte = 1024;
// The read-out's status reply: "A0:" in its first line, the fields of its
// third line in characters 4 to 21.
constexpr qsizetype MemoryFieldsLength = 18;

// One exchange: purge, write, wait, read. The reply ends after the bytes
// received.
QByteArray Exchange(cSerial& serial, const QByteArray& command, std::uint32_t delayMs,
                    const ReplyRead& read) {
    // Bytes left over from an earlier exchange are discarded, so they cannot be read as the start
    // of this reply.
    serial.Purge();
    serial.Write(command.constData(), std::size_t(command.size()));
    if (delayMs > 0)
        serial.Delay(delayMs);
    // The buffer is zero-filled to maxBytes and then cut to the count actually read, so unread
    // space never reaches the parsers.
    QByteArray reply(qsizetype(read.maxBytes), '\0');
    const std::size_t got =
        serial.Read(reply.data(), read.maxBytes, read.attempts, read.timeoutMs, false);
    reply.truncate(qsizetype(got));
    return reply;
}

// A number as the memo shows it: up to 15 significant digits, the current
// decimal separator.
QString NumberText(double value) {
    // For example, 2.5 becomes "2.5" and then "2,5" when the separator is a comma.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), DecimalSeparator());
    return text;
}

std::vector<QByteArray> Lines(const QByteArray& text) {
    std::vector<QByteArray> lines;
    for (const TextLine& line : SplitLines(text))
        lines.push_back(LineText(text, line));
    return lines;
}

// The status reply as memo lines (each cut to its characters 4 to 67, the
// last two dropped), with memory count, free kilobytes and the reference
// voltage read from its third line.
QStringList StatusMemo(const QByteArray& reply) {
    // Every line is cut before the memory line is scanned, so ScanMemoryLine sees characters 4 to
    // 67 of the third line.
    std::vector<QByteArray> lines = Lines(reply);
    for (QByteArray& line : lines)
        line = line.mid(StatusLinePrefix, StatusLineLength);
    const std::optional<MemoryLine> memory =
        lines.size() > MemoryLineIndex ? ScanMemoryLine(lines[MemoryLineIndex]) : std::nullopt;
    lines.resize(lines.size() > StatusLinesDropped ? lines.size() - StatusLinesDropped : 0);
    QStringList memo;
    for (const QByteArray& line : lines)
        memo << QString::fromLatin1(line);
    if (memory) {
        // The free space is divided as an integer, so 3000 free bytes show as 2; a vrefMillivolts
        // of 2500 shows as VRef 2.5.
        memo << QStringLiteral("Mem: %1").arg(memory->memoryCount)
             << QStringLiteral("Free: %1").arg(memory->freeBytes / BytesPerKilobyte)
             << QStringLiteral("VRef: ") + NumberText(double(memory->vrefMillivolts) * 0.001);
    }
    return memo;
}

// The reference voltage (V) of the read-out's status reply; 0 unless its
// first line holds "A0:".
double ReadOutVref(const QByteArray& reply) {
    const std::vector<QByteArray> lines = Lines(reply);
    // Returns 0 on an empty reply, a first line without "A0:", or fewer than three lines.
    // DecodeRecording then uses that 0 until a header supplies a voltage.
    if (lines.empty() || !lines.front().contains("A0:") || lines.size() <= MemoryLineIndex)
        return 0.0;
    const std::optional<MemoryLine> memory =
        ScanMemoryLine(lines[MemoryLineIndex].mid(StatusLinePrefix, MemoryFieldsLength));
    return memory ? double(memory->vrefMillivolts) * 0.001 : 0.0;
}

// The read-out goes on unless the reply neither starts with "A" nor has "0"
// as its second character.
bool StatusAnswered(const QByteArray& reply) {
    // Missing characters count as '\0'. An empty reply is therefore not answered, while "A" alone
    // or anything with '0' second is answered.
    const char first = reply.size() > 0 ? reply.at(0) : '\0';
    const char second = reply.size() > 1 ? reply.at(1) : '\0';
    return first == 'A' || second == '0';
}

QString LongestIntervalText(int language) {
    return Pick(language, "Das Meßintervall kann höchstens 1 Stunde betragen.",
                "The interval can be 1 hour at the most.");
}

QString NoIntervalText(int language) {
    return Pick(language, "Bitte Meßintervall und Einheit wählen.",
                "Please choose an interval and its unit.");
}

QString BadStartEndText(int language) {
    return Pick(language,
                "Start- oder Endzeit ist kein gültiges Datum mit Uhrzeit ab dem 1.1.2006.",
                "The start or end time is no valid date and time from 1 January 2006 on.");
}

QString CutText(int language) {
    return Pick(language,
                "Die Aufzeichnung ist länger als 522240 Bytes und wurde dort abgeschnitten.",
                "The recording is longer than 522240 bytes and was cut there.");
}

QString OutcomeText(int language, const DecodedRecording& decoded) {
    switch (decoded.outcome) {
    case RecordingOutcome::NoStartLine:
        return Pick(language, "Die Antwort enthält keine Aufzeichnung (\"F0:\").",
                    "The reply holds no recording (\"F0:\").");
    case RecordingOutcome::NoEndLine:
        return Pick(language, "Die Aufzeichnung ist unvollständig (keine Zeile \"F0:X\").",
                    "The recording is incomplete (no line \"F0:X\").");
    case RecordingOutcome::BadDigit:
        return Pick(language, "Die Aufzeichnung ist beschädigt: Zeichen %1 ist keine Hexziffer.",
                    "The recording is damaged: character %1 is no hexadecimal digit.")
            .arg(decoded.badDigitAt + 1);
    case RecordingOutcome::NoSamples:
        return Pick(language, "Die Aufzeichnung enthält keine Messwerte.",
                    "The recording holds no readings.");
    case RecordingOutcome::Rows:
        break;
    }
    // Rows gives an empty text; DecodeAndKeep calls this only for the other outcomes.
    return QString();
}

QString NoRowsText(int language) {
    return Pick(language,
                "Es wurden keine Zeilen übernommen; die Daten im Logger bleiben erhalten.",
                "No rows were taken; the data in the logger were kept.");
}

QString RawKeptText(int language, const QString& path) {
    return Pick(language, "Empfangene Daten gespeichert in ", "Received data saved in ") + path;
}

QString CancelledText(int language) {
    return Pick(language, "Auslesen abgebrochen; die Daten im Logger bleiben erhalten.",
                "Read-out cancelled; the data in the logger were kept.");
}

QString NoLiveReadingText(int language) {
    return Pick(language,
                "Kalibrierung nicht möglich: keine Momentanwerte mit Referenzspannung vom Logger.",
                "Calibration not possible: no live reading with a reference voltage from the "
                "logger.");
}

QString WordTooLargeText(int language) {
    return Pick(language, "Kalibrierung nicht möglich: die Korrektur ist zu groß für den Logger.",
                "Calibration not possible: the correction is too large for the logger.");
}

} // namespace

// Only references are kept, so the serial port and the UI must outlive the driver.
cThermoDriver::cThermoDriver(cSerial& serial, LoggerUi& ui) : serial_(serial), ui_(ui) {}

bool cThermoDriver::OpenPort(const Job& job, bool showFailure) {
    // showFailure is false for live readings and calibration, so a port that fails there leaves
    // the UI untouched.
    PortRequest request{job.port, QString::fromLatin1(LineMode), job.language};
    request.showFailure = showFailure;
    request.failureTurnsMemoRed = true;
    return OpenLoggerPort(serial_, ui_, request);
}

void cThermoDriver::Finish() {
    serial_.Close();
    // Status text is reset to a single space rather than emptied.
    ui_.SetMemoColour(LoggerUi::MemoColour::Normal);
    ui_.SetStatusText(QStringLiteral(" "));
}

// ---- Status ----

bool cThermoDriver::ReadStatus(const Job& job, LoggerStatus& status) {
    ui_.SetMemoColour(LoggerUi::MemoColour::Normal);
    if (!OpenPort(job, true))
        return false;
    ui_.SetStatusText(loggermessages::ReadingStatus(job.language));
    const int interval =
        IntervalOfReply(Exchange(serial_, IntervalRequest, StatusDelayMs, StatusRead));
    // The interval and start/end replies are read before the status text, but only an empty status
    // text makes the read fail.
    const QByteArray times = Exchange(serial_, StartEndRequest, StatusDelayMs, StatusRead);
    const QByteArray text = Exchange(serial_, StatusRequest, StatusDelayMs, StatusTextRead);
    // The memo is cleared only after all three replies have arrived.
    ui_.ClearMemo();
    if (text.isEmpty()) {
        ui_.AddMemoLine(loggermessages::StatusNotRead(job.language));
        Finish();
        return false;
    }
    status.interval = ShowInterval(interval);
    status.start = DayCountOfClock(StartOfReply(times));
    status.end = DayCountOfClock(EndOfReply(times));
    for (const QString& line : StatusMemo(text))
        ui_.AddMemoLine(line);
    Finish();
    return true;
}

// ---- Set-up ----

bool cThermoDriver::SetLogger(const Job& job, const LoggerSetup& setup, LoggerStatus& status) {
    const int language = job.language;
    ui_.SetMemoColour(LoggerUi::MemoColour::Normal);
    const std::optional<int> code = IntervalCode(setup.intervalItem, setup.unit);
    if (!code || setup.intervalItem.isEmpty()) {
        ui_.ClearMemo();
        // The "one hour at most" text appears only for an Hours unit with an item chosen; any
        // other rejected or empty interval asks for an interval and unit.
        ui_.AddMemoLine(setup.unit == Hours && !setup.intervalItem.isEmpty()
                            ? LongestIntervalText(language)
                            : NoIntervalText(language));
        return false;
    }
    // Without start and end times, 0 and NoEnd are sent.
    std::uint64_t start = 0, end = NoEnd;
    if (setup.useStartEnd) {
        const double epoch = ClockEpoch();
        // Both times must parse, and each must lie at or after ClockEpoch.
        if (!setup.start || !setup.end || *setup.start < epoch || *setup.end < epoch) {
            ui_.ClearMemo();
            ui_.AddMemoLine(BadStartEndText(language));
            return false;
        }
        start = ClockCounts(*setup.start);
        end = ClockCounts(*setup.end);
    }
    // The erase question comes only after every check has passed, so a rejected set-up never opens
    // the port.
    if (!ui_.Ask(loggermessages::SetUpTitle(language), loggermessages::SetUpQuestion(language),
                 true))
        return false;
    if (!OpenPort(job, true))
        return false;
    ui_.SetStatusText(loggermessages::SettingUp(language));
    // The logger clock is set from the computer's clock in the same command as the interval code.
    Exchange(serial_, ClockCommand(ClockCounts(job.now), *code), SetupDelayMs, StatusRead);
    Exchange(serial_, StartEndCommand(start, end), SetupDelayMs, StatusRead);
    // The step after the start and end times writes the channel types the
    // page shows, so that the recording measures what the page offers.
    if (setup.types)
        Exchange(serial_, TypesCommand(*setup.types), SetupDelayMs, StatusRead);
    // Settings are applied before the memory is erased.
    Exchange(serial_, ApplySettings, ApplyDelayMs, StatusRead);
    Exchange(serial_, EraseMemory, ApplyDelayMs, StatusRead);
    // The port is closed here because ReadStatus opens it again; the status result is ignored once
    // the commands are sent.
    Finish();
    ReadStatus(job, status);
    return true;
}

// ---- Read-out ----

ReadOutResult cThermoDriver::ReadData(const Job& job) {
    ReadOutResult result;
    ui_.SetMemoColour(LoggerUi::MemoColour::Normal);
    if (!OpenPort(job, true))
        return result;
    ui_.SetStatusText(loggermessages::ReadingData(job.language));
    const QByteArray reply = Exchange(serial_, StatusRequest, StatusDelayMs, ReadOutRead);
    if (!StatusAnswered(reply)) {
        // The port is closed directly rather than through Finish, which would overwrite the
        // ReadOutFailed status text with a space.
        serial_.Close();
        ui_.ClearMemo();
        ui_.AddMemoLine(loggermessages::StatusNotRead(job.language));
        ui_.SetStatusText(loggermessages::ReadOutFailed(job.language));
        return result;
    }
    result.loggerAnswered = true;
    // The reference voltage comes from this status reply, before the read command is sent.
    const double vref = ReadOutVref(reply);
    QByteArray text;
    // A cancelled read still reports how many bytes arrived, but it is neither decoded nor kept.
    result.cancelled = !ReadRecording(job, text);
    result.bytesReceived = std::size_t(text.size());
    if (result.cancelled)
        ui_.AddMemoLine(CancelledText(job.language));
    else
        DecodeAndKeep(text, job, vref, result);
    Finish();
    return result;
}

// Sends the read command and collects blocks until one brings nothing or the
// read-out's limit is reached. False when the user cancelled.
bool cThermoDriver::ReadRecording(const Job& job, QByteArray& text) {
    // The recording is requested with its own write and delay, not through Exchange, because it
    // arrives over many reads.
    serial_.Purge();
    serial_.Write(ReadMemory.constData(), std::size_t(ReadMemory.size()));
    serial_.Delay(RecordingDelayMs);
    text.reserve(qsizetype(ReadOutBufferSize));
    for (;;) {
        if (ui_.Cancelled())
            return false;
        // Example: at 521000 bytes the room is 1240, so the next read asks for 1240 bytes instead
        // of 2048.
        const std::size_t room = ReadOutLimit - std::size_t(text.size());
        if (room == 0) {
            ui_.AddMemoLine(CutText(job.language));
            // Reaching the limit counts as a complete read, so the first 522240 bytes are still
            // decoded; without the end line that gives NoEndLine.
            return true;
        }
        const qsizetype start = text.size();
        // The text grows by the requested block and shrinks back to the bytes received, so it
        // never holds unread bytes.
        text.resize(start + qsizetype(std::min(room, RecordingBlockBytes)));
        const std::size_t got = serial_.Read(text.data() + start, std::size_t(text.size() - start),
                                             ReadOutRead.attempts, ReadOutRead.timeoutMs, false);
        text.resize(start + qsizetype(got));
        ui_.SetStatusText(loggermessages::BytesRead(job.language, text.size()));
        ui_.SetProgress(text.size(), qsizetype(ReadOutLimit));
        // The first block that brings no bytes ends the recording.
        if (got == 0)
            return true;
    }
}

void cThermoDriver::DecodeAndKeep(const QByteArray& text, const Job& job, double vref,
                                  ReadOutResult& result) {
    DecodedRecording decoded = DecodeRecording(text, vref, job.smooth);
    if (decoded.outcome == RecordingOutcome::Rows) {
        result.rows = std::move(decoded.rows);
        // The erase question defaults to no. When confirmed, the erase runs while the port from
        // ReadData is still open.
        result.deleteConfirmed = ui_.Ask(loggermessages::DeleteTitle(job.language),
                                         loggermessages::DeleteQuestion(job.language), false);
        if (result.deleteConfirmed)
            Exchange(serial_, EraseMemory, ApplyDelayMs, StatusRead);
        return;
    }
    ui_.AddMemoLine(OutcomeText(job.language, decoded));
    ui_.AddMemoLine(NoRowsText(job.language));
    // An empty reply is not written to a raw file.
    if (text.isEmpty())
        return;
    result.rawFile = KeepRawStream(job.rawFolder, QString::fromLatin1(FamilyName), job.now, text);
    // An empty path means no file was written, and no memo line is added.
    if (!result.rawFile.isEmpty())
        ui_.AddMemoLine(RawKeptText(job.language, result.rawFile));
}

bool cThermoDriver::DeleteMemory(const Job& job) {
    if (!OpenPort(job, true))
        return false;
    // The erase is sent only after the same status check that ReadData makes.
    if (!StatusAnswered(Exchange(serial_, StatusRequest, StatusDelayMs, ReadOutRead))) {
        serial_.Close();
        ui_.ClearMemo();
        ui_.AddMemoLine(loggermessages::StatusNotRead(job.language));
        return false;
    }
    Exchange(serial_, EraseMemory, ApplyDelayMs, StatusRead);
    Finish();
    return true;
}

// ---- Live readings and calibration ----

bool cThermoDriver::ReadLive(LiveState& state, const Job& job) {
    if (!OpenPort(job, false))
        return false;
    // Types and calibration words change in the state only when their replies parse; otherwise the
    // earlier values stay.
    if (const auto types = TypesOfReply(Exchange(serial_, TypesRequest, 0, LiveRead))) {
        state.types = *types;
        state.typesRead = true;
    }
    if (const auto words = CalibrationOfReply(Exchange(serial_, CalibrationRequest, 0, LiveRead)))
        state.words = *words;
    const std::optional<LiveReply> live =
        LiveOfReply(Exchange(serial_, LiveRequest, LiveDelayMs, LiveRead));
    serial_.Close();
    // The port is closed without Finish, so the status bar and memo colour keep what they showed.
    if (!live)
        return false;
    state.raw = live->raw;
    state.vrefMillivolts = live->vrefMillivolts;
    const double vref = live->vrefMillivolts * 0.001;
    const int last = Channels - 1;
    const double channel5 = RawValue(state.types[last], state.raw[last], vref);
    // The last channel is the cold junction only when it is a thermistor; otherwise nothing is
    // added.
    const double coldJunction = state.types[last] == Thermistor ? channel5 : 0.0;
    for (int i = 0; i < last; ++i) {
        const int type = state.types[std::size_t(i)];
        // Here every type from TypeE to TypeT gets the cold junction added.
        const bool thermocouple = type >= TypeE && type <= TypeT;
        state.values[std::size_t(i)] =
            RawValue(type, state.raw[std::size_t(i)], vref) + (thermocouple ? coldJunction : 0.0);
    }
    // The last channel's own value is stored without any compensation.
    state.values[last] = channel5;
    return true;
}

bool cThermoDriver::WriteCalibration(const Job& job, const LiveState& state) {
    if (!OpenPort(job, false))
        return false;
    // Words, then types, then the apply command, each followed by ApplyDelayMs.
    Exchange(serial_, CalibrationCommand(state.words), ApplyDelayMs, CalibrationRead);
    Exchange(serial_, TypesCommand(state.types), ApplyDelayMs, CalibrationRead);
    Exchange(serial_, ApplySettings, ApplyDelayMs, CalibrationRead);
    serial_.Close();
    return true;
}

bool cThermoDriver::Calibrate(const Job& job, int channel, int chosenType, double correction,
                              LiveState& state) {
    // The channel is checked before the port is opened.
    if (channel < 0 || channel >= Channels)
        return false;
    // Without a reading (or with a reference voltage of 0, which gives no
    // step) any word would be made up: nothing is written.
    if (!ReadLive(state, job) || state.vrefMillivolts == 0) {
        ui_.SetStatusText(NoLiveReadingText(job.language));
        return false;
    }
    const std::size_t i = std::size_t(channel);
    const std::optional<std::int16_t> word =
        CalibrationWord(chosenType, state.values[i] - correction, state.vrefMillivolts * 0.001);
    if (!word) {
        ui_.SetStatusText(WordTooLargeText(job.language));
        return false;
    }
    state.words[i] = std::uint16_t(*word);
    state.types[i] = chosenType;
    if (!WriteCalibration(job, state))
        return false;
    // The second live reading only refreshes the state; its result does not change the return
    // value.
    ReadLive(state, job);
    return true;
}

bool cThermoDriver::ClearCalibration(const Job& job, LiveState& state) {
    // The first live reading only refreshes the state and the raw readings; its result is ignored.
    ReadLive(state, job);
    state.words = {};
    // The words are zeroed and the types reset in the state before the write, so later live
    // readings start from these defaults.
    state.types = DefaultTypes;
    if (!WriteCalibration(job, state))
        return false;
    ReadLive(state, job);
    return true;
}

} // namespace thermo
