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

    bool Status(DeviceSession& session) const override;
    ReadOutcome Read(DeviceSession& session, int offset) const override;
    bool DeleteMemory(DeviceSession& session) const override;
    QString CheckSetup(const SetupRequest& request) const override;
    bool Setup(DeviceSession& session, const SetupRequest& request) const override;
    DecodeOutcome Decode(const QByteArray& stream, const DecodeRequest& request) const override;
    bool StreamNeedsLoggerFacts() const override { return false; }

    QString CheckSession(const QString& command, const DeviceSession& session) const override;
};

} // namespace cli
