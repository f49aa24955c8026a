#include "formulas/PhysicalFunctions.h"

#include "formulas/FloatingPointStatus.h"

#include <cfenv>
#include <cmath>

namespace {

// Magnus constants of the dew point (base 10).
constexpr double DewA = 7.5;
constexpr double DewB = 237.3;
// Magnus constants of the vapour pressure (base e).
constexpr double VapourA = 17.082;
constexpr double VapourB = 234.3;
// Saturation vapour pressure at 0 degC, hPa.
constexpr double SaturationAtZero = 6.107;
// Magnus constants of the absolute humidity (base e).
constexpr double AbsoluteA = 17.08;
constexpr double AbsoluteB = 234.175;
// Standard air pressure, hPa and Pa.
constexpr double AirPressure = 1013.0;
constexpr double AirPressurePa = 101300.0;
// Ratio of the molar masses of water and dry air, per mille.
constexpr double WaterAirRatio = 622.0;
constexpr double GasConstantAir = 287.0;
constexpr double MoistAirFactor = 0.3787878787878788;
constexpr double AbsoluteZero = -273.15;
constexpr double KelvinOffset = 273.15;
constexpr double Percent = 0.01;

// Wood moisture constants: offset of the reading, pole and divisor terms.
constexpr double HardwoodOffset = 13.3;
constexpr double HardwoodPole = -55.0;
constexpr double HardwoodSlope = 2.0;
constexpr double HardwoodBase = 110.0;
constexpr double SoftwoodOffset = 16.5;
constexpr double SoftwoodPole = -268.0;
constexpr double SoftwoodSlope = 0.5;
constexpr double SoftwoodBase = 134.0;

// IEC 60751 coefficients of the Callendar-Van Dusen equation.
constexpr double RtdA = 3.9083e-3;
constexpr double RtdB = -5.775e-7;
constexpr double RtdC = -4.183e-12;
constexpr double RtdLowest = -200.0;
constexpr double RtdHighest = 850.0;
constexpr double RtdCOffset = 100.0;

// Equality as the guards test it: a not-a-number argument counts as equal.
bool GuardEquals(double a, double b) {
    return !(a < b) && !(a > b);
}

// Runs a computation with the floating-point status cleared and gives 0 when
// it raised a fault or produced no finite number. The caller's status flags
// are restored afterwards, so a fault inside stays inside.
template <typename Computation> double FaultFree(Computation computation) {
    const fpstatus::Saved callerFlags = fpstatus::SaveAndClear();
    const volatile double result = computation();
    const bool faulted = fpstatus::Pending() != 0;
    fpstatus::Restore(callerFlags);
    if (faulted || !std::isfinite(result))
        return 0.0;
    return result;
}

double WoodMoisture(double x, double y, double offset, double pole, double slope, double base) {
    if (!(x > 0.0) || GuardEquals(x, pole))
        return 0.0;
    return FaultFree([=] {
        const double l = x + offset - std::log10(x);
        return l + y * (l / (slope * x + base));
    });
}

} // namespace

double DewPoint(double temperature, double relativeHumidity) {
    if (GuardEquals(temperature, -DewB) || !(relativeHumidity > 0.0))
        return 0.0;
    return FaultFree([=] {
        const double x = std::log10((relativeHumidity * Percent) *
                                    std::pow(10.0, DewA * temperature / (DewB + temperature)));
        if (GuardEquals(x, DewA))
            return 0.0;
        return DewB * x / (DewA - x);
    });
}

double VapourPressure(double temperature, double relativeHumidity) {
    if (GuardEquals(temperature, -VapourB))
        return 0.0;
    return FaultFree([=] {
        return std::exp(VapourA * temperature / (temperature + VapourB)) * relativeHumidity *
               Percent * SaturationAtZero;
    });
}

double AbsoluteHumidity(double temperature, double relativeHumidity) {
    if (GuardEquals(temperature, -AbsoluteB))
        return 0.0;
    return FaultFree([=] {
        const double e = std::exp(AbsoluteA * temperature / (temperature + AbsoluteB)) *
                         (relativeHumidity * Percent * SaturationAtZero);
        if (GuardEquals(e, AirPressure))
            return 0.0;
        const double m = WaterAirRatio * e / (AirPressure - e);
        // The factor 1/1013 is held in extended precision.
        const long double pressureShare = (long double)e * (1.0L / 1013.0L);
        const double r = double(GasConstantAir - pressureShare * MoistAirFactor);
        if (GuardEquals(r, 0.0) || GuardEquals(temperature, AbsoluteZero))
            return 0.0;
        return (AirPressurePa / (r * (temperature + KelvinOffset))) * m;
    });
}

double HardwoodMoisture(double x, double y) {
    return WoodMoisture(x, y, HardwoodOffset, HardwoodPole, HardwoodSlope, HardwoodBase);
}

double SoftwoodMoisture(double x, double y) {
    return WoodMoisture(x, y, SoftwoodOffset, SoftwoodPole, SoftwoodSlope, SoftwoodBase);
}

double RtdTemperature(double r0, double resistance) {
    const double r0a = r0 * RtdA;
    return (-r0a + std::sqrt(r0a * r0a - 4.0 * r0 * RtdB * (r0 - resistance))) / (2.0 * r0 * RtdB);
}

double RtdResistance(double r0, double temperature) {
    const double t = temperature;
    if (t >= RtdLowest && t < 0.0)
        return r0 * (1.0 + RtdA * t + RtdB * t * t + RtdC * (t - RtdCOffset) * t * t * t);
    if (t >= 0.0 && t <= RtdHighest)
        return r0 * (1.0 + RtdA * t + RtdB * t * t);
    return RtdOutOfRange;
}
