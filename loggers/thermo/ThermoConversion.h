// Raw readings of the Thermo logger (signed 16-bit counts of the converter)
// turned into values by channel type, and back for the offset calibration.
// The reference voltage vref is in volts; the converter's full scale is half
// of it, divided by the range's gain.
#pragma once

#include <cstdint>
#include <optional>

namespace thermo {

// The value of a raw reading: volts for the voltage ranges (codes 1 … 6),
// degrees for the thermistor (hundredths, code 7) and the thermocouples
// (codes 8 … 16 but L, through their ITS-90 inverse functions on the ±62 mV
// range), 0 for an unused channel and type L, the raw number itself for
// codes above 16.
double RawValue(int type, int raw, double vref);

// Counts of a value difference d (the offset calibration), truncated toward
// zero: volts / step for the voltage ranges, d × 100 for the thermistor, the
// thermocouple voltage of d / step for the thermocouples; 0 for an unused
// channel, type L and codes above 16. nullopt when the counts do not fit a
// signed 16-bit word (or vref is 0, which gives no step).
std::optional<std::int16_t> CalibrationWord(int type, double d, double vref);

} // namespace thermo
