/*
 * Lists and opens FTDI-vendor USB devices through libusb and libftdi behind the cD2xx interface.
 * The libusb context made in the constructor is checked by Ready before any bus access, so a
 * failed init turns every call into an error reason. Listing gives each adapter a location id
 * built from its bus and hub ports and keeps those ids in lastListing_ in list order, which Open
 * uses to turn an index into a location. OpenByLocation walks a fresh device list, opens the
 * matching device with its own libftdi context and hands that context to a cLibFtdiDevice, or
 * turns the failure code into a readable reason.
 */
#include "transport/cLibFtdiD2xx.h"

#include "transport/cLibFtdiDevice.h"

#include <ftdi.h>
#include <libusb.h>

#include <array>

namespace {

// Deepest hub chain USB allows, and the levels a location id holds.
constexpr int MaxPortDepth = 7;
// Six levels of 4 bits fill exactly the 24 bits below the bus byte: level 0 shifts by 20 and level
// 5 by 0.
constexpr int LocationLevels = 6;
constexpr int BusShift = 24;
constexpr int PortBits = 4;

// String buffers as large as the vendor's device list entries, plus the end.
constexpr int SerialBufferSize = 17;
constexpr int DescriptionBufferSize = 65;
constexpr int ManufacturerBufferSize = 65;

// Results of ftdi_usb_open_dev that say why the adapter could not be taken.
constexpr int OpenFailedLibusbOpen = -4;
constexpr int OpenFailedClaim = -5;
constexpr int OpenFailedDetachPermission = -8;

const QString UdevHint = QStringLiteral(
    "; install the udev rule 70-revode-loggers.rules (cmake --install does it), then plug the "
    "adapter in again");

// The vendor library's chip types.
enum : std::uint32_t {
    ChipBm = 0,
    ChipAm = 1,
    ChipUnknown = 3,
    Chip2232C = 4,
    Chip232R = 5,
    Chip2232H = 6,
    Chip4232H = 7,
    Chip232H = 8,
    ChipXSeries = 9,
};

QString UsbError(int code) {
    return QString::fromUtf8(libusb_strerror(code));
}

// The libusb device list, freed when it goes out of scope.
class DeviceList {
public:
    // count_ is the number of devices, or a negative libusb error that ListDevices reports.
    // Pointers from At are valid only while this object lives, because the destructor frees the
    // list and drops its device references.
    explicit DeviceList(libusb_context* usb) { count_ = libusb_get_device_list(usb, &list_); }
    ~DeviceList() {
        if (list_)
            libusb_free_device_list(list_, 1);
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    ssize_t Count() const { return count_; }
    libusb_device* At(ssize_t i) const { return list_[i]; }

private:
    libusb_device** list_ = nullptr;
    ssize_t count_ = 0;
};

// Fills descriptor as a side effect; ListDevices then reads the product id, release and
// serial-string index from it. Any product id of vendor 0x0403 passes.
bool IsFtdi(libusb_device* device, libusb_device_descriptor& descriptor) {
    return libusb_get_device_descriptor(device, &descriptor) == 0 &&
           descriptor.idVendor == cLibFtdiD2xx::FtdiVendorId;
}

// Serial number and description from the string descriptors; left empty
// when the adapter cannot be asked (no permission, held by another program).
void ReadStrings(libusb_device* device, FtDeviceInfo& info) {
    // A throwaway libftdi context per device, freed on every path once created; if the strings
    // cannot be read, the info strings stay empty.
    ftdi_context* context = ftdi_new();
    if (!context)
        return;
    std::array<char, ManufacturerBufferSize> manufacturer{};
    std::array<char, DescriptionBufferSize> description{};
    std::array<char, SerialBufferSize> serial{};
    if (ftdi_usb_get_strings(context, device, manufacturer.data(), int(manufacturer.size()),
                             description.data(), int(description.size()), serial.data(),
                             int(serial.size())) == 0) {
        info.description = QString::fromLatin1(description.data());
        info.serialNumber = QString::fromLatin1(serial.data());
    }
    ftdi_free(context);
}

// Why libusb could not open the device, asked again after libftdi failed.
QString OpenFailure(libusb_device* device) {
    libusb_device_handle* handle = nullptr;
    // The direct open succeeded although libftdi's did not, so the handle is closed at once and
    // only a general message is given.
    const int result = libusb_open(device, &handle);
    if (result == 0) {
        libusb_close(handle);
        return QStringLiteral("the FTDI adapter could not be opened");
    }
    switch (result) {
    case LIBUSB_ERROR_ACCESS:
        return QStringLiteral("permission denied on the FTDI adapter") + UdevHint;
    case LIBUSB_ERROR_NO_DEVICE:
        return QStringLiteral("the FTDI adapter was unplugged");
    case LIBUSB_ERROR_BUSY:
        return QStringLiteral("the FTDI adapter is busy: another program holds it");
    default:
        return QStringLiteral("the FTDI adapter could not be opened: %1").arg(UsbError(result));
    }
}

QString OpenFailure(int result, libusb_device* device, ftdi_context* context) {
    switch (result) {
    case OpenFailedLibusbOpen:
        return OpenFailure(device);
    case OpenFailedDetachPermission:
        return QStringLiteral("permission denied: the kernel's serial driver (ftdi_sio) holds "
                              "the FTDI adapter and could not be detached") +
               UdevHint;
    case OpenFailedClaim:
        return QStringLiteral("the FTDI adapter is busy: another program holds it, or the "
                              "kernel's serial driver (ftdi_sio) could not be detached from it");
    default:
        return QStringLiteral("the FTDI adapter could not be set up: %1")
            .arg(QString::fromUtf8(ftdi_get_error_string(context)));
    }
}

} // namespace

cLibFtdiD2xx::cLibFtdiD2xx() {
    // On failure the pointer is nulled and the code kept, so Ready can report why and the
    // destructor skips libusb_exit.
    initError_ = libusb_init(&usb_);
    if (initError_ != 0)
        usb_ = nullptr;
}

cLibFtdiD2xx::~cLibFtdiD2xx() {
    if (usb_)
        libusb_exit(usb_);
}

std::uint32_t cLibFtdiD2xx::LocationId(std::uint8_t bus, const std::uint8_t* ports, int depth) {
    // Example: bus 1 with ports {2, 3} and depth 2 gives 0x01000000 | 0x200000 | 0x30000 =
    // 0x01230000; a port of 17 is masked to 1.
    std::uint32_t location = std::uint32_t(bus) << BusShift;
    for (int level = 0; level < depth && level < LocationLevels; ++level) {
        const int shift = BusShift - PortBits * (level + 1);
        location |= std::uint32_t(ports[level] & 0x0F) << shift;
    }
    return location;
}

std::uint32_t cLibFtdiD2xx::ChipType(std::uint16_t release, bool hasSerialNumber) {
    switch (release) {
    case 0x0200:
        // Release 0x0200 counts as BM when the device has a serial-number string and as AM
        // otherwise; releases not listed give ChipUnknown.
        return hasSerialNumber ? ChipBm : ChipAm;
    case 0x0400:
        return ChipBm;
    case 0x0500:
        return Chip2232C;
    case 0x0600:
        return Chip232R;
    case 0x0700:
        return Chip2232H;
    case 0x0800:
        return Chip4232H;
    case 0x0900:
        return Chip232H;
    case 0x1000:
        return ChipXSeries;
    default:
        return ChipUnknown;
    }
}

bool cLibFtdiD2xx::Ready(QString& reason) const {
    if (usb_)
        return true;
    reason = QStringLiteral("USB cannot be reached: %1").arg(UsbError(initError_));
    return false;
}

std::uint32_t cLibFtdiD2xx::LocationOf(libusb_device* device) const {
    std::array<std::uint8_t, MaxPortDepth> ports{};
    // A negative result is treated as depth 0, so the id then holds only the bus number.
    const int depth = libusb_get_port_numbers(device, ports.data(), int(ports.size()));
    return LocationId(libusb_get_bus_number(device), ports.data(), depth > 0 ? depth : 0);
}

bool cLibFtdiD2xx::ListDevices(std::vector<FtDeviceInfo>& devices, QString& reason) {
    // Both lists are cleared first, so after a failure Open by index finds no entry.
    devices.clear();
    lastListing_.clear();
    if (!Ready(reason))
        return false;
    const DeviceList list(usb_);
    if (list.Count() < 0) {
        reason =
            QStringLiteral("the USB devices cannot be listed: %1").arg(UsbError(int(list.Count())));
        return false;
    }
    for (ssize_t i = 0; i < list.Count(); ++i) {
        libusb_device* device = list.At(i);
        libusb_device_descriptor descriptor{};
        if (!IsFtdi(device, descriptor))
            continue;
        FtDeviceInfo info;
        // Vendor in the high 16 bits and product in the low 16: 0403:CA80 gives 0x0403CA80.
        info.id = std::uint32_t(descriptor.idVendor) << 16 | descriptor.idProduct;
        info.type = ChipType(descriptor.bcdDevice, descriptor.iSerialNumber != 0);
        info.locationId = LocationOf(device);
        if (libusb_get_device_speed(device) >= LIBUSB_SPEED_HIGH)
            info.flags |= FlagHighSpeed;
        ReadStrings(device, info);
        devices.push_back(info);
        // Kept in the same order as devices, so entry i of the returned list is the location
        // Open(i) uses.
        lastListing_.push_back(info.locationId);
    }
    return true;
}

std::unique_ptr<cD2xxDevice> cLibFtdiD2xx::Open(int index, QString& reason) {
    if (index < 0 || std::size_t(index) >= lastListing_.size()) {
        reason = QStringLiteral("no FTDI adapter at list index %1").arg(index);
        return nullptr;
    }
    // The bus is walked again by location, so an adapter moved to another socket since the listing
    // is not found.
    return OpenByLocation(lastListing_[std::size_t(index)], reason);
}

std::unique_ptr<cD2xxDevice> cLibFtdiD2xx::OpenByLocation(std::uint32_t locationId,
                                                          QString& reason) {
    if (!Ready(reason))
        return nullptr;
    const DeviceList list(usb_);
    // A fresh list on every open; the first FTDI device whose location matches is the one taken.
    for (ssize_t i = 0; i < list.Count(); ++i) {
        libusb_device* device = list.At(i);
        libusb_device_descriptor descriptor{};
        if (!IsFtdi(device, descriptor) || LocationOf(device) != locationId)
            continue;
        ftdi_context* context = ftdi_new();
        if (!context) {
            reason = QStringLiteral("the FTDI library could not be started");
            return nullptr;
        }
        // The kernel's driver gives the adapter back when we close it.
        context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
        const int result = ftdi_usb_open_dev(context, device);
        if (result == 0)
            return std::make_unique<cLibFtdiDevice>(context);
        // Built before ftdi_free because the default case reads libftdi's error text from the
        // context.
        reason = OpenFailure(result, device, context);
        ftdi_free(context);
        return nullptr;
    }
    // Also reached when the device list cannot be read, since a negative count skips the loop.
    reason = QStringLiteral("no FTDI adapter found at location %1").arg(FtHex(locationId));
    return nullptr;
}
