/*
 * Simulates a KVR4XX logger on its binary frame protocol behind an FTDI chip. Adapter describes
 * the logger to the simulated USB bus with an EEPROM image. Receive accepts bytes only at the rate
 * LineBaud picks from the logger type, and HandleFrame cuts the input into four-byte ask frames or
 * full-block frames. Written blocks are applied to state_ and answers are queued through Reply. A
 * memory read-out is not queued: StartMemory opens a window over state_.memory and Take streams it
 * after any queued replies. One mutex guards the public entry points.
 */
#include "sim/kvr4xx/cKVR4xxSimulator.h"

#include "sim/ByteQueue.h"

#include "common/base/ByteOrder.h"
#include "transport/FtdiEeprom.h"

#include <algorithm>
#include <cstring>

namespace {

// Frames: AA command parameter 55 asks, FE command 00 EF writes a block.
constexpr std::uint8_t AskStart = 0xAA;
constexpr std::uint8_t AskEnd = 0x55;
constexpr std::uint8_t WriteStart = 0xFE;
constexpr std::uint8_t WriteEnd = 0xEF;
constexpr qsizetype HeaderSize = 4;
constexpr qsizetype Block = qsizetype(cKVR4xxSimulator::BlockSize);
constexpr qsizetype AcknowledgeSize = 4;
constexpr qsizetype CommandReplySize = 8;

constexpr std::uint8_t Settings = 0x10;
constexpr std::uint8_t Memory = 0x15;
constexpr std::uint8_t Calibration = 0x16;
constexpr std::uint8_t Service = 0x17;
constexpr std::uint8_t MemoryParameter = 0x15;

// Settings block, wire order.
constexpr int MemoryAt = 4, FreeAt = 5, BatteryAt = 6, VersionAt = 10, VersionSize = 8,
              Word18At = 18, IntervalAt = 28, ClockAt = 30, StartAt = 34, StopAt = 38, NameAt = 74,
              NameSize = 32, Text2At = 106, Text2Size = 16, LanguageAt = 122, BuoyancyAt = 123;
// Service block.
constexpr int ServiceSerialAt = 4, ServiceSerialSize = 16, ReferenceAt = 20, ContrastAt = 24;

// The FT232R chip of the loggers: vendor 0403, product 6001, a 128-byte
// EEPROM with its strings from 0x18 on (stored as 0x80 + offset).
constexpr std::uint32_t ChipId = 0x04036001;
constexpr std::size_t EepromSize = 128;
constexpr std::size_t StringsAt = 0x18;

struct TypeRate {
    const char* type;
    int baud;
};
// Line rates by logger type. Any type not listed runs at OtherTypesBaud.
constexpr TypeRate TypeRates[] = {{"KVR430", 62500}, {"KVRPQA", 3000000}, {"KVRPQB", 1500000}};
constexpr int OtherTypesBaud = 250000;

// A zero-terminated text field: the bytes up to the first zero, or all `size` bytes when there is
// none.
QByteArray Text(const QByteArray& block, int at, int size) {
    const QByteArray field = block.mid(at, size);
    const qsizetype zero = field.indexOf('\0');
    return zero < 0 ? field : field.left(zero);
}

void PutText(QByteArray& block, int at, int size, const QByteArray& text) {
    // Copies at most size-1 bytes, so in a zero-filled block the field keeps a terminating zero.
    // Longer text is cut.
    const QByteArray cut = text.left(size - 1);
    std::memcpy(block.data() + at, cut.constData(), std::size_t(cut.size()));
}

void PutDescriptor(std::vector<std::uint8_t>& image, std::size_t pointer, std::size_t& at,
                   const QString& text) {
    // A USB string descriptor: a length byte, type 3, then each character as two bytes, low byte
    // first. "FTDI" takes 2+2*4 = 10 bytes. The pointer pair records the offset (with bit 7 set)
    // and the length, and `at` moves past the descriptor for the next one.
    const std::size_t length = 2 + 2 * std::size_t(text.size());
    image[pointer] = std::uint8_t(0x80 | at);
    image[pointer + 1] = std::uint8_t(length);
    image[at++] = std::uint8_t(length);
    image[at++] = 0x03;
    for (const QChar c : text) {
        image[at++] = std::uint8_t(c.unicode() & 0xFF);
        image[at++] = std::uint8_t(c.unicode() >> 8);
    }
}

} // namespace

