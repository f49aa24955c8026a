// WD recordings and readings built from the documented layout, independent of
// the driver and the simulator.
#pragma once

#include <QByteArray>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace wdtest {

// The raw reading of a thermocouple voltage: V = (5 × value − 41943040) × 2^−30.
inline std::uint32_t RawOfVoltage(double volts) {
    return std::uint32_t(std::lround((std::ldexp(volts, 30) + 41943040.0) / 5.0));
}

// "R80" + seconds since 1970 (8 digits) + interval code (4 digits).
inline QByteArray TimeRecord(std::uint32_t seconds, int code) {
    char text[32];
    std::snprintf(text, sizeof text, "R80%08X%04X", seconds, unsigned(code));
    return text;
}

// "R40" + five fields of six digits, the lowest byte first.
inline QByteArray DataRecord(const std::array<std::uint32_t, 5>& raw) {
    QByteArray line = "R40";
    for (std::uint32_t value : raw) {
        char field[8];
        std::snprintf(field, sizeof field, "%02X%02X%02X", value & 0xFF, value >> 8 & 0xFF,
                      value >> 16 & 0xFF);
        line += field;
    }
    return line;
}

// Seconds since 1970 of a local date and time.
inline std::uint32_t Seconds(int daysSince1970, int hour = 0, int minute = 0, int second = 0) {
    return std::uint32_t(daysSince1970) * 86400u +
           std::uint32_t(hour * 3600 + minute * 60 + second);
}

} // namespace wdtest
