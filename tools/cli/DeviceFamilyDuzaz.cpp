/*
 * Runs the Duzaz driver for the device commands. Each operation builds a cDuzazDriver over the
 * context's serial transport and console, with a job from MakeJob. ExchangeLine turns each
 * acknowledged or refused exchange into a memo line. The read-out gives no rows, only the bytes
 * written to the raw file. Delete and decode always fail with a reason.
 */
#include "DeviceFamilyDuzaz.h"

#include "cConsoleLoggerUi.h"

#include "common/base/DayTime.h"
#include "loggers/duzaz/cDuzazDriver.h"
#include "settings/cAppSettings.h"

namespace cli {

namespace {

constexpr int DuzazLoggerType = 4;

duzaz::Job MakeJob(const DeviceContext& context) {
    duzaz::Job job;
    job.port = context.port;
    job.language = context.settings.Language;
    job.now = daytime::Now();
    job.rawFolder = context.settings.UserFolder;
    // The read -o path, where the driver writes the received bytes.
    job.rawPath = context.rawPath;
    return job;
}

// "Status: acknowledged (1 try)", "Set-up: not acknowledged (3 tries)".
QString ExchangeLine(const char* what, const duzaz::Exchange& exchange) {
    // A single try is written "try", any other count "tries".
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

bool cDuzazFamily::Status(DeviceContext& context) const {
    const duzaz::StatusResult result =
        duzaz::cDuzazDriver(context.serial, context.ui).ReadStatus(MakeJob(context));
    // If the port could not be opened, false is returned with no memo line added here.
    if (!result.opened)
        return false;
    context.ui.AddMemoLine(ExchangeLine("Status", result.status));
    if (result.values)
        context.ui.AddMemoLine(ExchangeLine("Values", *result.values));
    // True only when both the status and the values exchanges were acknowledged. Missing values
    // count as a failure.
    return result.status.acknowledged && result.values && result.values->acknowledged;
}

ReadOutcome cDuzazFamily::Read(DeviceContext& context, int) const {
    const duzaz::ReadOutResult result =
        duzaz::cDuzazDriver(context.serial, context.ui).ReadOut(MakeJob(context));
    ReadOutcome outcome;
    // The request line is shown only when the port was opened.
    if (result.opened)
        context.ui.AddMemoLine(ExchangeLine("Read-out", result.request));
    outcome.rawFile = result.rawFile;
    // The rows stay empty. rawBytes counts the stream only when a raw file was written, and is 0
    // otherwise.
    outcome.rawBytes = result.rawFile.isEmpty() ? 0 : std::size_t(result.stream.size());
    outcome.cancelled = result.cancelled;
    return outcome;
}

// Always false, with the reason in the memo.
bool cDuzazFamily::DeleteMemory(DeviceContext& context) const {
    context.ui.AddMemoLine(QStringLiteral("the Duzaz logger has no delete command; "
                                          "its set-up deletes the data"));
    return false;
}

QString cDuzazFamily::CheckSetup(const SetupRequest&) const {
    return QString();
}

// The set-up sends the computer's clock and deletes the data; no options.
bool cDuzazFamily::Setup(DeviceContext& context, const SetupRequest&) const {
    const duzaz::SetUpResult result =
        duzaz::cDuzazDriver(context.serial, context.ui).SetLogger(MakeJob(context));
    if (!result.opened)
        return false;
    context.ui.AddMemoLine(ExchangeLine("Set-up", result.setUp));
    context.ui.AddMemoLine(ExchangeLine("Confirmation", result.confirm));
    // Both the set-up and its confirmation must be acknowledged.
    return result.setUp.acknowledged && result.confirm.acknowledged;
}

// Always fails, whatever the stream.
DecodeOutcome cDuzazFamily::Decode(const QByteArray&, const DecodeRequest&) const {
    DecodeOutcome outcome;
    outcome.failure = QStringLiteral("the Duzaz logger's stream format is not known; "
                                     "a read-out keeps its bytes as they came");
    return outcome;
}

} // namespace cli