cKVR4xxSimulator::cKVR4xxSimulator() = default;

int cKVR4xxSimulator::LineBaud() const {
    std::lock_guard lock(mutex_);
    // A rate set explicitly in state_.baud wins over the type table.
    if (state_.baud > 0)
        return state_.baud;
    for (const TypeRate& rate : TypeRates) {
        if (state_.type == QLatin1String(rate.type))
            return rate.baud;
    }
    return OtherTypesBaud;
}

std::vector<QByteArray> cKVR4xxSimulator::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

QByteArray cKVR4xxSimulator::WrittenSettings() const {
    std::lock_guard lock(mutex_);
    return writtenSettings_;
}

QByteArray cKVR4xxSimulator::WrittenCalibration() const {
    std::lock_guard lock(mutex_);
    return writtenCalibration_;
}

QByteArray cKVR4xxSimulator::WrittenService() const {
    std::lock_guard lock(mutex_);
    return writtenService_;
}

QByteArray cKVR4xxSimulator::SettingsReply() const {
    std::lock_guard lock(mutex_);
    return BuildSettings();
}

// ---- The chip ----

FtEepromData cKVR4xxSimulator::EepromImage(const QString& manufacturer, const QString& description,
                                           const QString& serialNumber) {
    std::vector<std::uint8_t> image(EepromSize, 0);
    const std::uint8_t head[] = {0x00, 0x40, 0x03, 0x04, 0x01, 0x60, 0x00,
                                 0x06, 0xA0, 0x2D, 0x08, 0x00, 0x00, 0x02};
    std::copy(std::begin(head), std::end(head), image.begin());
    image[0x14] = 0x23; // CBUS pin functions
    image[0x15] = 0x41;
    image[0x16] = 0x01;
    // Manufacturer, description and serial number are packed one after another, so each offset
    // depends on the lengths of the strings before it.
    std::size_t at = StringsAt;
    PutDescriptor(image, 0x0E, at, manufacturer);
    PutDescriptor(image, 0x10, at, description);
    PutDescriptor(image, 0x12, at, serialNumber);
    image[at++] = 0x02; // empty port-name descriptor and PnP byte
    image[at++] = 0x03;
    image[at++] = 0x01;
    // The checksum is computed last, over the finished image, and stored low byte first in the
    // final two bytes.
    const std::uint16_t sum = ftdieeprom::Checksum(image, false);
    image[EepromSize - 2] = std::uint8_t(sum & 0xFF);
    image[EepromSize - 1] = std::uint8_t(sum >> 8);
    FtEepromData data;
    data.manufacturer = manufacturer;
    data.description = description;
    data.serialNumber = serialNumber;
    data.image = image;
    return data;
}

cSimulatedUsbBus::Adapter cKVR4xxSimulator::Adapter(std::uint32_t locationId) {
    std::lock_guard lock(mutex_);
    cSimulatedUsbBus::Adapter adapter;
    adapter.info.id = ChipId;
    adapter.info.locationId = locationId;
    // The bus sees the logger type as the chip's serial number and the logger name as its
    // description.
    adapter.info.serialNumber = state_.type;
    adapter.info.description = state_.name;
    adapter.eeprom = EepromImage(QStringLiteral("FTDI"), state_.name, state_.type);
    adapter.endpoint = this;
    return adapter;
}

// ---- Line ----

void cKVR4xxSimulator::Receive(const std::uint8_t* data, std::size_t count, int baud) {
    // LineBaud takes the mutex itself, and std::mutex is not recursive, so the rate is asked
    // before the lock is taken.
    const bool heard = baud == LineBaud();
    std::lock_guard lock(mutex_);
    if (!heard) {
        // At another rate the logger sees only noise.
        frames_.push_back(QByteArray(reinterpret_cast<const char*>(data), qsizetype(count)));
        return;
    }
    input_.append(reinterpret_cast<const char*>(data), qsizetype(count));
    // Frames are handled until HandleFrame needs more bytes, and a partial frame stays in input_
    // for the next chunk.
    while (HandleFrame()) {
    }
}

