#include "loggers/vx/cVxCurves.h"

#include "formulas/cThermocouple.h"
#include "transport/VxBlocks.h"

namespace vx {

namespace {

bool IsThermocouple(int typeCode) {
    return typeCode >= FirstThermocouple && typeCode <= LastThermocouple;
}

// The points of the set-up the record marks active (set-up 2 for 1, else
// set-up 1).
int ActiveOf(const std::uint8_t* record) {
    return ActiveSetup(record) == 1 ? 1 : 0;
}

} // namespace

double ThermoEmf(int typeCode, double temperature) {
    if (typeCode == TypeVoltage)
        return temperature;
    if (!IsThermocouple(typeCode))
        return 0.0;
    return cThermocouple::Voltage(std::uint8_t(typeCode - FirstThermocouple), temperature);
}

double ThermoTemp(int typeCode, double voltage) {
    if (typeCode == TypeVoltage)
        return voltage;
    if (!IsThermocouple(typeCode))
        return 0.0;
    return cThermocouple::Temperature(std::uint8_t(typeCode - FirstThermocouple), voltage);
}

void cVxCurves::Build(const std::uint8_t* cal, const std::uint8_t* settings) {
    for (int channel = 0; channel < CurveChannels; ++channel) {
        const int typeCode = channel < MeasuringChannels ? TypeCode(settings, channel) : TypeOff;
        BuildChannel(channel, CalRecord(cal, channel), typeCode);
    }
}

// A point whose actual value was never entered (-10000) is left out: as a
// support point it would bend the curve through a reading nobody took.
void cVxCurves::BuildChannel(int channel, const std::uint8_t* record, int typeCode) {
    const int setup = ActiveOf(record);
    // Cold junctions, switched-off and voltage channels take their points as
    // they are; every other type goes through its thermocouple functions
    // (an unknown code gives no correction then).
    const bool thermocouple =
        channel < MeasuringChannels && typeCode != TypeOff && typeCode != TypeVoltage;
    Points points;
    for (int j = 0; j < PointsUsed; ++j) {
        const double nominal = PointValue(record, setup, j, PointField::Nominal);
        const double actual = PointValue(record, setup, j, PointField::Actual);
        if (actual == ActualNotEntered)
            continue;
        const std::size_t n = std::size_t(points.count++);
        if (!thermocouple) {
            points.y[n] = nominal;
            points.x[n] = actual;
            continue;
        }
        const double coldJunction =
            ThermoEmf(typeCode, PointValue(record, setup, j, PointField::ColdJunction));
        points.y[n] = ThermoTemp(typeCode, ThermoEmf(typeCode, nominal) - coldJunction);
        points.x[n] = ThermoTemp(typeCode, ThermoEmf(typeCode, actual) - coldJunction);
    }
    const std::size_t index = std::size_t(channel);
    points_[index] = points;
    modes_[index] = CurveMode(record, 0);
    curves_[index] = cInter();
    if (points.count > 0)
        curves_[index].SetPoints2(points.y.data(), points.x.data(), points.count, modes_[index]);
}

double cVxCurves::Value(int channel, double x) const {
    if (channel < 0 || channel >= CurveChannels)
        return x;
    const std::size_t index = std::size_t(channel);
    return curves_[index].GetValue2(modes_[index], x);
}

} // namespace vx
