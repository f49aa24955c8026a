/*
 * Reads and rewrites the three string descriptors of an FTDI EEPROM image. DescriptorAt reads each
 * offset/length pair with the offset masked to the image size. ReadStrings decodes the descriptors
 * in place. WithStrings uses StringArea to find the span they cover, re-encodes all three back to
 * back from its start, carries a trailing 02 03 xx along, clears leftovers, rewrites the pairs
 * and, last, stores a new checksum.
 */
#include "transport/FtdiEeprom.h"

#include <algorithm>
#include <array>

namespace ftdieeprom {

namespace {

constexpr std::size_t FirstPointer = 0x0E; // offset/length pairs at 0x0E, 0x10, 0x12
constexpr int DescriptorCount = 3;
// Strings lie behind the offset/length pairs, never on them.
constexpr std::size_t FirstStringByte = FirstPointer + 2 * DescriptorCount;
constexpr std::uint8_t StringDescriptorType = 0x03;
constexpr std::size_t DescriptorHeader = 2;
constexpr std::uint16_t ChecksumStart = 0xAAAA;
constexpr std::size_t FtxUserAreaFirstWord = 0x12;
constexpr std::size_t FtxUserAreaEndWord = 0x40;
// The empty port-name descriptor and the PnP byte the vendor's tools write
// behind the serial number.
constexpr std::size_t TailSize = 3;

struct Descriptor {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// Valid sizes are powers of two, so size - 1 is a bit mask. In a 128-byte image a stored offset of
// 0x9A becomes 0x1A.
std::size_t Mask(const std::vector<std::uint8_t>& image) {
    return image.size() - 1;
}

Descriptor DescriptorAt(const std::vector<std::uint8_t>& image, int index) {
    const std::size_t pointer = FirstPointer + std::size_t(index) * 2;
    // Only the offset is masked; the length byte is used as stored.
    return {image[pointer] & Mask(image), image[pointer + 1]};
}

// The area of the string descriptors: from the lowest offset to the end of
// the last descriptor. False when the image names no strings or names them
// on its own header or checksum.
bool StringArea(const std::vector<std::uint8_t>& image, std::size_t& start, std::size_t& end) {
    start = image.size();
    end = 0;
    for (int i = 0; i < DescriptorCount; ++i) {
        const Descriptor d = DescriptorAt(image, i);
        if (d.length == 0)
            continue;
        start = std::min(start, d.offset);
        end = std::max(end, d.offset + d.length);
    }
    // When every length is zero, start stays at the size and end at 0, so the result is false. The
    // bounds keep strings off the pointer pairs (below 0x14) and off the checksum word.
    return end > start && start >= FirstStringByte && end <= image.size() - 2;
}

QString DecodeText(const std::vector<std::uint8_t>& image, const Descriptor& d) {
    QString text;
    // Reading starts after the two header bytes and takes whole pairs only; a length of 8 gives
    // three characters, and an odd length drops its last byte.
    for (std::size_t i = d.offset + DescriptorHeader; i + 1 < d.offset + d.length; i += 2)
        text.append(QChar(char16_t(image[i] | (image[i + 1] << 8))));
    return text;
}

std::vector<std::uint8_t> Encode(const QString& text) {
    // For three characters the header is 8, 0x03. A length byte that overflows belongs to an
    // encoding over 255 bytes, which WithStrings rejects, so it is never stored.
    std::vector<std::uint8_t> bytes{std::uint8_t(DescriptorHeader + 2 * text.size()),
                                    StringDescriptorType};
    for (const QChar c : text) {
        bytes.push_back(std::uint8_t(c.unicode() & 0xFF));
        bytes.push_back(std::uint8_t(c.unicode() >> 8));
    }
    return bytes;
}

bool HasTail(const std::vector<std::uint8_t>& image, std::size_t end) {
    // Only an empty descriptor (02 03) right at the old end, with its extra byte still before the
    // checksum, counts as the tail.
    return end + TailSize <= image.size() - 2 && image[end] == DescriptorHeader &&
           image[end + 1] == StringDescriptorType;
}

void StoreChecksum(std::vector<std::uint8_t>& image, bool ftx) {
    const std::uint16_t sum = Checksum(image, ftx);
    image[image.size() - 2] = std::uint8_t(sum & 0xFF);
    image[image.size() - 1] = std::uint8_t(sum >> 8);
}

} // namespace

bool ValidSize(std::size_t size) {
    return size == 64 || size == 128 || size == 256;
}

std::uint16_t Checksum(const std::vector<std::uint8_t>& image, bool ftx) {
    std::uint16_t sum = ChecksumStart;
    const std::size_t words = image.size() / 2;
    // word + 1 < words leaves the last word, the checksum itself, out; a 64-byte image sums 31
    // words.
    for (std::size_t word = 0; word + 1 < words; ++word) {
        // FT-X skips words 0x12 to 0x3F, which are bytes 0x24 to 0x7F.
        if (ftx && word >= FtxUserAreaFirstWord && word < FtxUserAreaEndWord)
            continue;
        sum ^= std::uint16_t(image[2 * word] | (image[2 * word + 1] << 8));
        // Rotates the 16-bit sum left by one bit.
        sum = std::uint16_t((sum << 1) | (sum >> 15));
    }
    return sum;
}

bool ChecksumValid(const std::vector<std::uint8_t>& image, bool ftx) {
    if (!ValidSize(image.size()))
        return false;
    const std::uint16_t stored =
        std::uint16_t(image[image.size() - 2] | (image[image.size() - 1] << 8));
    return stored == Checksum(image, ftx);
}

std::optional<Strings> ReadStrings(const std::vector<std::uint8_t>& image) {
    if (!ValidSize(image.size()))
        return std::nullopt;
    std::array<QString, DescriptorCount> texts;
    for (int i = 0; i < DescriptorCount; ++i) {
        const Descriptor d = DescriptorAt(image, i);
        if (d.length == 0)
            continue;
        // A length below the two header bytes, or one that runs past the image, rejects the whole
        // image.
        if (d.length < DescriptorHeader || d.offset + d.length > image.size())
            return std::nullopt;
        texts[std::size_t(i)] = DecodeText(image, d);
    }
    return Strings{texts[0], texts[1], texts[2]};
}

std::optional<std::vector<std::uint8_t>> WithStrings(const std::vector<std::uint8_t>& image,
                                                     const Strings& strings, bool ftx) {
    std::size_t start = 0;
    std::size_t oldEnd = 0;
    if (!ValidSize(image.size()) || !StringArea(image, start, oldEnd))
        return std::nullopt;
    const std::size_t tail = HasTail(image, oldEnd) ? TailSize : 0;
    std::vector<std::uint8_t> area;
    std::array<Descriptor, DescriptorCount> placed;
    const std::array<QString, DescriptorCount> texts{strings.manufacturer, strings.description,
                                                     strings.serialNumber};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::vector<std::uint8_t> bytes = Encode(texts[i]);
        if (bytes.size() > 0xFF)
            return std::nullopt;
        // The new descriptors go in the order manufacturer, description, serial number, each
        // directly after the one before, from the old area's start.
        placed[i] = {start + area.size(), bytes.size()};
        area.insert(area.end(), bytes.begin(), bytes.end());
    }
    area.insert(area.end(), image.begin() + std::ptrdiff_t(oldEnd),
                image.begin() + std::ptrdiff_t(oldEnd + tail));
    // In a 128-byte image the area must end by byte 126, before the checksum word.
    if (start + area.size() > image.size() - 2)
        return std::nullopt;

    std::vector<std::uint8_t> result = image;
    std::fill(result.begin() + std::ptrdiff_t(start),
              result.begin() + std::ptrdiff_t(std::max(oldEnd + tail, start + area.size())), 0);
    std::copy(area.begin(), area.end(), result.begin() + std::ptrdiff_t(start));
    const std::size_t mask = Mask(image);
    for (int i = 0; i < DescriptorCount; ++i) {
        const std::size_t pointer = FirstPointer + std::size_t(i) * 2;
        // Keep the bits above the image size (0x80 in 128-byte images).
        result[pointer] = std::uint8_t((image[pointer] & ~mask) | placed[std::size_t(i)].offset);
        result[pointer + 1] = std::uint8_t(placed[std::size_t(i)].length);
    }
    // The checksum is written last because it covers the new pointer bytes and strings.
    StoreChecksum(result, ftx);
    return result;
}

} // namespace ftdieeprom