std::size_t cKVR4xxSimulator::Take(std::uint8_t* out, std::size_t max) {
    std::lock_guard lock(mutex_);
    std::size_t n = TakeBytes(output_, out, max);
    // Memory bytes fill only the room left after queued replies, so the announcement from
    // StartMemory comes before the data. With max 64 and 8 bytes queued, at most 56 memory bytes
    // are taken.
    const std::size_t fromMemory = std::min(max - n, memoryEnd_ - memoryAt_);
    std::memcpy(out + n, state_.memory.constData() + memoryAt_, fromMemory);
    memoryAt_ += fromMemory;
    return n + fromMemory;
}

std::size_t cKVR4xxSimulator::Pending() const {
    std::lock_guard lock(mutex_);
    return output_.size() + (memoryEnd_ - memoryAt_);
}

void cKVR4xxSimulator::Discard() {
    std::lock_guard lock(mutex_);
    output_.clear();
    // Also ends any memory read-out in progress.
    memoryAt_ = memoryEnd_ = 0;
}

// Takes one frame from the input when it is complete; false when more bytes
// are needed.
bool cKVR4xxSimulator::HandleFrame() {
    if (input_.size() < HeaderSize)
        return false;
    // The frame's first bytes, kept: the input loses them below.
    const QByteArray head = input_.left(HeaderSize);
    const auto byte = [&head](int i) { return std::uint8_t(head[i]); };
    const std::uint8_t command = byte(1);
    const bool ask = byte(0) == AskStart && byte(3) == AskEnd;
    // A write needs a zero parameter and is accepted only for settings and calibration blocks. The
    // service block arrives in an ask frame instead.
    const bool write = byte(0) == WriteStart && byte(3) == WriteEnd && byte(2) == 0 &&
                       (command == Settings || command == Calibration);
    const bool blockFrame = write || (ask && command == Service);
    if (!ask && !write) {
        // A byte that starts no valid frame is logged as one-byte noise and dropped, so the parser
        // tries again from the next byte.
        frames_.push_back(input_.left(1)); // noise
        input_.remove(0, 1);
        return true;
    }
    const qsizetype size = blockFrame ? Block : HeaderSize;
    // A block frame waits here until all of its bytes have arrived, and nothing is consumed
    // meanwhile.
    if (input_.size() < size)
        return false;
    const QByteArray frame = input_.left(size);
    input_.remove(0, size);
    frames_.push_back(frame);
    // Under the silent fault the frame is logged but neither applied nor answered.
    if (faults_.silent)
        return true;
    if (blockFrame) {
        if (command == Settings)
            TakeSettings(frame);
        else if (command == Calibration)
            TakeCalibration(frame);
        else
            TakeService(frame);
        // Written blocks are acknowledged with their first four bytes.
        Reply(frame.left(AcknowledgeSize));
    } else if (command == Settings && byte(2) == 0) {
        Reply(BuildSettings());
    } else if (command == Calibration && byte(2) == 0) {
        Reply(BuildCalibration());
    } else if (command == Memory && frame[2] == char(MemoryParameter)) {
        StartMemory();
    } else if (command >= 0x12 && command <= 0x14) {
        // Commands 0x12 to 0x14 are answered by echoing the frame, padded with zeros to eight
        // bytes.
        Reply(frame + QByteArray(CommandReplySize - HeaderSize, '\0'));
    }
    return true;
}

void cKVR4xxSimulator::Reply(QByteArray bytes) {
    if (faults_.shortReplies)
        bytes.truncate(bytes.size() / 2);
    output_.insert(output_.end(), bytes.begin(), bytes.end());
}

