#include "transport/cLibFtdiDevice.h"

#include "transport/FtdiEeprom.h"

#include <ftdi.h>
#include <libusb.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Longest a single poll may wait for the adapter: above the largest latency
// timer (255 ms), after which the adapter always answers, if only with its
// status bytes.
constexpr int PollTimeoutMs = 300;
// USB transfer sizes the adapters accept.
constexpr std::uint32_t UsbSizeStep = 64;
constexpr std::uint32_t UsbSizeMax = 65536;
// Largest EEPROM image of the chips.
constexpr int MaxEepromSize = 256;

bool ElapsedAtLeast(Clock::time_point since, int ms) {
    return Clock::now() - since >= std::chrono::milliseconds(ms);
}

bool LineProperties(int dataBits, int stopBits, char parity, ftdi_bits_type& bits,
                    ftdi_stopbits_type& stop, ftdi_parity_type& parityType) {
    if (dataBits != 7 && dataBits != 8)
        return false;
    bits = dataBits == 7 ? BITS_7 : BITS_8;
    if (stopBits != 1 && stopBits != 2)
        return false;
    stop = stopBits == 1 ? STOP_BIT_1 : STOP_BIT_2;
    switch (parity) {
    case 'N':
        parityType = NONE;
        return true;
    case 'O':
        parityType = ODD;
        return true;
    case 'E':
        parityType = EVEN;
        return true;
    default:
        return false;
    }
}

} // namespace

cLibFtdiDevice::cLibFtdiDevice(ftdi_context* context) : context_(context) {
    context_->usb_read_timeout = PollTimeoutMs;
}

cLibFtdiDevice::~cLibFtdiDevice() {
    ftdi_usb_close(context_);
    ftdi_free(context_);
}

bool cLibFtdiDevice::SetBaudRate(int baud) {
    // libftdi refuses a rate the chip cannot make within a few percent.
    return baud > 0 && ftdi_set_baudrate(context_, baud) == 0;
}

bool cLibFtdiDevice::SetDataCharacteristics(int dataBits, int stopBits, char parity) {
    ftdi_bits_type bits = BITS_8;
    ftdi_stopbits_type stop = STOP_BIT_1;
    ftdi_parity_type parityType = NONE;
    return LineProperties(dataBits, stopBits, parity, bits, stop, parityType) &&
           ftdi_set_line_property(context_, bits, stop, parityType) == 0;
}

bool cLibFtdiDevice::SetFlowControlNone() {
    return ftdi_setflowctrl(context_, SIO_DISABLE_FLOW_CTRL) == 0;
}

bool cLibFtdiDevice::SetRts(bool raised) {
    return ftdi_setrts(context_, raised ? 1 : 0) == 0;
}

bool cLibFtdiDevice::Purge(bool receive, bool transmit) {
    bool ok = true;
    if (receive)
        ok = ftdi_tciflush(context_) == 0 && ok;
    if (transmit)
        ok = ftdi_tcoflush(context_) == 0 && ok;
    return ok;
}

bool cLibFtdiDevice::SetTimeouts(int readMs, int writeMs) {
    readTimeoutMs_ = readMs > 0 ? readMs : 0;
    if (writeMs > 0)
        context_->usb_write_timeout = writeMs;
    return true;
}

bool cLibFtdiDevice::GetLatencyTimer(std::uint8_t& ms) {
    unsigned char value = 0;
    if (ftdi_get_latency_timer(context_, &value) != 0)
        return false;
    ms = value;
    return true;
}

bool cLibFtdiDevice::SetLatencyTimer(std::uint8_t ms) {
    return ms > 0 && ftdi_set_latency_timer(context_, ms) == 0;
}

bool cLibFtdiDevice::SetUsbParameters(std::uint32_t inSize, std::uint32_t outSize) {
    if (inSize < UsbSizeStep || inSize > UsbSizeMax || inSize % UsbSizeStep != 0)
        return false;
    if (outSize > UsbSizeMax)
        return false;
    if (ftdi_read_data_set_chunksize(context_, inSize) != 0)
        return false;
    return outSize == 0 || ftdi_write_data_set_chunksize(context_, outSize) == 0;
}

