/*
 * Turns the Thermo logger's signed counts into volts, degrees or the raw number, picking a branch
 * by channel type, and turns a value difference back into a 16-bit calibration word.
 * CalibrationWord checks the types in the same order as RawValue, so a word written for a type
 * reads back through the same branch. Both use one volts-per-count step built from vref and the
 * range's gain.
 */
#include "loggers/thermo/ThermoConversion.h"

#include "formulas/cThermocouple.h"
#include "loggers/thermo/ThermoProtocol.h"

#include <array>
#include <cmath>
#include <limits>

namespace thermo {

namespace {

constexpr double FullScaleCounts = 32768.0;
constexpr double ThermistorStep = 0.01; // degrees per count
constexpr double ThermistorCountsPerDegree = 100;
// Gains of the voltage ranges, codes 1 … 6.
constexpr std::array<double, 6> VoltageGains{1.0, 1.96, 3.86, 7.62, 15.04, 28.35};
// Thermocouples are measured on the ±62 mV range.
constexpr double ThermocoupleGain = 7.62;

// Volts per count of a range.
double Step(double vref, double gain) {
    // Example: vref 2.5 V at gain 1.0 gives 2.5 / 2 / 1 / 32768 ≈ 38.1 µV per count; at gain 28.35
    // the step is 28.35 times smaller.
    return vref / 2.0 / gain / FullScaleCounts;
}

bool IsVoltage(int type) {
    return type >= FirstVoltage && type <= LastVoltage;
}

double Gain(int type) {
    // Callers check IsVoltage first: type 1 reads index 0 (gain 1.0), type 6 reads index 5
    // (28.35).
    return VoltageGains[std::size_t(type - FirstVoltage)];
}

// The cThermocouple type of a channel type; -1 for none (L has no function).
int ThermocoupleOf(int type) {
    switch (type) {
    case TypeE:
        return cThermocouple::TypeE;
    case TypeJ:
        return cThermocouple::TypeJ;
    case TypeK:
        return cThermocouple::TypeK;
    case TypeN:
        return cThermocouple::TypeN;
    case TypeR:
        return cThermocouple::TypeR;
    case TypeS:
        return cThermocouple::TypeS;
    case TypeB:
        return cThermocouple::TypeB;
    case TypeT:
        return cThermocouple::TypeT;
    default:
        return -1;
    }
}

} // namespace

double RawValue(int type, int raw, double vref) {
    if (IsVoltage(type))
        return raw * Step(vref, Gain(type));
    if (type == Thermistor)
        return raw * ThermistorStep;
    if (const int thermocouple = ThermocoupleOf(type); thermocouple >= 0)
        return cThermocouple::Temperature(std::uint8_t(thermocouple),
                                          raw * Step(vref, ThermocoupleGain));
    // Codes below Off also fall through to 0.0.
    if (type >= FirstRaw)
        return raw;
    return 0.0; // off, type L
}

std::optional<std::int16_t> CalibrationWord(int type, double d, double vref) {
    // Stays 0 for types with no branch, so those types give a word of 0, not nullopt.
    double counts = 0.0;
    if (IsVoltage(type))
        counts = d / Step(vref, Gain(type));
    else if (type == Thermistor)
        counts = d * ThermistorCountsPerDegree;
    else if (const int thermocouple = ThermocoupleOf(type); thermocouple >= 0)
        counts =
            cThermocouple::Voltage(std::uint8_t(thermocouple), d) / Step(vref, ThermocoupleGain);
    // Truncation goes toward zero: 0.001 V at vref 2.5 and gain 1.0 is 26.2 counts, which becomes
    // word 26.
    counts = std::trunc(counts);
    // A vref of 0 makes the step 0, so the division gives an infinity, or NaN when d is also 0;
    // isfinite turns down both.
    if (!std::isfinite(counts) || counts < std::numeric_limits<std::int16_t>::min() ||
        counts > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return std::int16_t(counts);
}

} // namespace thermo
