/*
 * Drives KVR4XX-family loggers through an FTDI adapter reached via the cD2xx interface. Listing
 * keeps the attached adapters whose serial-number string is one of the type names. Open configures
 * a cD2xxDevice and keeps it in channel_, which every exchange and the memory read use and which
 * Close drains, purges and releases; while no channel is open, calls send nothing and report zero
 * bytes. Each exchange writes a frame or block, waits a fixed time through cTicks, then does one
 * read. EEPROM access opens a separate short-lived handle and remembers which location the kept
 * image came from.
 */
#include "transport/cKVR4xxUsb.h"

#include "common/base/ByteOrder.h"
#include "transport/cTicks.h"

#include <algorithm>
#include <array>

using kvr4xx::Block;

namespace {

// The five device types, as the chips give them for serial number.
const char* const DeviceTypes[] = {"KVR4XX", "KVR470", "KVRPQA", "KVR430", "KVRPQB"};

// Rates of the device types, looked for in this order.
struct TypeRate {
    const char* type;
    int baud;
};
// BaudOfType searches these by substring in this order; a serial such as KVR4XX that contains none
// of them falls back to DefaultBaud, 250000.
constexpr TypeRate TypeRates[] = {
    {"KVR430", 62500}, {"KVRPQA", 3000000}, {"KVRPQB", 1500000}, {"KVR470", 250000}};

// Opening.
constexpr std::uint32_t OpenPurgeWaitMs = 100;
constexpr std::uint32_t OpenSettleWaitMs = 650;
constexpr int DataBits = 8;
constexpr int StopBits = 2;
constexpr char Parity = 'N';
constexpr int ReadTimeoutMs = 1000;
constexpr int WriteTimeoutMs = 500;
constexpr std::uint8_t DefaultLatencyMs = 16;
constexpr std::uint8_t FastLatencyMs = 2;
constexpr std::uint32_t UsbTransferSize = 256;

// Closing.
constexpr int CloseTimeoutMs = 10;
constexpr std::size_t CloseDrainBytes = 1024;
constexpr std::uint32_t ClosePurgeWaitMs = 100;

// Exchanges.
constexpr std::uint32_t SettingsReplyWaitMs = 50;
constexpr std::uint32_t CalibrationReplyWaitMs = 1000;
constexpr std::uint32_t AcknowledgeWaitMs = 200;
constexpr std::uint32_t CommandReplyWaitMs = 200;
constexpr std::size_t AcknowledgeSize = 4;
constexpr std::size_t CommandReplySize = 8;

// Memory read.
constexpr std::uint32_t MemoryReplyWaitMs = 250;
constexpr std::uint32_t MemoryStartWaitMs = 20;
constexpr std::size_t MemoryReplySize = 8;
constexpr std::size_t MemoryLengthAt = 4;
constexpr std::size_t MemoryChunk = 256;
constexpr std::size_t LengthLimit = 0x1000000;
constexpr std::size_t UnknownLengthMaximum = 100;

} // namespace

// Only references are kept, so the cD2xx and cTicks given must outlive this object.
cKVR4xxUsb::cKVR4xxUsb(cD2xx& usb, cTicks& ticks) : usb_(usb), ticks_(ticks) {}

cKVR4xxUsb::~cKVR4xxUsb() {
    Close();
}

// ---- Listing ----

bool cKVR4xxUsb::IsDeviceType(const QString& serialNumber) {
    // Strings of 16 characters or more are rejected before any comparison; the rest must equal a
    // type name exactly, so KVR470X does not match.
    if (serialNumber.size() >= SerialCompareLength)
        return false;
    return std::any_of(std::begin(DeviceTypes), std::end(DeviceTypes),
                       [&](const char* type) { return serialNumber == QLatin1String(type); });
}

int cKVR4xxUsb::BaudOfType(const QString& serialNumber) {
    for (const TypeRate& rate : TypeRates) {
        if (serialNumber.contains(QLatin1String(rate.type)))
            return rate.baud;
    }
    return DefaultBaud;
}

std::optional<int> cKVR4xxUsb::Enumerate(QString* reason) {
    // Cleared first, so a failed listing leaves no devices from an earlier call.
    devices_.clear();
    std::vector<FtDeviceInfo> attached;
    QString why;
    if (!usb_.ListDevices(attached, why)) {
        if (reason)
            *reason = why;
        return std::nullopt;
    }
    for (const FtDeviceInfo& node : attached) {
        // Matching adapters past the 64th are skipped, yet the returned count still includes them
        // and every non-logger FTDI device.
        if (!IsDeviceType(node.serialNumber) || devices_.size() >= std::size_t(MaxDevices))
            continue;
        devices_.push_back(
            {node.serialNumber, node.description, node.flags, node.type, node.id, node.locationId});
    }
    return int(attached.size());
}

// ---- Channel ----

void cKVR4xxUsb::PurgeBoth(cD2xxDevice& device) {
    // Both purges of the vendor's library: the queues, then pending
    // transfers with the queues. Their failures change nothing.
    device.Purge(true, true);
    device.Purge(true, true);
}

