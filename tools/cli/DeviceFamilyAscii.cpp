/*
 * Adapts the shared ASCII driver to the device commands. Each port operation builds a fresh
 * cAsciiLoggerDriver over the family table in facts_ and the context's serial transport and
 * console, and gives it a job that MakeJob fills from the settings. Setup first reads the status,
 * so options left out keep the logger's values, then Apply lays the request over them before
 * sending. Decode needs no port: it caps the stream at the driver's raw buffer size and works out
 * the first channel from the offset. It then turns the decoder's outcome enum into a failure text.
 */
#include "DeviceFamilyAscii.h"

#include "CliCommand.h"
#include "cConsoleLoggerUi.h"

#include "common/base/DayTime.h"
#include "loggers/ascii/AsciiProtocol.h"
#include "loggers/ascii/AsciiRecording.h"
#include "loggers/ascii/cAsciiLoggerDriver.h"
#include "settings/cAppSettings.h"

namespace cli {

namespace {

// The highest interval number CheckSetup accepts. Apply stores the number minus one as a list
// item, so 1..60 become items 0..59.
constexpr int IntervalItems = 60;

// The default offset 0 serves the operations that choose no channel block. The time is taken at
// each call, so each job carries the moment it was built.
ascii::Job MakeJob(const DeviceContext& context, int offset = 0) {
    ascii::Job job;
    job.port = context.port;
    job.language = context.settings.Language;
    job.highDataRate = context.settings.HighDataRate;
    job.offsetIndex = offset;
    job.now = daytime::Now();
    job.rawFolder = context.settings.UserFolder;
    return job;
}

// Any unit other than 's' or 'h' falls to minutes, the same as SetupRequest's default 'm'.
int UnitItem(char unit) {
    return unit == 's' ? ascii::Seconds : unit == 'h' ? ascii::Hours : ascii::Minutes;
}

// The logger's current set-up with the request's values put over it.
void Apply(const SetupRequest& request, ascii::LoggerSetup& setup) {
    // The interval is always sent, unlike the optional fields below. For example, --interval 5m
    // gives item 4 with the Minutes unit.
    setup.intervalItem = request.intervalValue - 1;
    setup.unitItem = UnitItem(request.intervalUnit);
    setup.displayValues = request.display.value_or(setup.displayValues);
    setup.ntcActive = request.ntcSensors.value_or(setup.ntcActive);
    setup.probeActive = request.probeSensors.value_or(setup.probeActive);
    // Start and stop are taken only as a pair. A lone value is treated like none at all.
    if (request.start && request.stop) {
        setup.start = *request.start;
        setup.stop = *request.stop;
    } else {
        // Not shown yet: the set-up starts now and stops in two weeks, as a
        // page that never read start and stop times does.
        setup.startStopVisible = false;
    }
}

// Rows maps to an empty text, which Decode reads as no failure. Every other outcome gets its own
// reason.
QString OutcomeText(ascii::StreamOutcome outcome) {
    switch (outcome) {
    case ascii::StreamOutcome::Rows:
        return QString();
    case ascii::StreamOutcome::NotDecodable:
        return QStringLiteral("the interval is 0 or the configuration is not 20 to 31");
    case ascii::StreamOutcome::NoRecords:
        return QStringLiteral("the stream holds no record ('.') before its header");
    case ascii::StreamOutcome::NoHeader:
        return QStringLiteral("the stream has no header ('@' with the time of the last record)");
    case ascii::StreamOutcome::BadHeaderTime:
        return QStringLiteral("the header's time or date is not a valid one");
    }
    // Reached only by a value outside the listed enumerators.
    return QString();
}

} // namespace

// The driver writes the status lines to the memo. The filled-in set-up is thrown away here.
bool cAsciiDeviceFamily::Status(DeviceContext& context) const {
    ascii::cAsciiLoggerDriver driver(facts_.table, context.serial, context.ui);
    ascii::LoggerSetup setup;
    return driver.ReadStatus(MakeJob(context), setup);
}

ReadOutcome cAsciiDeviceFamily::Read(DeviceContext& context, int offset) const {
    ascii::cAsciiLoggerDriver driver(facts_.table, context.serial, context.ui);
    ascii::LoggerSetup setup;
    // The console answers no to any delete question the driver asks during the read-out. The
    // memory is deleted only by a separate DeleteMemory call.
    context.ui.SetAnswer(false); // deleting is a step of its own, after saving
    ascii::ReadOutResult result = driver.ReadData(MakeJob(context, offset), setup);
    // rawBytes stays 0, since this family does not report ReadsRawStream.
    return {std::move(result.rows), result.rawFile, result.cancelled};
}

bool cAsciiDeviceFamily::DeleteMemory(DeviceContext& context) const {
    return ascii::cAsciiLoggerDriver(facts_.table, context.serial, context.ui)
        .DeleteMemory(MakeJob(context));
}

// Only the interval's range is checked here. Which options reach a family at all is limited by its
// setupOptions list.
QString cAsciiDeviceFamily::CheckSetup(const SetupRequest& request) const {
    if (request.intervalValue < 1 || request.intervalValue > IntervalItems)
        return QStringLiteral("the interval must be 1 to %1 seconds, minutes or hours")
            .arg(IntervalItems);
    return QString();
}

// The page's set-up with the logger's current values where the options give
// none: a status read first (its lines are not shown unless it fails).
bool cAsciiDeviceFamily::Setup(DeviceContext& context, const SetupRequest& request) const {
    ascii::cAsciiLoggerDriver driver(facts_.table, context.serial, context.ui);
    ascii::LoggerSetup setup;
    // The status read fills the set-up with the logger's current values. If it fails, nothing is
    // sent.
    if (!driver.ReadStatus(MakeJob(context), setup))
        return false;
    // A successful status read leaves no lines in the memo; only a failed one shows them.
    context.ui.ClearMemo();
    // This must be read before Apply, because Apply clears startStopVisible when no start/stop
    // pair was given.
    const bool startStopKept = setup.startStopVisible;
    Apply(request, setup);
    // This is only a warning: the set-up still goes ahead without the times.
    if (request.start && !startStopKept)
        Err(QStringLiteral("revode-cli setup: this logger keeps no start and stop times "
                           "(firmware below %1); --start and --stop are not sent")
                .arg(facts_.table.startStopVersion));
    return driver.SetLogger(MakeJob(context), setup);
}

DecodeOutcome cAsciiDeviceFamily::Decode(const QByteArray& stream,
                                         const DecodeRequest& request) const {
    DecodeOutcome outcome;
    QByteArray bytes = stream;
    // The stream is cut to the same buffer size a read-out uses, and a note tells the user.
    if (std::size_t(bytes.size()) > ascii::RawBufferSize) {
        bytes.truncate(qsizetype(ascii::RawBufferSize));
        outcome.notes << QStringLiteral("the stream is longer than 1 MiB; only its first 1 MiB "
                                        "was decoded, as a read-out would");
    }
    // The first channel is channelsPerBlock times the offset. For example, blocks of 7 with
    // --offset 2 start at channel 14.
    const ascii::StreamFacts facts{request.loggerDate, request.configuration,
                                   request.intervalSeconds, request.startStop,
                                   facts_.table.channelsPerBlock * request.offset};
    ascii::DecodedStream decoded = ascii::DecodeStream(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())},
        facts, *facts_.table.stream);
    // The decoder stops taking records at RecordIndexSize and says so through recordsCut.
    if (decoded.recordsCut)
        outcome.notes << QStringLiteral("more than %1 records: only the first %1 were taken")
                             .arg(ascii::RecordIndexSize);
    // The failure text stays empty when rows were decoded.
    outcome.failure = OutcomeText(decoded.outcome);
    outcome.rows = std::move(decoded.rows);
    return outcome;
}

} // namespace cli
