// The calibration curves of the VX logger's 14 curve channels (12
// thermocouples, two cold junctions), one cInter each, built from a CAL
// block and the channel types of a SETTINGS block. A thermocouple channel's
// points are turned into thermocouple-only temperatures first (nominal and
// actual each relative to the point's cold junction), so the curve corrects
// what the thermocouple itself measures.
#pragma once

#include "formulas/cInter.h"

#include <array>
#include <cstdint>

namespace vx {

// Thermocouple voltage (V) of a channel type at t degC, and temperature of
// a voltage: the thermocouple types for codes 100..107, the value itself for
// the voltage channel (8), 0 for any other code.
double ThermoEmf(int typeCode, double temperature);
double ThermoTemp(int typeCode, double voltage);

class cVxCurves {
public:
    struct Points {
        std::array<double, 6> y{};
        std::array<double, 6> x{};
        int count = 0;
    };

    // Every curve is the identity until built.
    cVxCurves() = default;

    // Builds the 14 curves from the records of `cal` (channel i from record
    // i, the points of its active set-up) and the type codes of `settings`.
    void Build(const std::uint8_t* cal, const std::uint8_t* settings);
    // The curve value of channel 0..13 with the mode of the record's
    // set-up 1 as it was when built; x itself for any other channel.
    double Value(int channel, double x) const;

    const Points& PointsOf(int channel) const { return points_[std::size_t(channel)]; }
    int ModeOf(int channel) const { return modes_[std::size_t(channel)]; }

private:
    void BuildChannel(int channel, const std::uint8_t* record, int typeCode);

    std::array<cInter, 14> curves_{};
    std::array<int, 14> modes_{};
    std::array<Points, 14> points_{};
};

} // namespace vx
