#include "transport/cSerial.h"

#include "transport/cByteLink.h"
#include "transport/cD2xx.h"
#include "transport/cD2xxLink.h"
#include "transport/cPortOpener.h"
#include "transport/cTicks.h"

#include <vector>

namespace {

constexpr int SerialNumberLength = 16;
constexpr std::uint8_t CarriageReturn = 13;

// The adapter a logger page opens: the first whose identifier matches, or
// whose serial number is exactly the logger adapter's.
int FindLoggerAdapter(const std::vector<FtDeviceInfo>& devices, std::uint32_t deviceId) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const FtDeviceInfo& device = devices[i];
        if (device.id == deviceId || device.serialNumber.left(SerialNumberLength) ==
                                         QLatin1String(cSerial::LoggerAdapterSerial))
            return int(i);
    }
    return -1;
}

int TotalTimeoutMs(std::size_t count) {
    return cSerial::ReadTotalConstantMs + cSerial::ReadTotalPerByteMs * int(count);
}

} // namespace

cSerial::cSerial(cTicks& ticks, cPortOpener& comPorts, cD2xx& usb)
    : ticks_(ticks), comPorts_(comPorts), usb_(usb) {}

cSerial::~cSerial() {
    Close();
}

bool cSerial::Open(const QString& portName, const QString& mode, std::uint32_t deviceId) {
    openFailure_.clear();
    link_.reset();
    const bool opened =
        portName == QLatin1String("USB") ? OpenUsb(mode, deviceId) : OpenCom(portName, mode);
    if (!opened)
        link_.reset(); // a port that could not be configured is not left open
    return opened;
}

bool cSerial::OpenUsb(const QString& mode, std::uint32_t deviceId) {
    isUsb_ = true;
    std::vector<FtDeviceInfo> devices;
    if (!usb_.ListDevices(devices, openFailure_))
        return false;
    const int index = FindLoggerAdapter(devices, deviceId);
    if (index < 0) {
        openFailure_ = QStringLiteral("no FTDI adapter of a logger found");
        return false;
    }
    std::unique_ptr<cD2xxDevice> device = usb_.Open(index, openFailure_);
    if (!device || !TakeMode(mode))
        return false;
    mode_.baud = UsbStartBaud; // the adapter starts slow whatever the mode says
    link_ = std::make_unique<cD2xxLink>(std::move(device));
    if (!link_->Configure(mode_)) {
        openFailure_ = QStringLiteral("the adapter refused the line settings");
        return false;
    }
    return true;
}

// The line settings of a mode string; false (with the reason) when the
// string is not understood.
bool cSerial::TakeMode(const QString& mode) {
    const std::optional<SerialMode> parsed = SerialMode::Parse(mode);
    if (!parsed) {
        openFailure_ = QStringLiteral("the line settings \"%1\" are not understood").arg(mode);
        return false;
    }
    mode_ = *parsed;
    return true;
}

bool cSerial::OpenCom(const QString& portName, const QString& mode) {
    isUsb_ = false;
    link_ = comPorts_.Open(portName, openFailure_);
    if (!link_ || !TakeMode(mode))
        return false;
    if (!link_->Configure(mode_)) {
        // The rate or the data format: the mode string names both.
        openFailure_ = QStringLiteral("the port refused the line settings \"%1\"").arg(mode);
        return false;
    }
    return true;
}

int cSerial::Close() {
    if (!link_)
        return -1;
    link_.reset();
    return 0;
}

bool cSerial::IsOpen() const {
    return link_ != nullptr;
}

void cSerial::Purge() {
    if (link_)
        link_->Purge();
}

bool cSerial::Write(const void* data, std::size_t count) {
    if (!link_)
        return false;
    return link_->Write(static_cast<const std::uint8_t*>(data), count, WriteTimeoutMs) == count;
}

std::size_t cSerial::Read(void* buffer, std::size_t max, int attempts, int timeoutMs,
                          bool stopAtCr) {
    if (!link_ || attempts <= 0 || timeoutMs < 0)
        return 0; // a deadline in the past reads nothing

    auto* bytes = static_cast<std::uint8_t*>(buffer);
    return timeoutMs == 0 ? ReadBlocks(bytes, max, attempts)
                          : ReadUntilDeadline(bytes, max, timeoutMs, stopAtCr);
}

// Each call reads into the start of the buffer; the first call that brings a
// byte ends the loop.
std::size_t cSerial::ReadBlocks(std::uint8_t* buffer, std::size_t max, int attempts) {
    std::size_t got = 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        got = link_->Read(buffer, max, ReadIntervalMs, TotalTimeoutMs(max));
        if (got > 0)
            break;
    }
    return got;
}

// One byte per call, appended, until the buffer is full, a carriage return
// arrived (with stopAtCr) or the deadline passed.
std::size_t cSerial::ReadUntilDeadline(std::uint8_t* buffer, std::size_t max, int timeoutMs,
                                       bool stopAtCr) {
    const std::uint64_t deadline = ticks_.NowMs() + std::uint64_t(timeoutMs);
    std::size_t stored = 0;
    while (stored < max && ticks_.NowMs() < deadline) {
        std::uint8_t byte = 0;
        if (link_->Read(&byte, 1, ReadIntervalMs, TotalTimeoutMs(1)) != 1)
            continue;
        buffer[stored++] = byte;
        if (stopAtCr && byte == CarriageReturn) {
            if (stored < max)
                buffer[stored] = 0;
            break;
        }
    }
    return stored;
}

bool cSerial::SetBaudRate(int baud) {
    if (!link_)
        return false;
    SerialMode mode = mode_;
    mode.baud = baud;
    if (!link_->Configure(mode))
        return false;
    mode_ = mode;
    return true;
}

void cSerial::Delay(std::uint32_t ms) {
    ticks_.SleepMs(ms);
}
