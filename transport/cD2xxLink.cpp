/*
 * Adapts an open FTDI adapter to the byte-link calls by forwarding each call to the device;
 * configuring stops at the first setting the device refuses.
 */
#include "transport/cD2xxLink.h"

#include "transport/cD2xx.h"

cD2xxLink::cD2xxLink(std::unique_ptr<cD2xxDevice> device) : device_(std::move(device)) {}

cD2xxLink::~cD2xxLink() = default;

bool cD2xxLink::Configure(const SerialMode& mode) {
    return device_->SetBaudRate(mode.baud) &&
           device_->SetDataCharacteristics(mode.dataBits, mode.stopBits, mode.parity) &&
           device_->SetFlowControlNone();
}

void cD2xxLink::Purge() {
    device_->Purge(true, true); // a failed purge changes nothing for the caller
}

std::size_t cD2xxLink::Write(const std::uint8_t* data, std::size_t count, int timeoutMs) {
    device_->SetTimeouts(0, timeoutMs);
    std::size_t written = 0;
    // A failed write reports zero bytes, whatever count the device may have left in written.
    return device_->Write(data, count, written) ? written : 0;
}

std::size_t cD2xxLink::Read(std::uint8_t* data, std::size_t count, int intervalMs, int totalMs) {
    return device_->ReadWithGaps(data, count, intervalMs, totalMs);
}
