// The WD logger's raw readings turned into temperatures: type K thermocouple
// voltages corrected by each channel's calibration curve, the cold junction
// from its platinum resistance (R0 = 100 Ω) through its own curve. The curves
// come from the set-ups in use of a calibration area (the read-out copy).
#pragma once

#include "formulas/cInter.h"
#include "loggers/wd/WDProtocol.h"
#include "loggers/wd/cWDCalibration.h"

#include <array>

namespace wd {

class cWDCalibration;

// Channels of a converted reading.
constexpr int FirstCorrectedChannel = 0;   // 0 … 3: corrected temperatures
constexpr int ColdJunctionChannel = 4;     // the corrected cold junction
constexpr int FirstUncorrectedChannel = 5; // 5 … 8: type K of the voltage alone
constexpr int ResistanceTemperatureChannel = 9;
constexpr int FirstVoltageChannel = 10;    // 10 … 13: the voltages
constexpr int RawColdJunctionChannel = 14; // the cold-junction sensor's reading
constexpr int ElapsedChannel = 15;         // seconds since the last time record
constexpr int ConvertedChannels = 15;      // channels 0 … 14
using Converted = std::array<double, ConvertedChannels>;

// Volts of a thermocouple reading: (5 × value − 41943040) × 2^−30.
double ThermocoupleVoltage(std::uint32_t raw);

class cWDConversion {
public:
    // Without a calibration every curve is the identity.
    cWDConversion() = default;
    explicit cWDConversion(const cWDCalibration& calibration);

    // The cold junction of a sensor reading: the reading, its resistance
    // temperature, that through the CJC curve, and its type K voltage.
    struct ColdJunction {
        double reading = 0;
        double resistanceTemperature = 0;
        double temperature = 0;
        double voltage = 0;
    };
    ColdJunction ColdJunctionOf(std::uint32_t sensor) const;

    // Channels 0 … 14 of one reading; with the cold junction of its sensor
    // reading when that is known already (a recording repeats it).
    Converted Convert(const RawReadings& raw) const;
    Converted Convert(const RawReadings& raw, const ColdJunction& coldJunction) const;

private:
    std::array<cInter, ThermocoupleChannels> channels_;
    cInter coldJunction_;
};

} // namespace wd
