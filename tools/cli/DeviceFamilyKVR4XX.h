// The KVR4XX USB loggers for the device commands, over their driver: the
// logger chosen by --device or --serial among those attached, the job the
// page would fill in taken from the settings and the options instead.
#pragma once

#include "DeviceFamily.h"

namespace cli {

class cKVR4XXFamily final : public DeviceFamily {
public:
    QString Name() const override { return QStringLiteral("kvr4xx"); }
    int LoggerType() const override;
    int ChannelBlocks() const override { return 1; }
    bool ChoosesUsbDevice() const override { return true; }
    bool DeletesMemory() const override { return false; }
    bool StreamNeedsLoggerFacts() const override { return false; }
    QStringList SharedSetupOptions() const override {
        return {QStringLiteral("--interval"), QStringLiteral("--start"), QStringLiteral("--stop")};
    }
    FamilyOptions Options(const QString& command) const override;

    bool Status(DeviceContext& context) const override;
    ReadOutcome Read(DeviceContext& context, int offset) const override;
    bool DeleteMemory(DeviceContext& context) const override;
    QString CheckSetup(const SetupRequest& request) const override;
    bool Setup(DeviceContext& context, const SetupRequest& request) const override;
    DecodeOutcome Decode(const QByteArray& stream, const DecodeRequest& request) const override;
};

} // namespace cli
