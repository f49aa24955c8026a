#include "DeviceFamilyDuzaz.h"

#include "cConsoleLoggerUi.h"

#include "common/base/DayTime.h"
#include "loggers/duzaz/cDuzazDriver.h"
#include "settings/cAppSettings.h"

namespace cli {

namespace {

constexpr int DuzazLoggerType = 4;

duzaz::Job MakeJob(const DeviceSession& session) {
    duzaz::Job job;
    job.port = session.port;
    job.language = session.settings.Language;
    job.now = daytime::Now();
    job.rawFolder = session.settings.UserFolder;
    job.rawPath = session.rawPath;
    return job;
}

// "Status: acknowledged (1 try)", "Set-up: not acknowledged (3 tries)".
QString ExchangeLine(const char* what, const duzaz::Exchange& exchange) {
    return QStringLiteral("%1: %2 (%3 %4)")
        .arg(QLatin1String(what), exchange.acknowledged ? QStringLiteral("acknowledged")
                                                        : QStringLiteral("not acknowledged"))
        .arg(exchange.tries)
        .arg(exchange.tries == 1 ? QStringLiteral("try") : QStringLiteral("tries"));
}

} // namespace

int cDuzazFamily::LoggerType() const {
    return DuzazLoggerType;
}

bool cDuzazFamily::Status(DeviceSession& session) const {
    const duzaz::StatusResult result =
        duzaz::cDuzazDriver(session.serial, session.ui).ReadStatus(MakeJob(session));
    if (!result.opened)
        return false;
    session.ui.AddMemoLine(ExchangeLine("Status", result.status));
    if (result.values)
        session.ui.AddMemoLine(ExchangeLine("Values", *result.values));
    return result.status.acknowledged && result.values && result.values->acknowledged;
}

ReadOutcome cDuzazFamily::Read(DeviceSession& session, int) const {
    const duzaz::ReadOutResult result =
        duzaz::cDuzazDriver(session.serial, session.ui).ReadOut(MakeJob(session));
    ReadOutcome outcome;
    if (result.opened)
        session.ui.AddMemoLine(ExchangeLine("Read-out", result.request));
    outcome.rawFile = result.rawFile;
    outcome.rawBytes = result.rawFile.isEmpty() ? 0 : std::size_t(result.stream.size());
    outcome.cancelled = result.cancelled;
    return outcome;
}

bool cDuzazFamily::DeleteMemory(DeviceSession& session) const {
    session.ui.AddMemoLine(QStringLiteral("the Duzaz logger has no delete command; "
                                          "its set-up deletes the data"));
    return false;
}

QString cDuzazFamily::CheckSetup(const SetupRequest&) const {
    return QString();
}

// The set-up sends the computer's clock and deletes the data; no options.
bool cDuzazFamily::Setup(DeviceSession& session, const SetupRequest&) const {
    const duzaz::SetUpResult result =
        duzaz::cDuzazDriver(session.serial, session.ui).SetLogger(MakeJob(session));
    if (!result.opened)
        return false;
    session.ui.AddMemoLine(ExchangeLine("Set-up", result.setUp));
    session.ui.AddMemoLine(ExchangeLine("Confirmation", result.confirm));
    return result.setUp.acknowledged && result.confirm.acknowledged;
}

DecodeOutcome cDuzazFamily::Decode(const QByteArray&, const DecodeRequest&) const {
    DecodeOutcome outcome;
    outcome.failure = QStringLiteral("the Duzaz logger's stream format is not known; "
                                     "a read-out keeps its bytes as they came");
    return outcome;
}

} // namespace cli
