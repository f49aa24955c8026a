// VX blocks built byte by byte from the documented layout, apart from the
// program's own code: little-endian numbers at their offsets.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vxbytes {

template <typename T> void Put(QByteArray& block, int offset, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T)); // the test machines are little-endian
    for (std::size_t i = 0; i < sizeof(T); ++i)
        block[offset + int(i)] = bytes[i];
}

template <typename T> T Get(const QByteArray& block, int offset) {
    T value;
    std::memcpy(&value, block.constData() + offset, sizeof(T));
    return value;
}

inline const std::uint8_t* Data(const QByteArray& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.constData());
}

// DATA records: type, then 8 bytes.
inline void TimeRecord(QByteArray& out, std::uint32_t seconds, std::uint32_t fraction = 0) {
    QByteArray record(10, '\0');
    Put<std::uint16_t>(record, 0, 0x0088);
    Put<std::uint32_t>(record, 2, fraction);
    Put<std::uint32_t>(record, 6, seconds);
    out += record;
}

inline void ValueRecord(QByteArray& out, std::uint16_t channel, double value) {
    QByteArray record(10, '\0');
    Put<std::uint16_t>(record, 0, channel);
    Put<double>(record, 2, value);
    out += record;
}

inline void MarkerRecord(QByteArray& out, std::uint16_t marker) {
    QByteArray record(10, '\0');
    Put<std::uint16_t>(record, 0, 0x00AA);
    Put<std::uint16_t>(record, 2, marker);
    out += record;
}

inline void EndRecord(QByteArray& out) {
    out += QByteArray(10, char(0xFF));
}

// A CAL block of 64 empty records (zeros, 1.0 at offset 496 of each).
inline QByteArray EmptyCal() {
    QByteArray cal(32768, '\0');
    for (int record = 0; record < 64; ++record)
        Put<double>(cal, 512 * record + 496, 1.0);
    return cal;
}

// Point `point` (0..9) of set-up `setup` (0, 1) of record `record`.
inline void SetPoint(QByteArray& cal, int record, int setup, int point, double nominal,
                     double actual, double coldJunction) {
    const int offset = 512 * record + (setup == 0 ? 8 : 248) + 24 * point;
    Put<double>(cal, offset, nominal);
    Put<double>(cal, offset + 8, actual);
    Put<double>(cal, offset + 16, coldJunction);
}

inline void SetModes(QByteArray& cal, int record, std::int16_t mode1, std::int16_t mode2,
                     std::int16_t active) {
    Put<std::int16_t>(cal, 512 * record, mode1);
    Put<std::int16_t>(cal, 512 * record + 2, mode2);
    Put<std::int16_t>(cal, 512 * record + 4, active);
}

} // namespace vxbytes
