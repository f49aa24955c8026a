// A logger of the ASCII family (KVR410, KVR420, HGX57S) for the device
// commands, over the shared driver with the family's table: the job the
// page would fill in, taken from the settings and the options instead.
#pragma once

#include "DeviceFamily.h"

namespace ascii {
struct FamilyTable;
}

namespace cli {

// What tells the families apart here.
struct AsciiFamilyFacts {
    const char* name; // "kvr410"
    int loggerType;
    int channelBlocks; // 0: no channel offset
    const ascii::FamilyTable& table;
    QStringList setupOptions;
    QStringList decodeOptions;
};

class cAsciiDeviceFamily : public DeviceFamily {
public:
    explicit cAsciiDeviceFamily(AsciiFamilyFacts facts) : facts_(std::move(facts)) {}

    QString Name() const override { return QString::fromLatin1(facts_.name); }
    int LoggerType() const override { return facts_.loggerType; }
    int ChannelBlocks() const override { return facts_.channelBlocks; }
    QStringList SharedSetupOptions() const override { return facts_.setupOptions; }
    QStringList SharedDecodeOptions() const override { return facts_.decodeOptions; }

    bool Status(DeviceContext& context) const override;
    ReadOutcome Read(DeviceContext& context, int offset) const override;
    bool DeleteMemory(DeviceContext& context) const override;
    QString CheckSetup(const SetupRequest& request) const override;
    bool Setup(DeviceContext& context, const SetupRequest& request) const override;
    DecodeOutcome Decode(const QByteArray& stream, const DecodeRequest& request) const override;

private:
    AsciiFamilyFacts facts_;
};

} // namespace cli