bool cKVR4xxUsb::Open(std::uint32_t locationId, int baud) {
    Close();
    openFailure_.clear();
    std::unique_ptr<cD2xxDevice> device = usb_.OpenByLocation(locationId, openFailure_);
    if (!device)
        return false;
    PurgeBoth(*device);
    // The results of the configuration calls below are not checked, so Open fails only when the
    // adapter cannot be opened at all.
    WaitPumping(OpenPurgeWaitMs);
    device->SetDataCharacteristics(DataBits, StopBits, Parity);
    device->SetFlowControlNone();
    device->SetRts(true);
    device->SetBaudRate(baud);
    device->SetTimeouts(ReadTimeoutMs, WriteTimeoutMs);
    // Preset so that a failed GetLatencyTimer leaves 16 ms as the value Close works from.
    savedLatency_ = DefaultLatencyMs;
    device->GetLatencyTimer(savedLatency_);
    device->SetLatencyTimer(FastLatencyMs);
    // If the adapter refuses 256-byte transfers in both directions, only the read size is set;
    // cLibFtdiDevice treats an out size of 0 as leaving the write size alone.
    if (!device->SetUsbParameters(UsbTransferSize, UsbTransferSize))
        device->SetUsbParameters(UsbTransferSize, 0);
    // Stored only after configuration, so IsOpen stays false until the adapter is set up.
    channel_ = std::move(device);
    WaitPumping(OpenSettleWaitMs);
    return true;
}

void cKVR4xxUsb::Close() {
    if (!channel_)
        return;
    // The short time-outs make the drain read below return after about 10 ms instead of Open's
    // 1000 ms, discarding up to 1024 leftover bytes.
    channel_->SetRts(false);
    channel_->SetTimeouts(CloseTimeoutMs, CloseTimeoutMs);
    std::array<std::uint8_t, CloseDrainBytes> scratch{};
    std::size_t got = 0;
    channel_->Read(scratch.data(), scratch.size(), got);
    PurgeBoth(*channel_);
    WaitPumping(ClosePurgeWaitMs);
    // The adapter gets 2 ms back only if it already had 2 ms when opened; any other saved value is
    // put back as 16 ms.
    channel_->SetLatencyTimer(savedLatency_ == FastLatencyMs ? FastLatencyMs : DefaultLatencyMs);
    channel_.reset();
}

void cKVR4xxUsb::WaitPumping(std::uint32_t ms) {
    ticks_.SleepMs(ms);
}

// ---- EEPROM ----

bool cKVR4xxUsb::ReadEeprom(std::uint32_t locationId) {
    // Cleared before the attempt, so after any failure ProgramEeprom refuses every location.
    eepromLocation_.reset();
    QString reason;
    std::unique_ptr<cD2xxDevice> device = usb_.OpenByLocation(locationId, reason);
    if (!device)
        return false;
    FtEepromData data;
    if (!device->ReadEeprom(data))
        return false;
    eeprom_ = data;
    eepromLocation_ = locationId;
    return true;
}

bool cKVR4xxUsb::ProgramEeprom(std::uint32_t locationId) {
    // With no successful read, eepromLocation_ is empty and compares unequal to every location, so
    // nothing is written.
    if (eepromLocation_ != locationId)
        return false;
    QString reason;
    std::unique_ptr<cD2xxDevice> device = usb_.OpenByLocation(locationId, reason);
    return device && device->ProgramEeprom(eeprom_);
}

// ---- Exchanges ----

void cKVR4xxUsb::WriteFrame(std::uint8_t start, std::uint8_t command, std::uint8_t parameter,
                            std::uint8_t end) {
    if (!channel_)
        return;
    const std::uint8_t frame[kvr4xx::FrameSize] = {start, command, parameter, end};
    std::size_t written = 0;
    channel_->Write(frame, sizeof frame, written);
}

void cKVR4xxUsb::WriteBlock(const Block& block) {
    if (!channel_)
        return;
    std::size_t written = 0;
    channel_->Write(block.data(), block.size(), written);
}

// One read with the channel's read time-out.
std::size_t cKVR4xxUsb::ReadReply(std::uint8_t* data, std::size_t count) {
    if (!channel_)
        return 0;
    std::size_t got = 0;
    channel_->Read(data, count, got);
    return got;
}

std::size_t cKVR4xxUsb::ReadBlock(std::uint8_t command, std::uint32_t waitMs, Block& block,
                                  const kvr4xx::SwappedFields& fields) {
    WriteFrame(kvr4xx::ReadFrameStart, command, 0, kvr4xx::ReadFrameEnd);
    WaitPumping(waitMs);
    Block reply{};
    const std::size_t got = ReadReply(reply.data(), reply.size());
    // A short reply changes only the bytes it brought; a field that did not
    // come whole keeps the caller's byte order as it was.
    Block received = block;
    // Example: a 10-byte reply overwrites bytes 0 to 9 of the copy while the rest keep the
    // caller's values, and SwapFields gets 10 so it converts only fields inside those bytes.
    std::copy_n(reply.begin(), got, received.begin());
    kvr4xx::SwapFields(received, fields, got);
    block = received;
    return got;
}

