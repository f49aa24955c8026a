/*
 * Treats the HGX3 card reader as a family that reads a card's data file instead of a port.
 * CheckContext lets only read with --file through, so status, set-up and delete are refusals or
 * plain false returns. Read and Decode both rely on the hgx3 record decoder: one reads the file by
 * path, the other decodes bytes already in memory.
 */
#include "DeviceFamilyHGX3.h"

#include "CliCommand.h"
#include "cConsoleLoggerUi.h"

#include "loggers/hgx3/HGX3File.h"
#include "settings/cAppSettings.h"

namespace cli {

namespace {

constexpr int HGX3LoggerType = 9;

} // namespace

int cHGX3Family::LoggerType() const {
    return HGX3LoggerType;
}

QString cHGX3Family::CheckContext(const QString& command, const DeviceContext& context) const {
    // Any command other than read is refused, and the message names the command typed.
    if (command != QLatin1String("read"))
        return QStringLiteral("the HGX3 card reader has no %1; it reads a data file of the card "
                              "(read --logger hgx3 --file PATH)")
            .arg(command);
    if (context.file.isEmpty())
        return QStringLiteral("--file PATH is required: the data file of the card to read");
    return QString();
}

bool cHGX3Family::Status(DeviceContext&) const {
    return false;
}

ReadOutcome cHGX3Family::Read(DeviceContext& context, int) const {
    ReadOutcome outcome;
    hgx3::FileReadOut readOut = hgx3::ReadFile(context.file);
    // An empty outcome text adds no memo line.
    const QString text = hgx3::OutcomeText(readOut, context.file, context.settings.Language);
    if (!text.isEmpty())
        context.ui.AddMemoLine(text);
    // An impossible date or time ends the file there: the rows before it
    // are kept, as the page keeps them.
    outcome.rows = std::move(readOut.decoded.rows);
    // The byte count is shown only when some rows came out.
    if (!outcome.rows.Empty())
        context.ui.AddMemoLine(hgx3::BytesReadText(readOut.bytes, context.settings.Language));
    return outcome;
}

bool cHGX3Family::DeleteMemory(DeviceContext&) const {
    // Prints an error and returns false; the file on the card is untouched.
    Err(QStringLiteral("revode-cli: the HGX3 card reader deletes nothing; the file stays on the "
                       "card"));
    return false;
}

QString cHGX3Family::CheckSetup(const SetupRequest&) const {
    return QStringLiteral("the HGX3 card reader has no setup");
}

bool cHGX3Family::Setup(DeviceContext&, const SetupRequest&) const {
    return false;
}

DecodeOutcome cHGX3Family::Decode(const QByteArray& stream, const DecodeRequest&) const {
    DecodeOutcome outcome;
    hgx3::Decoded decoded = hgx3::DecodeRecords(stream.constData(), std::size_t(stream.size()));
    outcome.rows = std::move(decoded.rows);
    // A badLine above 0 means decoding stopped at that line, keeping the rows before it.
    if (decoded.badLine > 0)
        outcome.notes << QStringLiteral("line %1 has an impossible date or time; the file was "
                                        "read up to it")
                             .arg(decoded.badLine);
    // No rows at all, even with a bad line reported, counts as a failure.
    if (outcome.rows.Empty())
        outcome.failure = QStringLiteral("the file holds no record");
    return outcome;
}

} // namespace cli
