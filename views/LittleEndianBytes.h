// Appending little-endian integers and doubles to a byte array, as the
// spreadsheet, bitmap and metafile formats store them.
#pragma once

#include <QByteArray>

#include <bit>
#include <cstdint>
#include <cstring>

namespace le {

inline void PutU8(QByteArray& out, std::uint8_t value) {
    out.append(static_cast<char>(value));
}

inline void PutU16(QByteArray& out, std::uint16_t value) {
    // Low byte first: 0x1234 is appended as 0x34, 0x12.
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.append(bytes, 2);
}

inline void PutI16(QByteArray& out, std::int16_t value) {
    // The cast keeps the two's-complement bits: -2 is written as 0xFE, 0xFF.
    PutU16(out, static_cast<std::uint16_t>(value));
}

inline void PutU32(QByteArray& out, std::uint32_t value) {
    // Low half first, so 0x12345678 becomes the bytes 78 56 34 12.
    PutU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

inline void PutI32(QByteArray& out, std::int32_t value) {
    PutU32(out, static_cast<std::uint32_t>(value));
}

inline void PutDouble(QByteArray& out, double value) {
    // The IEEE 754 bit pattern of the double, written as its low 32 bits and then its high 32
    // bits, eight bytes in all.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    PutU32(out, static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    PutU32(out, static_cast<std::uint32_t>(bits >> 32));
}

// Overwrites 16/32 bits at `offset` (which must lie inside `out`).
inline void SetU16(QByteArray& out, qsizetype offset, std::uint16_t value) {
    // Writes in place and never grows the array; offset + 1 must also lie inside it.
    out[offset] = static_cast<char>(value & 0xFF);
    out[offset + 1] = static_cast<char>(value >> 8);
}

inline void SetU32(QByteArray& out, qsizetype offset, std::uint32_t value) {
    SetU16(out, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    SetU16(out, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace le
