// Humidity, wood-moisture and RTD conversions: values, guards, and the
// floating-point status seen by the caller.
#include "formulas/PhysicalFunctions.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

// Fed in as a temperature or humidity, NaN must come back from the humidity functions as exactly 0
// and from RtdResistance as the RtdOutOfRange marker.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// One row of the humidity table: the function is called as function(a, b), with the temperature in
// degC as a and the relative humidity in % as b. A tolerance of 0 demands an exact 0.
struct Case {
    const char* name;
    // A plain function pointer, so DewPoint, VapourPressure and AbsoluteHumidity share one table
    // of cases.
    double (*function)(double, double);
    double a;
    double b;
    double expected;
    double tolerance;
};

} // namespace

// The cases fall into two groups. Ordinary inputs must give their physical values. Humidity at or
// below 0, temperatures the names mark as poles, NaN and overflowing intermediates must each give
// exactly 0.
TEST(PhysicalFunctions, HumidityValuesAndGuards) {
    const Case cases[] = {
        {"dew point at saturation", DewPoint, 20, 100, 20, 1e-9},
        {"dew point at 50 %", DewPoint, 20, 50, 9.27, 0.01},
        {"dew point below freezing", DewPoint, -10, 80, -12.779, 0.001},
        {"dew point, no humidity", DewPoint, 20, 0, 0, 0},
        {"dew point, negative humidity", DewPoint, 20, -5, 0, 0},
        {"dew point at the pole", DewPoint, -237.3, 50, 0, 0},
        {"dew point, NaN temperature", DewPoint, NaN, 50, 0, 0},
        {"dew point, NaN humidity", DewPoint, 20, NaN, 0, 0},
        {"dew point, overflowing power", DewPoint, -237.2999, 50, 0, 0},
        {"vapour pressure at 0 degC", VapourPressure, 0, 100, 6.107, 1e-12},
        {"vapour pressure at 20 degC", VapourPressure, 20, 50, 11.7018, 0.0001},
        {"vapour pressure at the pole", VapourPressure, -234.3, 50, 0, 0},
        {"vapour pressure, NaN", VapourPressure, NaN, 50, 0, 0},
        {"vapour pressure overflows", VapourPressure, 20, 1e308, 0, 0},
        {"absolute humidity at 20 degC", AbsoluteHumidity, 20, 50, 8.757, 0.002},
        {"absolute humidity at absolute zero", AbsoluteHumidity, -273.15, 50, 0, 0},
        {"absolute humidity at the pole", AbsoluteHumidity, -234.175, 50, 0, 0},
        {"absolute humidity, NaN", AbsoluteHumidity, NaN, 50, 0, 0},
        {"absolute humidity overflows", AbsoluteHumidity, 20, 1e308, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.function(c.a, c.b), c.expected, c.tolerance) << c.name;
}

// In the loop the x guard wins for every y, even 1e300: x at or below 0, and NaN for softwood,
// give 0.
TEST(PhysicalFunctions, WoodMoisture) {
    for (double y : {-3.0, 0.0, 7.5, 1e300}) {
        EXPECT_EQ(HardwoodMoisture(0.0, y), 0.0);
        EXPECT_EQ(HardwoodMoisture(-55.0, y), 0.0);
        EXPECT_EQ(SoftwoodMoisture(-1.0, y), 0.0);
        EXPECT_EQ(SoftwoodMoisture(0.0, y), 0.0);
        EXPECT_EQ(SoftwoodMoisture(NaN, y), 0.0);
    }
    // x = 10: L = 10 + 13.3 - 1 = 22.3, correction 22.3 / 130 per unit of y.
    EXPECT_NEAR(HardwoodMoisture(10.0, 2.0), 22.3 + 2.0 * 22.3 / 130.0, 1e-12);
    // x = 100: L = 100 + 16.5 - 2 = 114.5, correction 114.5 / 184 per unit of y.
    EXPECT_NEAR(SoftwoodMoisture(100.0, -1.0), 114.5 - 114.5 / 184.0, 1e-12);
    // An overflow inside gives 0 instead of infinity.
    EXPECT_EQ(HardwoodMoisture(1e-300, 1e308), 0.0);
}

// Faults raised inside the functions must not reach the caller's flags. A flag the caller raised
// beforehand must survive and leave results unchanged.
TEST(PhysicalFunctions, FaultsStayInsideAndCallerFlagsSurvive) {
    // Clearing first means any flag seen in the following check can only come from the two
    // faulting calls.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(VapourPressure(20, 1e308), 0.0);
    EXPECT_EQ(DewPoint(-237.2999, 50), 0.0);
    EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO), 0);

    // Raised as a caller would raise it, to show the functions neither clear it nor mistake it for
    // their own fault.
    std::feraiseexcept(FE_DIVBYZERO);
    EXPECT_NEAR(DewPoint(20, 50), 9.27, 0.01);
    EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
    // A flag the caller had raised does not turn a good result into 0.
    EXPECT_NEAR(AbsoluteHumidity(20, 50), 8.757, 0.002);
    // Later tests in the same process must not inherit the raised divide-by-zero flag.
    std::feclearexcept(FE_ALL_EXCEPT);
}

// With R0 = 100, 138.5055 ohm reads as 100 degC. A tenfold R0 with tenfold resistance gives the
// same temperature.
TEST(PhysicalFunctions, RtdConversions) {
    EXPECT_NEAR(RtdTemperature(100, 100), 0.0, 1e-12);
    EXPECT_NEAR(RtdTemperature(100, 138.5055), 100.0, 1e-3);
    EXPECT_NEAR(RtdTemperature(1000, 1385.055), 100.0, 1e-3);
    // No real solution: not-a-number, left to the caller.
    EXPECT_TRUE(std::isnan(RtdTemperature(100, 1000)));

    // The resistance direction accepts -200 to 850 degC, and the cases hit both limits as well as
    // 0 and ±100.
    EXPECT_NEAR(RtdResistance(100, 100), 138.5055, 1e-4);
    EXPECT_NEAR(RtdResistance(100, -100), 60.2558, 1e-4);
    EXPECT_NEAR(RtdResistance(100, 0), 100.0, 1e-12);
    EXPECT_NEAR(RtdResistance(100, -200), 18.5201, 1e-4);
    EXPECT_NEAR(RtdResistance(100, 850), 390.4811, 1e-4);
    // The smallest step past either limit, or NaN, yields the marker, so the check compares
    // exactly.
    for (double outside : {900.0, 850.001, -250.0, -200.001, NaN})
        EXPECT_EQ(RtdResistance(100, outside), RtdOutOfRange) << outside;
    // The marker is not scaled by R0.
    EXPECT_EQ(RtdResistance(1000, 900), -200.0);
    // The two directions agree above 0 degC.
    for (double t : {0.5, 42.0, 300.0, 849.0})
        EXPECT_NEAR(RtdTemperature(100, RtdResistance(100, t)), t, 1e-9) << t;
}
