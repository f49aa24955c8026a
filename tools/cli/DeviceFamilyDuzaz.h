// The Duzaz logger for the device commands: status and set-up say how each
// exchange was acknowledged, the read-out writes the logger's bytes as they
// came to the file of -o; there is nothing to decode and no delete command
// (the set-up deletes the data).
#pragma once

#include "DeviceFamily.h"

namespace cli {

class cDuzazFamily final : public DeviceFamily {
public:
    QString Name() const override { return QStringLiteral("duzaz"); }
    int LoggerType() const override;
    int ChannelBlocks() const override { return 0; }
    QStringList SharedSetupOptions() const override { return {}; }
    bool ReadsRawStream() const override { return true; }

    bool Status(DeviceContext& context) const override;
    ReadOutcome Read(DeviceContext& context, int offset) const override;
    bool DeleteMemory(DeviceContext& context) const override;
    QString CheckSetup(const SetupRequest& request) const override;
    bool Setup(DeviceContext& context, const SetupRequest& request) const override;
    DecodeOutcome Decode(const QByteArray& stream, const DecodeRequest& request) const override;
};

} // namespace cli
