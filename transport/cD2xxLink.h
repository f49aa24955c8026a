// An FTDI adapter in its serial emulation, seen as a byte link.
#pragma once

#include "transport/cByteLink.h"

#include <memory>

class cD2xxDevice;

class cD2xxLink final : public cByteLink {
public:
    explicit cD2xxLink(std::unique_ptr<cD2xxDevice> device);
    ~cD2xxLink() override;

    bool Configure(const SerialMode& mode) override;
    void Purge() override;
    std::size_t Write(const std::uint8_t* data, std::size_t count, int timeoutMs) override;
    std::size_t Read(std::uint8_t* data, std::size_t count, int intervalMs, int totalMs) override;

private:
    std::unique_ptr<cD2xxDevice> device_;
};
