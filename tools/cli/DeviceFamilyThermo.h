// The Thermo logger for the device commands, over its driver: the job the
// page would fill in, taken from the settings and the options instead.
#pragma once

#include "DeviceFamily.h"

namespace cli {

class cThermoFamily final : public DeviceFamily {
public:
    QString Name() const override { return QStringLiteral("thermo"); }
    int LoggerType() const override;
    int ChannelBlocks() const override { return 1; }
    QStringList SharedSetupOptions() const override {
        return {QStringLiteral("--interval"), QStringLiteral("--start"), QStringLiteral("--stop")};
    }

    bool Status(DeviceContext& context) const override;
    ReadOutcome Read(DeviceContext& context, int offset) const override;
    bool DeleteMemory(DeviceContext& context) const override;
    QString CheckSetup(const SetupRequest& request) const override;
    bool Setup(DeviceContext& context, const SetupRequest& request) const override;
    DecodeOutcome Decode(const QByteArray& stream, const DecodeRequest& request) const override;

    QString Lacks(const QString& command) const override {
        return command == QLatin1String("calibration") ? DeviceFamily::Lacks(command) : QString();
    }
    FamilyOptions Options(const QString& command) const override;
    QString CheckDecode(const DecodeRequest& request) const override;
    bool Live(DeviceContext& context, const FamilyOptionValues& options, QStringList& lines,
              QString& problem) const override;
};

} // namespace cli
