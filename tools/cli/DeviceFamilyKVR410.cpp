#include "DeviceFamilyKVR410.h"

#include "CliCommand.h"
#include "cConsoleLoggerUi.h"

#include "common/base/DayTime.h"
#include "loggers/kvr410/KVR410Protocol.h"
#include "loggers/kvr410/KVR410Stream.h"
#include "loggers/kvr410/cKVR410Driver.h"
#include "settings/cAppSettings.h"

namespace cli {

namespace {

constexpr int KVR410LoggerType = 0;
// The page's channel-offset list: "1 - 7" ... "22 - 28".
constexpr int OffsetItems = 4;
constexpr int IntervalItems = 60;

kvr410::Job MakeJob(const DeviceSession& session, int offset = 0) {
    kvr410::Job job;
    job.port = session.port;
    job.language = session.settings.Language;
    job.highDataRate = session.settings.HighDataRate;
    job.offsetIndex = offset;
    job.now = daytime::Now();
    job.rawFolder = session.settings.UserFolder;
    return job;
}

int UnitItem(char unit) {
    return unit == 's' ? kvr410::Seconds : unit == 'h' ? kvr410::Hours : kvr410::Minutes;
}

// The logger's current set-up with the request's values put over it.
void Apply(const SetupRequest& request, kvr410::LoggerSetup& setup) {
    setup.intervalItem = request.intervalValue - 1;
    setup.unitItem = UnitItem(request.intervalUnit);
    setup.displayValues = request.display.value_or(setup.displayValues);
    setup.ntcActive = request.ntcSensors.value_or(setup.ntcActive);
    setup.probeActive = request.probeSensors.value_or(setup.probeActive);
    if (request.start && request.stop) {
        setup.start = *request.start;
        setup.stop = *request.stop;
    } else {
        // Not shown yet: the set-up starts now and stops in two weeks, as a
        // page that never read start and stop times does.
        setup.startStopVisible = false;
    }
}

QString OutcomeText(kvr410::StreamOutcome outcome) {
    switch (outcome) {
    case kvr410::StreamOutcome::Rows:
        return QString();
    case kvr410::StreamOutcome::NotDecodable:
        return QStringLiteral("the interval is 0 or the configuration is not 20 to 31");
    case kvr410::StreamOutcome::NoRecords:
        return QStringLiteral("the stream holds no record ('.') before its header");
    case kvr410::StreamOutcome::NoHeader:
        return QStringLiteral("the stream has no header ('@' with the time of the last record)");
    case kvr410::StreamOutcome::BadHeaderTime:
        return QStringLiteral("the header's time or date is not a valid one");
    }
    return QString();
}

} // namespace

int cKVR410Family::LoggerType() const {
    return KVR410LoggerType;
}

int cKVR410Family::ChannelBlocks() const {
    return OffsetItems;
}

bool cKVR410Family::Status(DeviceSession& session) const {
    kvr410::cKVR410Driver driver(session.serial, session.ui);
    kvr410::LoggerSetup setup;
    return driver.ReadStatus(MakeJob(session), setup);
}

ReadOutcome cKVR410Family::Read(DeviceSession& session, int offset) const {
    kvr410::cKVR410Driver driver(session.serial, session.ui);
    kvr410::LoggerSetup setup;
    session.ui.SetAnswer(false); // deleting is a step of its own, after saving
    kvr410::ReadOutResult result = driver.ReadData(MakeJob(session, offset), setup);
    return {std::move(result.rows), result.rawFile, result.cancelled};
}

bool cKVR410Family::DeleteMemory(DeviceSession& session) const {
    return kvr410::cKVR410Driver(session.serial, session.ui).DeleteMemory(MakeJob(session));
}

QString cKVR410Family::CheckSetup(const SetupRequest& request) const {
    if (request.intervalValue < 1 || request.intervalValue > IntervalItems)
        return QStringLiteral("the interval must be 1 to %1 seconds, minutes or hours")
            .arg(IntervalItems);
    return QString();
}

// The page's set-up with the logger's current values where the options give
// none: a status read first (its lines are not shown unless it fails).
bool cKVR410Family::Setup(DeviceSession& session, const SetupRequest& request) const {
    kvr410::cKVR410Driver driver(session.serial, session.ui);
    kvr410::LoggerSetup setup;
    if (!driver.ReadStatus(MakeJob(session), setup))
        return false;
    session.ui.ClearMemo();
    const bool startStopKept = setup.startStopVisible;
    Apply(request, setup);
    if (request.start && !startStopKept)
        Err(QStringLiteral("revode-cli setup: this logger keeps no start and stop times "
                           "(firmware below %1); --start and --stop are not sent")
                .arg(kvr410::StartStopVersion));
    return driver.SetLogger(MakeJob(session), setup);
}

DecodeOutcome cKVR410Family::Decode(const QByteArray& stream, const DecodeRequest& request) const {
    DecodeOutcome outcome;
    QByteArray bytes = stream;
    if (std::size_t(bytes.size()) > kvr410::RawBufferSize) {
        bytes.truncate(qsizetype(kvr410::RawBufferSize));
        outcome.notes << QStringLiteral("the stream is longer than 1 MiB; only its first 1 MiB "
                                        "was decoded, as a read-out would");
    }
    const kvr410::StreamFacts facts{request.loggerDate, request.configuration,
                                    request.intervalSeconds, request.startStop,
                                    kvr410::ChannelsPerLogger * request.offset};
    kvr410::DecodedStream decoded = kvr410::DecodeStream(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())},
        facts);
    if (decoded.recordsCut)
        outcome.notes << QStringLiteral("more than %1 records: only the first %1 were taken")
                             .arg(kvr410::RecordIndexSize);
    outcome.failure = OutcomeText(decoded.outcome);
    outcome.rows = std::move(decoded.rows);
    return outcome;
}

} // namespace cli
