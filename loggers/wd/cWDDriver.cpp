/*
 * Runs each WD logger operation over the serial port and reports to LoggerUi. Every operation
 * opens the port through OpenPort, talks mostly through Exchange (pause, purge, write, pause,
 * read), sets progress and memo lines, and ends with Finish. The erase and the start of a
 * calibration write instead write directly and poll in WaitForErase. The read-out chains the other
 * steps: it reads the status line for the used memory, reads the calibration area, builds a
 * cWDConversion from it, then collects the recording stream. DecodeAndKeep decodes that stream or
 * keeps it in a raw file.
 */
#include "loggers/wd/cWDDriver.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "loggers/LoggerMessages.h"
#include "loggers/LoggerUi.h"
#include "loggers/RawStreamFile.h"
#include "loggers/SerialPortOpening.h"
#include "loggers/wd/WDProtocol.h"
#include "loggers/wd/WDRecording.h"
#include "transport/cSerial.h"
#include "transport/cTicks.h"

namespace wd {

using loggermessages::Pick;

namespace {

constexpr const char* FamilyName = "WD";
// Replies longer than this buffer are cut to its size.
constexpr std::size_t ReplyBytes = 256;
constexpr int ReplyAttempts = 3;
constexpr int ReplyTimeoutMs = 1000;
constexpr std::uint32_t CommandGapMs = 100;
constexpr std::uint32_t ActualDelayMs = 50;
constexpr std::uint32_t StopDelayMs = 150;
constexpr std::uint32_t RecordingDelayMs = 500;
constexpr std::size_t RecordingBlockBytes = 2048;
// The erase (and the start of a calibration write) ends with a reply of two
// bytes or more, or after 22 s.
constexpr std::uint64_t EraseWaitMs = 22000;
constexpr std::size_t EraseReplyBytes = 2;
constexpr int StatusSteps = 5;
constexpr int SetupSteps = 8;
constexpr int ReadOutSteps = 100;
// The read-out's progress: the status and the calibration take the first
// quarter, the recording the rest.
constexpr int RecordingFirstStep = 25;
// RecordingFirstStep plus RecordingSteps equals ReadOutSteps, so the recording phase ends exactly
// at step 100.
constexpr int RecordingSteps = 75;
constexpr double BatteryUnit = 0.001; // volts per mV
// These are passed to FormatFixed as width and decimals, so a battery field of 3600 prints as
// 3.600.
constexpr int BatteryPrecision = 8;
constexpr int BatteryDecimals = 3;

QString SetUpQuestion(int language) {
    return Pick(language,
                "Sind Sie sicher, daß Sie den Datenlogger einstellen wollen\nund alle Daten "
                "löschen wollen?\n(Dies kann bis zu 25 Sekunden dauern)",
                "Are you sure that you want to initialize the data logger\nand to erase all "
                "data?\n(This may take up to 25 seconds)");
}

QString ClearTitle(int language) {
    return Pick(language, "Datenlogger löschen", "Data logger clear memory");
}

QString ClearQuestion(int language) {
    return Pick(language, "Wollen Sie jetzt die Daten im Gerät löschen?",
                "Do you want to delete all datas?\n(This may take up to 20 seconds)");
}

QString ErasingText(int language) {
    return Pick(language, "Daten werden gelöscht", "Erasing datas");
}

QString NoCalibrationText(int language) {
    return Pick(language, "Keine/Fehlerhafte Kalibrierungseinstellungen!",
                "Missing/Wrong calibration settings!");
}

QString CalibrationIncompleteText(int language) {
    return Pick(language,
                "Die Kalibrierung konnte nicht vollständig gelesen werden; die angezeigte "
                "bleibt.",
                "The calibration could not be read completely; the one shown stays.");
}

QString StreamCutText(int language) {
    return Pick(language,
                "Die Aufzeichnung ist länger als der Empfangspuffer und wurde dort abgeschnitten.",
                "The recording is longer than the receive buffer and was cut there.");
}

QString OutcomeText(int language, const DecodedRecording& decoded) {
    switch (decoded.outcome) {
    case RecordingOutcome::NoStartLine:
        return Pick(language, "Die Antwort enthält keine Aufzeichnung (\"R\").",
                    "The reply holds no recording (\"R\").");
    case RecordingOutcome::NoEndLine:
        return Pick(language, "Die Aufzeichnung ist unvollständig (keine Zeile \"RXXXX\").",
                    "The recording is incomplete (no line \"RXXXX\").");
    case RecordingOutcome::BadRecord:
        return Pick(language, "Die Aufzeichnung ist beschädigt: Zeile %1 ist kein Datensatz.",
                    "The recording is damaged: line %1 is no record.")
            .arg(decoded.badLine + 1);
    case RecordingOutcome::NoRecords:
        return Pick(language, "Die Aufzeichnung enthält keine Messwerte.",
                    "The recording holds no readings.");
    case RecordingOutcome::Rows:
        break;
    }
    return QString();
}

QString NoRowsText(int language) {
    return Pick(language, "Es wurden keine Zeilen übernommen.", "No rows were taken.");
}

QString RawKeptText(int language, const QString& path) {
    return Pick(language, "Empfangene Daten gespeichert in ", "Received data saved in ") + path;
}

QString CancelledText(int language) {
    return Pick(language, "Auslesen abgebrochen.", "Read-out cancelled.");
}

// Device seconds become a day count, which is printed with the process's short date and long time
// patterns.
QString ClockText(std::uint32_t seconds) {
    const DateConventions& conventions = ProcessDateConventions();
    return FormatDateAndTime(conventions.ShortDateFormat, conventions.LongTimeFormat,
                             DayCountOfDeviceTime(seconds));
}

} // namespace

cWDDriver::cWDDriver(cSerial& serial, LoggerUi& ui) : serial_(serial), ui_(ui) {}

bool cWDDriver::OpenPort(const Job& job) {
    // The memo colour is reset before opening, so a red colour left by an earlier failed open does
    // not carry over.
    ui_.SetMemoColour(LoggerUi::MemoColour::Normal);
    PortRequest request{job.port, QString::fromLatin1(LineMode), job.language};
    request.failureTurnsMemoRed = true;
    return OpenLoggerPort(serial_, ui_, request);
}

void cWDDriver::Finish() {
    serial_.Close();
    // The status is set to a single space, not emptied.
    ui_.SetStatusText(QStringLiteral(" "));
}

// One exchange: a pause, the command (after discarding what waits), a pause,
// the reply (deadline mode, whatever arrives within a second).
QByteArray cWDDriver::Exchange(const QByteArray& command) {
    serial_.Delay(CommandGapMs);
    serial_.Purge();
    serial_.Write(command.constData(), std::size_t(command.size()));
    serial_.Delay(CommandGapMs);
    // The buffer is allocated at full size, then truncated to the byte count Read returns. An
    // empty result therefore means no reply came.
    QByteArray reply(qsizetype(ReplyBytes), '\0');
    reply.truncate(
        qsizetype(serial_.Read(reply.data(), ReplyBytes, ReplyAttempts, ReplyTimeoutMs, false)));
    return reply;
}

// Block reads until a reply of two bytes or more came, or 22 s passed.
bool cWDDriver::WaitForErase() {
    // Reads use a zero timeout, so the loop polls until one read brings at least two bytes or 22 s
    // pass on the port's tick clock. Erase and WriteCalibration continue whether or not it returns
    // true.
    cTicks& ticks = serial_.Ticks();
    const std::uint64_t start = ticks.NowMs();
    char reply[ReplyBytes];
    while (ticks.NowMs() - start < EraseWaitMs) {
        if (serial_.Read(reply, ReplyBytes, ReplyAttempts, 0, false) >= EraseReplyBytes)
            return true;
    }
    return false;
}

// ---- Status ----

bool cWDDriver::ReadStatus(const Job& job, LoggerSetup& setup) {
    if (!OpenPort(job))
        return false;
    ui_.SetStatusText(loggermessages::ReadingStatus(job.language));
    const QByteArray mode = Exchange(ModeRequest);
    ui_.SetProgress(1, StatusSteps);
    // An empty mode reply is taken to mean the logger did not answer, and it stops the status read
    // before any field of `setup` is touched.
    if (mode.isEmpty()) {
        ui_.ClearMemo();
        ui_.AddMemoLine(loggermessages::StatusNotRead(job.language));
        Finish();
        return false;
    }
    // Only the lowest bit of the two-digit mode field is kept: a field of 3 gives modeItem 1, and
    // a missing field gives 0.
    setup.modeItem = int(ReplyField(mode, 0, 2).value_or(0) & 1);
    setup.intervalItem =
        IntervalItemOfCode(int(ReplyField(Exchange(IntervalRequest), 0, 4).value_or(0)));
    ui_.SetProgress(2, StatusSteps);
    const QByteArray times = Exchange(StartEndRequest);
    // Missing fields fall back to the sentinels, so useStartEnd is false only when both times
    // equal NoStart and NoEnd.
    const std::uint32_t start = ReplyField(times, 0, 8).value_or(NoStart);
    const std::uint32_t end = ReplyField(times, 1, 8).value_or(NoEnd);
    setup.useStartEnd = start != NoStart || end != NoEnd;
    if (setup.useStartEnd) {
        setup.start = DayCountOfDeviceTime(start);
        setup.end = DayCountOfDeviceTime(end);
    }
    ui_.SetProgress(3, StatusSteps);
    const QByteArray line = Exchange(StatusLineRequest);
    ui_.SetProgress(4, StatusSteps);
    const QByteArray clock = Exchange(ClockRequest);
    ui_.SetProgress(5, StatusSteps);
    ui_.ClearMemo();
    // Fields 1, 2 and 3 of the status line are memory, free memory and battery in mV; a missing
    // field shows as 0.
    ui_.AddMemoLine(QString::fromLatin1(line).trimmed());
    ui_.AddMemoLine(QStringLiteral("Time: ") + ClockText(ReplyField(clock, 0, 8).value_or(0)));
    ui_.AddMemoLine(QStringLiteral("Mem: %1 Bytes").arg(ReplyField(line, 1, 8).value_or(0)));
    ui_.AddMemoLine(QStringLiteral("Free: %1 Bytes").arg(ReplyField(line, 2, 8).value_or(0)));
    ui_.AddMemoLine(QStringLiteral("Batt: ") +
                    FormatFixed(ReplyField(line, 3, 8).value_or(0) * BatteryUnit, BatteryPrecision,
                                BatteryDecimals, DecimalSeparator()) +
                    QStringLiteral(" Volt"));
    Finish();
    return true;
}

// ---- Set-up, erase, stop ----

void cWDDriver::Erase(const Job& job) {
    // The erase command is written directly rather than through Exchange, because its reply can
    // take up to 22 s, longer than Exchange's single read waits.
    ui_.AddMemoLine(ErasingText(job.language));
    serial_.Delay(CommandGapMs);
    serial_.Purge();
    serial_.Write(EraseCommand.constData(), std::size_t(EraseCommand.size()));
    WaitForErase();
}

bool cWDDriver::SetupAndStart(const Job& job, LoggerSetup& setup) {
    const int language = job.language;
    if (!ui_.Ask(loggermessages::SetUpTitle(language), SetUpQuestion(language), true))
        return false;
    if (!OpenPort(job))
        return false;
    ui_.ClearMemo();
    ui_.AddMemoLine(loggermessages::SettingUp(language));
    ui_.SetStatusText(loggermessages::SettingUp(language));
    // Without start and end, the sentinels are sent, and ReadStatus later reads them back as no
    // start and end.
    const std::uint32_t start = setup.useStartEnd ? DeviceTime(setup.start) : NoStart;
    const std::uint32_t end = setup.useStartEnd ? DeviceTime(setup.end) : NoEnd;
    // Hold comes first, so the logger accepts the settings before the erase. The five commands
    // give steps 1 to 5; erase, start and release then give 6, 7 and 8, which is SetupSteps.
    const QByteArray commands[] = {
        Hold, ClockCommand(DeviceTime(job.now)), ModeCommand(setup.modeItem),
        IntervalCommand(IntervalCodeOfItem(setup.intervalItem)), StartEndCommand(start, end)};
    int step = 0;
    for (const QByteArray& command : commands) {
        Exchange(command);
        ui_.SetProgress(++step, SetupSteps);
    }
    Erase(job);
    ui_.SetProgress(++step, SetupSteps);
    ui_.AddMemoLine(Pick(language, "Löschen beendet", "Erasing data completed"));
    ui_.AddMemoLine(Pick(language, "Logger wird gestartet", "Logger started"));
    Exchange(StartRecording);
    ui_.SetProgress(++step, SetupSteps);
    Exchange(Release);
    ui_.SetProgress(++step, SetupSteps);
    // The port is closed first because ReadStatus opens its own. ReadStatus's result is ignored,
    // so SetupAndStart reports true even when the re-read fails.
    Finish();
    ui_.AddMemoLine(Pick(language, "Einstellungen werden gelesen", "Rereading settings"));
    ReadStatus(job, setup);
    return true;
}

bool cWDDriver::ClearMemory(const Job& job) {
    if (!ui_.Ask(ClearTitle(job.language), ClearQuestion(job.language), false))
        return false;
    return EraseMemory(job);
}

bool cWDDriver::EraseMemory(const Job& job) {
    if (!OpenPort(job))
        return false;
    ui_.ClearMemo();
    Exchange(Hold);
    Erase(job);
    ui_.AddMemoLine(Pick(job.language, "Löschen beendet", "Erase finised"));
    Exchange(Release);
    Finish();
    return true;
}

bool cWDDriver::Stop(const Job& job) {
    if (!OpenPort(job))
        return false;
    // Stop uses its own sequence: a 150 ms wait after Hold, then a zero-timeout read that only
    // drains the reply, which is discarded.
    serial_.Purge();
    serial_.Write(Hold.constData(), std::size_t(Hold.size()));
    serial_.Delay(StopDelayMs);
    char reply[ReplyBytes];
    serial_.Read(reply, ReplyBytes, ReplyAttempts, 0, false);
    ui_.ClearMemo();
    ui_.AddMemoLine(Pick(job.language, "Logger wurde angehalten", "Logger stopped"));
    Finish();
    return true;
}

// ---- Calibration area ----

bool cWDDriver::ReadArea(const Job& job, cWDCalibration& calibration) {
    // Pieces are collected in a local copy, so `calibration` is assigned only after every piece
    // arrived. A cancel or a bad piece leaves it unchanged. Progress is counted in bytes against
    // CalibrationBytes.
    cWDCalibration read;
    for (std::size_t offset = 0; offset < CalibrationBytes; offset += CalibrationPieceBytes) {
        if (ui_.Cancelled())
            return false;
        const auto piece =
            CalibrationPiece(Exchange(CalibrationReadCommand(CalibrationAddress + offset)));
        if (!piece) {
            ui_.AddMemoLine(CalibrationIncompleteText(job.language));
            return false;
        }
        std::copy(piece->begin(), piece->end(), read.Data() + offset);
        ui_.SetProgress(std::int64_t(offset + CalibrationPieceBytes), CalibrationBytes);
    }
    calibration = read;
    return true;
}

bool cWDDriver::ReadCalibration(const Job& job, cWDCalibration& calibration) {
    if (!OpenPort(job))
        return false;
    ui_.ClearMemo();
    const bool read = ReadArea(job, calibration);
    Finish();
    return read;
}

bool cWDDriver::WriteCalibration(const Job& job, cWDCalibration& calibration) {
    if (!OpenPort(job))
        return false;
    // This changes the caller's calibration, so the caller keeps the header that was written.
    calibration.SetTemplateHeader();
    serial_.Delay(CommandGapMs);
    serial_.Purge();
    // The start of the write waits like an erase, for two reply bytes or 22 s.
    serial_.Write(BeginCalibrationWrite.constData(), std::size_t(BeginCalibrationWrite.size()));
    WaitForErase();
    char reply[ReplyBytes];
    for (std::size_t offset = 0; offset < CalibrationBytes; offset += CalibrationPieceBytes) {
        const QByteArray command =
            CalibrationWriteCommand(CalibrationAddress + offset, calibration.Data() + offset);
        serial_.Delay(CommandGapMs);
        serial_.Purge();
        serial_.Write(command.constData(), std::size_t(command.size()));
        // Each piece's reply is read into the scratch buffer and not examined, so the function
        // returns true once the port opened.
        serial_.Read(reply, ReplyBytes, ReplyAttempts, 0, false);
        ui_.SetProgress(std::int64_t(offset + CalibrationPieceBytes), CalibrationBytes);
    }
    Finish();
    return true;
}

// ---- Read-out ----

ReadOutResult cWDDriver::ReadData(const Job& job, cWDCalibration& readOutCopy) {
    ReadOutResult result;
    const int language = job.language;
    if (!OpenPort(job))
        return result;
    ui_.ClearMemo();
    ui_.AddMemoLine(Pick(language, "Daten werden ausgelesen", "Data readout started"));
    ui_.SetStatusText(loggermessages::ReadingData(language));
    ui_.SetProgress(0, ReadOutSteps);
    // If the status line is empty, the port is closed with Close rather than Finish, because
    // Finish would overwrite the ReadOutFailed status with a blank.
    const QByteArray line = Exchange(StatusLineRequest);
    if (line.isEmpty()) {
        serial_.Close();
        ui_.ClearMemo();
        ui_.AddMemoLine(loggermessages::StatusNotRead(language));
        ui_.SetStatusText(loggermessages::ReadOutFailed(language));
        return result;
    }
    result.loggerAnswered = true;
    // Used bytes are memory minus free memory. The result can be zero or negative when fields are
    // missing; ReadRecording then shows no progress.
    const std::int64_t used = std::int64_t(ReplyField(line, 1, 8).value_or(0)) -
                              std::int64_t(ReplyField(line, 2, 8).value_or(0));
    cWDCalibration area;
    if (!ReadArea(job, area) || !area.Valid()) {
        // Cancel is told apart from a bad area by asking the UI again, so the memo explains which
        // one happened.
        result.cancelled = ui_.Cancelled();
        ui_.AddMemoLine(result.cancelled ? CancelledText(language) : NoCalibrationText(language));
        Finish();
        return result;
    }
    // The copy is assigned before the recording is read, so the caller keeps a valid area even
    // when the read-out is later cancelled.
    readOutCopy = area;
    const cWDConversion conversion(readOutCopy);
    QByteArray text;
    result.cancelled = !ReadRecording(job, used, text);
    result.bytesReceived = std::size_t(text.size());
    // The port is closed before decoding, since decoding needs no port; Finish still follows on
    // both paths.
    serial_.Close();
    if (result.cancelled)
        ui_.AddMemoLine(CancelledText(language));
    else
        DecodeAndKeep(text, job, conversion, result);
    Finish();
    return result;
}

// Sends the read command and collects blocks until one brings nothing or the
// receive buffer is full. False when the user cancelled.
bool cWDDriver::ReadRecording(const Job& job, std::int64_t usedBytes, QByteArray& text) {
    serial_.Delay(CommandGapMs);
    serial_.Purge();
    serial_.Write(RecordingRequest.constData(), std::size_t(RecordingRequest.size()));
    serial_.Delay(RecordingDelayMs);
    for (;;) {
        if (ui_.Cancelled())
            return false;
        // `text` never exceeds StreamBufferSize, because each block asks for at most `room` bytes,
        // so this subtraction cannot wrap.
        const std::size_t room = StreamBufferSize - std::size_t(text.size());
        if (room == 0) {
            ui_.AddMemoLine(StreamCutText(job.language));
            return true;
        }
        const qsizetype start = text.size();
        // The array is grown by at most 2048 bytes, read with one attempt and a one-second
        // timeout, then shrunk to the bytes received. For example, with 700 bytes of room, one
        // read gets at most 700.
        text.resize(start + qsizetype(std::min(room, RecordingBlockBytes)));
        const std::size_t got = serial_.Read(text.data() + start, std::size_t(text.size() - start),
                                             1, ReplyTimeoutMs, false);
        text.resize(start + qsizetype(got));
        ui_.SetStatusText(QStringLiteral("%1 Bytes").arg(text.size()));
        // The progress is worked out like this example: with 10000 used bytes and 4000 received,
        // 75 × 4000 / 10000 = 30 gives step 55 of 100. The cap of 75 keeps it at or below 100 when
        // more arrives than expected.
        if (usedBytes > 0)
            ui_.SetProgress(RecordingFirstStep +
                                std::min<std::int64_t>(RecordingSteps,
                                                       RecordingSteps * text.size() / usedBytes),
                            ReadOutSteps);
        // A read that brings nothing within a second ends the recording.
        if (got == 0)
            return true;
    }
}

void cWDDriver::DecodeAndKeep(const QByteArray& text, const Job& job,
                              const cWDConversion& conversion, ReadOutResult& result) {
    // job.smooth is passed to the decoder unchanged.
    DecodedRecording decoded = DecodeRecording(text, conversion, job.smooth);
    if (decoded.outcome == RecordingOutcome::Rows) {
        result.rows = std::move(decoded.rows);
        return;
    }
    ui_.AddMemoLine(OutcomeText(job.language, decoded));
    ui_.AddMemoLine(NoRowsText(job.language));
    // An empty stream gives no raw file.
    if (text.isEmpty())
        return;
    result.rawFile = KeepRawStream(job.rawFolder, QString::fromLatin1(FamilyName), job.now, text);
    // An empty path from KeepRawStream adds no memo line.
    if (!result.rawFile.isEmpty())
        ui_.AddMemoLine(RawKeptText(job.language, result.rawFile));
}

// ---- Actual values ----

bool cWDDriver::ReadActual(const Job& job, const cWDConversion& conversion, ActualValues& values) {
    if (!OpenPort(job))
        return false;
    // Unlike Exchange, there is no leading pause, and the wait after the request is only 50 ms.
    serial_.Purge();
    serial_.Write(ActualRequest.constData(), std::size_t(ActualRequest.size()));
    serial_.Delay(ActualDelayMs);
    QByteArray reply(qsizetype(ReplyBytes), '\0');
    reply.truncate(
        qsizetype(serial_.Read(reply.data(), ReplyBytes, ReplyAttempts, ReplyTimeoutMs, false)));
    serial_.Close();
    const std::optional<RawReadings> raw = ActualOfReply(reply);
    // The port is already closed, so returning here needs no Finish.
    if (!raw)
        return false;
    // The single-argument Convert computes the cold junction from the reading's own sensor value.
    const Converted converted = conversion.Convert(*raw);
    for (int c = 0; c < ThermocoupleChannels; ++c)
        values.channels[std::size_t(c)] = converted[std::size_t(FirstCorrectedChannel + c)];
    values.coldJunction = converted[ColdJunctionChannel];
    return true;
}

} // namespace wd
