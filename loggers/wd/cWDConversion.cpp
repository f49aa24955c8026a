/*
 * Turns a calibration's set-ups into interpolation curves and applies them to raw WD readings. The
 * constructor builds one curve for each thermocouple channel from that channel's set-up in use,
 * and one curve for the cold junction. Convert takes each raw count to volts, then to an
 * uncompensated type K temperature, passes it through the channel's curve, and returns a
 * compensated temperature by adding the cold junction's type K voltage. The cold junction must be
 * known first: it is either passed in or computed by ColdJunctionOf from the sensor reading that
 * follows the thermocouple channels.
 */
#include "loggers/wd/cWDConversion.h"

#include "formulas/PhysicalFunctions.h"
#include "formulas/cThermocouple.h"
#include "loggers/wd/cWDCalibration.h"

#include <cmath>
#include <vector>

namespace wd {

namespace {

constexpr double ThermocoupleScale = 5.0;
constexpr double ThermocoupleOffset = 41943040.0;
// Each count is 2^−30 V after scaling. With the scale and offset, a raw value of 8388608 gives 0
// V, and each further count adds 5 × 2^−30 V.
const double ThermocoupleUnit = std::ldexp(1.0, -30); // volts
constexpr double RtdR0 = 100.0;
// Set-up values are stored as integers in thousandths, so 25000 becomes 25.0.
constexpr double ValueUnit = 0.001;       // nominal and actual values
constexpr double ColdJunctionUnit = 0.01; // cold-junction temperatures

double KVoltage(double temperature) {
    return cThermocouple::Voltage(cThermocouple::TypeK, temperature);
}

double KTable(double voltage) {
    return Thermocouple().KTableTemperature(voltage);
}

// A curve of a set-up's points. Empty points are left out: they were never
// entered and are no support points; a set-up without any point gives no
// curve.
cInter Curve(const CalibrationSetup& setup, bool thermocouple) {
    std::vector<double> y, x;
    for (int j = 0; j < CalibrationPoints; ++j) {
        if (setup.EmptyPoint(j))
            continue;
        const std::size_t k = std::size_t(j);
        const double nominal = setup.nominal[k] * ValueUnit;
        const double actual = setup.actual[k] * ValueUnit;
        if (thermocouple) {
            // Each point carries its own cold-junction temperature in hundredths (2300 is 23.0).
            // Its type K voltage is taken off, so nominal and actual become uncompensated
            // temperatures, the same kind of value that Convert feeds to the curve.
            const double c0 = KVoltage(setup.coldJunction[k] * ColdJunctionUnit);
            y.push_back(KTable(KVoltage(nominal) - c0));
            x.push_back(KTable(KVoltage(actual) - c0));
        } else {
            y.push_back(nominal);
            x.push_back(actual);
        }
    }
    cInter curve;
    // SetPoints runs only when at least one point exists; otherwise the default-constructed curve
    // is returned.
    if (!y.empty())
        curve.SetPoints(y.data(), x.data(), int(y.size()), setup.mode);
    return curve;
}

} // namespace

double ThermocoupleVoltage(std::uint32_t raw) {
    return (ThermocoupleScale * double(raw) - ThermocoupleOffset) * ThermocoupleUnit;
}

cWDConversion::cWDConversion(const cWDCalibration& calibration) {
    for (int c = 0; c < ThermocoupleChannels; ++c) {
        // A set-up number the page never writes selects no curve.
        if (const std::optional<int> setup = calibration.SetupInUse(c))
            channels_[std::size_t(c)] =
                Curve(calibration.Setup(cWDCalibration::SlotOf(c, *setup)), true);
    }
    // The cold-junction set-up holds plain temperatures, so its points are only scaled and never
    // go through the type K table.
    coldJunction_ = Curve(calibration.Setup(ColdJunctionSlot), false);
}

cWDConversion::ColdJunction cWDConversion::ColdJunctionOf(std::uint32_t sensor) const {
    ColdJunction coldJunction;
    coldJunction.reading = double(sensor);
    coldJunction.resistanceTemperature = RtdTemperature(RtdR0, coldJunction.reading);
    coldJunction.temperature = coldJunction_.GetValue(coldJunction.resistanceTemperature);
    coldJunction.voltage = KVoltage(coldJunction.temperature);
    return coldJunction;
}

Converted cWDConversion::Convert(const RawReadings& raw) const {
    // The element right after the thermocouple channels is the cold-junction sensor's reading.
    return Convert(raw, ColdJunctionOf(raw[ThermocoupleChannels]));
}

Converted cWDConversion::Convert(const RawReadings& raw, const ColdJunction& coldJunction) const {
    Converted values{};
    for (int c = 0; c < ThermocoupleChannels; ++c) {
        const std::size_t k = std::size_t(c);
        const double voltage = ThermocoupleVoltage(raw[k]);
        const double corrected = channels_[k].GetValue(KTable(voltage));
        // Compensation adds voltages rather than temperatures because the type K curve is not
        // linear; the sum then goes back through the table.
        values[FirstCorrectedChannel + k] = KTable(KVoltage(corrected) + coldJunction.voltage);
        values[FirstUncorrectedChannel + k] =
            cThermocouple::Temperature(cThermocouple::TypeK, voltage);
        values[FirstVoltageChannel + k] = voltage;
    }
    values[ColdJunctionChannel] = coldJunction.temperature;
    values[ResistanceTemperatureChannel] = coldJunction.resistanceTemperature;
    values[RawColdJunctionChannel] = coldJunction.reading;
    return values;
}

} // namespace wd