void cKVR4xxSimulator::StartMemory() {
    const std::size_t size = std::size_t(state_.memory.size());
    const std::uint32_t announced =
        state_.announcedLength >= 0 ? std::uint32_t(state_.announcedLength) : std::uint32_t(size);
    QByteArray reply("\xAA\x15\x15\x55", HeaderSize);
    be::PutU32(reply, announced);
    Reply(reply);
    memoryAt_ = 0;
    // stopMemoryAfter ends the stream early but leaves the announcement as it is: 1000 bytes of
    // memory with stopMemoryAfter 600 announce 1000 and send 600.
    memoryEnd_ =
        faults_.stopMemoryAfter >= 0 ? std::min(size, std::size_t(faults_.stopMemoryAfter)) : size;
}

// ---- Blocks ----

QByteArray cKVR4xxSimulator::BuildSettings() const {
    // The block starts zeroed, so text fields keep their terminating zeros and unused bytes stay
    // 0. Numbers go in with be::Store at the wire offsets.
    QByteArray block(Block, '\0');
    char* p = block.data();
    p[0] = char(AskStart);
    p[1] = char(Settings);
    p[3] = char(AskEnd);
    p[MemoryAt] = char(state_.memoryTenthsMiB);
    p[FreeAt] = char(state_.memoryFreePercent);
    be::Store(p + BatteryAt, std::uint16_t(state_.batteryCentivolts));
    PutText(block, VersionAt, VersionSize + 1, state_.version); // may fill all 8 bytes
    be::Store(p + Word18At, state_.word18);
    be::Store(p + IntervalAt, state_.interval);
    be::Store(p + ClockAt, state_.clock);
    be::Store(p + StartAt, state_.start);
    be::Store(p + StopAt, state_.stop);
    PutText(block, NameAt, NameSize, state_.loggerName);
    PutText(block, Text2At, Text2Size, state_.text2);
    p[LanguageAt] = char(state_.language);
    p[BuoyancyAt] = state_.showBuoyancy ? 1 : 0;
    return block;
}

QByteArray cKVR4xxSimulator::BuildCalibration() const {
    QByteArray block(Block, '\0');
    block[0] = char(AskStart);
    block[1] = char(Calibration);
    block[3] = char(AskEnd);
    // Each calibration value takes four bytes from offset 4 on, in index order.
    for (std::size_t i = 0; i < state_.calibration.size(); ++i)
        be::Store(block.data() + 4 + 4 * i, state_.calibration[i]);
    return block;
}

void cKVR4xxSimulator::TakeSettings(const QByteArray& block) {
    writtenSettings_ = block;
    // Only the writable fields are read back, so memory, free space, battery and version keep
    // their values. The whole block is kept in writtenSettings_.
    const char* p = block.constData();
    state_.word18 = be::Load<std::uint16_t>(p + Word18At);
    state_.interval = be::Load<std::uint16_t>(p + IntervalAt);
    state_.clock = be::Load<std::uint32_t>(p + ClockAt);
    state_.start = be::Load<std::uint32_t>(p + StartAt);
    state_.stop = be::Load<std::uint32_t>(p + StopAt);
    state_.loggerName = Text(block, NameAt, NameSize);
    state_.text2 = Text(block, Text2At, Text2Size);
    state_.language = std::int8_t(p[LanguageAt]);
    state_.showBuoyancy = p[BuoyancyAt] != 0;
}

void cKVR4xxSimulator::TakeCalibration(const QByteArray& block) {
    writtenCalibration_ = block;
    for (std::size_t i = 0; i < state_.calibration.size(); ++i)
        state_.calibration[i] = be::Load<float>(block.constData() + 4 + 4 * i);
}

void cKVR4xxSimulator::TakeService(const QByteArray& block) {
    writtenService_ = block;
    state_.serviceSerial = Text(block, ServiceSerialAt, ServiceSerialSize);
    state_.referenceVoltage = be::Load<float>(block.constData() + ReferenceAt);
    // The contrast is a single byte, and the reference voltage is a float loaded through be::Load.
    state_.contrast = std::uint8_t(block[ContrastAt]);
}
