// The VX logger for the device commands, over its driver: the logger's
// drive is the folder of --drive, or the first drive labelled VXRT7X or
// VXRT7M; the page's controls come from the logger's status and the
// options.
#pragma once

#include "DeviceFamily.h"

namespace cli {

class cVXFamily final : public DeviceFamily {
public:
    QString Name() const override { return QStringLiteral("vx"); }
    int LoggerType() const override;
    int ChannelBlocks() const override { return 1; }

    bool Status(DeviceContext& context) const override;
    ReadOutcome Read(DeviceContext& context, int offset) const override;
    bool DeleteMemory(DeviceContext& context) const override;
    QString CheckSetup(const SetupRequest& request) const override;
    bool Setup(DeviceContext& context, const SetupRequest& request) const override;
    DecodeOutcome Decode(const QByteArray& stream, const DecodeRequest& request) const override;
    bool StreamNeedsLoggerFacts() const override { return false; }
    QStringList SharedSetupOptions() const override {
        return {QStringLiteral("--interval"), QStringLiteral("--start"), QStringLiteral("--stop")};
    }

    QString CheckContext(const QString& command, const DeviceContext& context) const override;
    QString Lacks(const QString&) const override { return QString(); }
    FamilyOptions Options(const QString& command) const override;
    bool Live(DeviceContext& context, const FamilyOptionValues& options, QStringList& lines,
              QString& problem) const override;
    bool ReadCalibration(DeviceContext& context, const QString& path,
                         QString& problem) const override;
    bool WriteCalibration(DeviceContext& context, const QString& path,
                          QString& problem) const override;
};

} // namespace cli
