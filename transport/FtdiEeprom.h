// The string descriptors in an FTDI chip's EEPROM image, read and replaced
// without touching anything else. Renaming a logger rewrites only these
// strings: every other byte of the image (chip options, CBUS pins, user
// area, the empty port-name descriptor and PnP byte behind the strings) is
// written back as it was read, with the checksum made valid again.
//
// Layout: bytes 0x0E/0x0F, 0x10/0x11 and 0x12/0x13 hold offset and length of
// the manufacturer, product (description) and serial-number descriptors; an
// offset is taken modulo the image size (128-byte images store 0x80 + offset).
// A descriptor is its length byte, the type 0x03 and the text in UTF-16LE.
// The last 16-bit word is the checksum.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ftdieeprom {

struct Strings {
    QString manufacturer;
    QString description;
    QString serialNumber;
};

// True when the image size is one the chips use (64, 128 or 256 bytes).
bool ValidSize(std::size_t size);

// The checksum over every word but the last: start 0xAAAA, XOR each word,
// rotate left by one. FT-X chips leave their user area (words 0x12 to 0x3F)
// out of it.
std::uint16_t Checksum(const std::vector<std::uint8_t>& image, bool ftx);
bool ChecksumValid(const std::vector<std::uint8_t>& image, bool ftx);

// The three strings; nullopt when the image is too small or a descriptor
// points outside it.
std::optional<Strings> ReadStrings(const std::vector<std::uint8_t>& image);

// The image with the three descriptors replaced, written from the start of
// the old string area on, the empty port-name descriptor and PnP byte (02 03
// xx) kept right behind them, the bytes the longer old strings used cleared,
// the checksum recomputed. nullopt when the image holds no strings to
// replace or the new ones do not fit before the checksum.
std::optional<std::vector<std::uint8_t>> WithStrings(const std::vector<std::uint8_t>& image,
                                                     const Strings& strings, bool ftx);

} // namespace ftdieeprom
