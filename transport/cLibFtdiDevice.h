// One open FTDI adapter through libftdi1. Reads poll the adapter (each poll
// returns after the adapter's latency timer at the latest) and measure their
// time-outs on the system's monotonic clock.
#pragma once

#include "transport/cD2xx.h"

struct ftdi_context;

class cLibFtdiDevice final : public cD2xxDevice {
public:
    // Takes over an opened context; closes and frees it when destroyed.
    explicit cLibFtdiDevice(ftdi_context* context);
    ~cLibFtdiDevice() override;

    cLibFtdiDevice(const cLibFtdiDevice&) = delete;
    cLibFtdiDevice& operator=(const cLibFtdiDevice&) = delete;

    bool SetBaudRate(int baud) override;
    bool SetDataCharacteristics(int dataBits, int stopBits, char parity) override;
    bool SetFlowControlNone() override;
    bool SetRts(bool raised) override;
    bool Purge(bool receive, bool transmit) override;
    bool SetTimeouts(int readMs, int writeMs) override;
    bool GetLatencyTimer(std::uint8_t& ms) override;
    bool SetLatencyTimer(std::uint8_t ms) override;
    // inSize: a multiple of 64 from 64 to 65536; outSize 0 keeps the
    // current transmit size.
    bool SetUsbParameters(std::uint32_t inSize, std::uint32_t outSize) override;
    bool Read(std::uint8_t* data, std::size_t count, std::size_t& got) override;
    std::size_t ReadWithGaps(std::uint8_t* data, std::size_t count, int intervalMs,
                             int totalMs) override;
    bool Write(const std::uint8_t* data, std::size_t count, std::size_t& written) override;
    // The strings of the image; the manufacturer id stays empty (the chips
    // keep no such string: it is the letter prefix of generated serial
    // numbers in the vendor's tools).
    bool ReadEeprom(FtEepromData& data) override;
    // Writes the image read from the adapter with only the three strings
    // replaced, then reads it back to check. False, and nothing written,
    // when data.image is given and differs from the adapter's image (another
    // adapter, or changed since), or when the strings do not fit.
    bool ProgramEeprom(const FtEepromData& data) override;

private:
    // One poll: the bytes the adapter has (0 when it has none); negative
    // when the adapter is gone.
    int Poll(std::uint8_t* data, std::size_t count);
    bool ReadImage(std::vector<std::uint8_t>& image, bool& ftx);

    ftdi_context* context_;
    int readTimeoutMs_ = 0;
};