int cLibFtdiDevice::Poll(std::uint8_t* data, std::size_t count) {
    const int result = ftdi_read_data(context_, data, int(count));
    return result == LIBUSB_ERROR_TIMEOUT ? 0 : result;
}

bool cLibFtdiDevice::Read(std::uint8_t* data, std::size_t count, std::size_t& got) {
    got = 0;
    const auto start = Clock::now();
    while (got < count) {
        const int result = Poll(data + got, count - got);
        if (result < 0)
            return false;
        got += std::size_t(result);
        if (got < count && ElapsedAtLeast(start, readTimeoutMs_))
            break;
    }
    return true;
}

// The adapter hands over bytes in USB packets, so a gap is seen between
// packets: a poll that brings nothing after more than intervalMs ends it.
std::size_t cLibFtdiDevice::ReadWithGaps(std::uint8_t* data, std::size_t count, int intervalMs,
                                         int totalMs) {
    const auto start = Clock::now();
    auto lastByte = start;
    std::size_t got = 0;
    while (got < count) {
        const int result = Poll(data + got, count - got);
        if (result < 0)
            break;
        if (result > 0) {
            got += std::size_t(result);
            lastByte = Clock::now();
        } else if (got > 0 && ElapsedAtLeast(lastByte, intervalMs)) {
            break;
        }
        if (ElapsedAtLeast(start, totalMs))
            break;
    }
    return got;
}

bool cLibFtdiDevice::Write(const std::uint8_t* data, std::size_t count, std::size_t& written) {
    written = 0;
    const int result = ftdi_write_data(context_, data, int(count));
    if (result < 0)
        return false;
    written = std::size_t(result);
    return true;
}

bool cLibFtdiDevice::ReadImage(std::vector<std::uint8_t>& image, bool& ftx) {
    int size = 0;
    if (ftdi_read_eeprom(context_) != 0 || ftdi_get_eeprom_value(context_, CHIP_SIZE, &size) != 0 ||
        !ftdieeprom::ValidSize(std::size_t(size)))
        return false;
    image.assign(MaxEepromSize, 0);
    if (ftdi_get_eeprom_buf(context_, image.data(), MaxEepromSize) != 0)
        return false;
    image.resize(std::size_t(size));
    ftx = context_->type == TYPE_230X;
    return ftdieeprom::ChecksumValid(image, ftx);
}

bool cLibFtdiDevice::ReadEeprom(FtEepromData& data) {
    std::vector<std::uint8_t> image;
    bool ftx = false;
    if (!ReadImage(image, ftx))
        return false;
    const std::optional<ftdieeprom::Strings> strings = ftdieeprom::ReadStrings(image);
    if (!strings)
        return false;
    data.manufacturer = strings->manufacturer;
    data.manufacturerId.clear();
    data.description = strings->description;
    data.serialNumber = strings->serialNumber;
    data.image = image;
    return true;
}

// libftdi writes an image only after it built one itself, and its builder
// makes the whole image anew from the fields it knows (bytes it does not
// know are lost). So it builds one to allow the write, and our own image,
// the one read with only the strings replaced, is what gets written.
bool cLibFtdiDevice::ProgramEeprom(const FtEepromData& data) {
    std::vector<std::uint8_t> current;
    bool ftx = false;
    if (!ReadImage(current, ftx) || (!data.image.empty() && data.image != current))
        return false;
    const auto image = ftdieeprom::WithStrings(
        current, {data.manufacturer, data.description, data.serialNumber}, ftx);
    if (!image)
        return false;
    if (*image == current)
        return true;
    // Writing resets the adapter and sets its latency timer: keep the user's.
    std::uint8_t latency = 0;
    const bool latencyKnown = GetLatencyTimer(latency);
    const bool written = ftdi_eeprom_decode(context_, 0) == 0 && ftdi_eeprom_build(context_) >= 0 &&
                         ftdi_set_eeprom_buf(context_, image->data(), int(image->size())) == 0 &&
                         ftdi_write_eeprom(context_) == 0;
    if (latencyKnown)
        SetLatencyTimer(latency);
    std::vector<std::uint8_t> check;
    return written && ReadImage(check, ftx) && check == *image;
}