std::size_t cKVR4xxUsb::WriteBlockFrame(Block block, const std::uint8_t header[4],
                                        const kvr4xx::SwappedFields& fields) {
    // The block is a by-value copy: the header replaces its first four bytes and the swap to
    // big-endian happens on this copy only.
    std::copy_n(header, kvr4xx::FrameSize, block.begin());
    kvr4xx::SwapFields(block, fields);
    WriteBlock(block);
    WaitPumping(AcknowledgeWaitMs);
    std::array<std::uint8_t, AcknowledgeSize> acknowledge{};
    // The acknowledge bytes are discarded; only how many arrived within the read time-out is
    // returned.
    return ReadReply(acknowledge.data(), acknowledge.size());
}

std::size_t cKVR4xxUsb::ReadSettings(Block& block) {
    return ReadBlock(kvr4xx::SettingsCommand, SettingsReplyWaitMs, block, kvr4xx::SettingsFields());
}

std::size_t cKVR4xxUsb::WriteSettings(const Block& block) {
    const std::uint8_t header[] = {kvr4xx::WriteFrameStart, kvr4xx::SettingsCommand, 0,
                                   kvr4xx::WriteFrameEnd};
    return WriteBlockFrame(block, header, kvr4xx::SettingsFields());
}

std::size_t cKVR4xxUsb::ReadCalibration(Block& block) {
    return ReadBlock(kvr4xx::CalibrationCommand, CalibrationReplyWaitMs, block,
                     kvr4xx::CalibrationFields());
}

std::size_t cKVR4xxUsb::WriteCalibration(const Block& block) {
    const std::uint8_t header[] = {kvr4xx::WriteFrameStart, kvr4xx::CalibrationCommand, 0,
                                   kvr4xx::WriteFrameEnd};
    return WriteBlockFrame(block, header, kvr4xx::CalibrationFields());
}

std::size_t cKVR4xxUsb::WriteServiceBlock(const Block& block) {
    const std::uint8_t header[] = {kvr4xx::ReadFrameStart, kvr4xx::ServiceCommand, 0,
                                   kvr4xx::ReadFrameEnd};
    return WriteBlockFrame(block, header, kvr4xx::ServiceFields());
}

std::size_t cKVR4xxUsb::SendCommand(std::uint8_t command) {
    // Only Command14 carries a parameter; every other command sends 0 in that byte.
    const std::uint8_t parameter = command == kvr4xx::Command14 ? kvr4xx::Command14Parameter : 0;
    WriteFrame(kvr4xx::ReadFrameStart, command, parameter, kvr4xx::ReadFrameEnd);
    WaitPumping(CommandReplyWaitMs);
    std::array<std::uint8_t, CommandReplySize> reply{};
    return ReadReply(reply.data(), reply.size());
}

// ---- Memory ----

// Sends the memory request and reads its reply, which announces the length.
std::size_t cKVR4xxUsb::MemoryProgressMaximum() {
    WriteFrame(kvr4xx::ReadFrameStart, kvr4xx::MemoryCommand, kvr4xx::MemoryParameter,
               kvr4xx::ReadFrameEnd);
    WaitPumping(MemoryReplyWaitMs);
    std::array<std::uint8_t, MemoryReplySize> reply{};
    // If fewer than 8 bytes arrive, the rest of reply stays zero, so the length read below becomes
    // 0 and the fallback applies.
    ReadReply(reply.data(), reply.size());
    WaitPumping(MemoryStartWaitMs);
    const std::uint32_t announced = be::Load<std::uint32_t>(reply.data() + MemoryLengthAt);
    // Length is big-endian in bytes 4 to 7, so 00 01 00 00 gives 65536; zero or anything from
    // 0x1000000 upward is treated as unknown and progress is scaled to 100.
    return announced > 0 && announced < LengthLimit ? announced : UnknownLengthMaximum;
}

std::size_t cKVR4xxUsb::ReadMemory(std::uint8_t* buffer, std::size_t capacity,
                                   const Progress& progress) {
    // Checked before MemoryProgressMaximum because that call already sends the memory request.
    if (!channel_)
        return 0;
    const std::size_t maximum = MemoryProgressMaximum();
    std::size_t total = 0;
    while (total < capacity) {
        // Progress is reported only when total sits on a 256-byte boundary, so after a short read
        // it is skipped until a later read lands on one. A false return ends the read without the
        // final report.
        if (total % MemoryChunk == 0 && progress && !progress(std::min(total, maximum), maximum))
            return total;
        std::size_t got = 0;
        // Each read asks for at most 256 bytes and never past capacity; a failed read, or one that
        // brings nothing within the read time-out, ends the loop.
        if (!channel_->Read(buffer + total, std::min(MemoryChunk, capacity - total), got) ||
            got == 0)
            break;
        total += got;
    }
    if (progress)
        progress(maximum, maximum);
    return total;
}
