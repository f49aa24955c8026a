// The HGX3 card reader for the device commands: a read-out of one data file
// of the card (--file), as the page's "Read data..." does. The card has no
// status, set-up or memory to delete.
#pragma once

#include "DeviceFamily.h"

namespace cli {

class cHGX3Family final : public DeviceFamily {
public:
    QString Name() const override { return QStringLiteral("hgx3"); }
    int LoggerType() const override;
    int ChannelBlocks() const override { return 1; }

    bool Status(DeviceContext& context) const override;
    ReadOutcome Read(DeviceContext& context, int offset) const override;
    bool DeleteMemory(DeviceContext& context) const override;
    QString CheckSetup(const SetupRequest& request) const override;
    bool Setup(DeviceContext& context, const SetupRequest& request) const override;
    DecodeOutcome Decode(const QByteArray& stream, const DecodeRequest& request) const override;
    bool StreamNeedsLoggerFacts() const override { return false; }

    QString CheckContext(const QString& command, const DeviceContext& context) const override;
};

} // namespace cli
