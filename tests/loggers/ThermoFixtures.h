// Thermo recordings built from the documented layout, independent of the
// driver and the simulator: header and sample blocks, and the reply text
// "F0:" + hexadecimal digits, then the line "F0:X".
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace thermotest {

inline void Append(QByteArray& bytes, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes.append(char(value >> (8 * i) & 0xFF));
}

// 0xFE, five type codes, clock (6 bytes), interval code (2), Vref in mV (2).
inline QByteArray Header(std::array<int, 5> types, std::uint64_t clock, int interval,
                         int vrefMillivolts) {
    QByteArray bytes(1, char(0xFE));
    for (int type : types)
        bytes.append(char(type));
    Append(bytes, clock, 6);
    Append(bytes, std::uint64_t(interval), 2);
    Append(bytes, std::uint64_t(vrefMillivolts), 2);
    return bytes;
}

// A sample mark and the raw values that follow it (signed, little-endian).
inline QByteArray Sample(int mark, std::initializer_list<int> raws) {
    QByteArray bytes(1, char(mark));
    for (int raw : raws)
        Append(bytes, std::uint16_t(raw), 2);
    return bytes;
}

inline QByteArray Reply(const QByteArray& bytes, const QByteArray& endLine = "F0:X") {
    return "F0:" + bytes.toHex().toUpper() + "\r\n" + endLine + "\r\n";
}

} // namespace thermotest
