// Hexadecimal numbers in the replies and recordings of the loggers that
// answer in hexadecimal text (Thermo, WD): fixed-width fields at fixed
// offsets, and the lenient scan of a "%04X"-style conversion.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace hextext {

// Value of a hexadecimal digit (either case); -1 for any other character.
constexpr int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The `width` characters at `offset` read as one hexadecimal number; nullopt
// when the text ends before them or one of them is no hexadecimal digit.
std::optional<std::uint64_t> Field(const QByteArray& text, qsizetype offset, int width);

// A field read like the "%0NX" conversion of a formatted scan: blanks are
// skipped, then up to `width` digits are taken; nullopt when no digit comes.
// `offset` moves past what was read.
std::optional<std::uint64_t> Scan(const QByteArray& text, qsizetype& offset, int width);

// A 16-bit word as a signed value (two's complement).
constexpr int Signed16(std::uint64_t word) {
    const int value = int(word & 0xFFFF);
    return value >= 0x8000 ? value - 0x10000 : value;
}

} // namespace hextext
