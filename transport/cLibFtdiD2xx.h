// The FTDI adapters on the computer's USB buses, reached through libftdi1 on
// libusb-1.0 (the kernel's serial driver knows only some of the chips' ids:
// the loggers' 0403:CA80 it does not take). Lists every device of the FTDI
// vendor whatever its product id; opens one by list index or location id.
//
// Access needs write permission on the USB device node: the udev rule
// 70-revode-loggers.rules gives it to the logged-in user.
#pragma once

#include "transport/cD2xx.h"

struct libusb_context;
struct libusb_device;

class cLibFtdiD2xx final : public cD2xx {
public:
    static constexpr std::uint16_t FtdiVendorId = 0x0403;
    // Device-list flag of a high-speed adapter.
    static constexpr std::uint32_t FlagHighSpeed = 2;

    cLibFtdiD2xx();
    ~cLibFtdiD2xx() override;

    cLibFtdiD2xx(const cLibFtdiD2xx&) = delete;
    cLibFtdiD2xx& operator=(const cLibFtdiD2xx&) = delete;

    bool ListDevices(std::vector<FtDeviceInfo>& devices, QString& reason) override;
    std::unique_ptr<cD2xxDevice> Open(int index, QString& reason) override;
    std::unique_ptr<cD2xxDevice> OpenByLocation(std::uint32_t locationId, QString& reason) override;

    // A location id that stays the same while the adapter stays in the same
    // socket: the bus number in the top 8 bits, then the port of each hub
    // from the root down, 4 bits each (six levels; ports above 15 and deeper
    // levels are cut off).
    static std::uint32_t LocationId(std::uint8_t bus, const std::uint8_t* ports, int depth);
    // The vendor library's chip type for a device release number.
    static std::uint32_t ChipType(std::uint16_t release, bool hasSerialNumber);

private:
    bool Ready(QString& reason) const;
    std::uint32_t LocationOf(libusb_device* device) const;

    libusb_context* usb_ = nullptr;
    int initError_ = 0;
    std::vector<std::uint32_t> lastListing_;
};
