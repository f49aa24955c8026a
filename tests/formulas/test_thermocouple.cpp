// Thermocouple reference and inverse functions against the published ITS-90
// table values, and the type K table lookup.
#include "formulas/cThermocouple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct ReferenceValue {
    char type;
    double temperature; // degC
    double millivolts;  // tabulated EMF, rounded to 0.001 mV
};

// The ITS-90 table values (reference junction at 0 degC).
constexpr ReferenceValue ReferenceValues[] = {
    {'B', 0, 0.000},     {'B', 20, -0.003},   {'B', 100, 0.033},   {'B', 250, 0.291},
    {'B', 500, 1.242},   {'B', 700, 2.431},   {'B', 1000, 4.834},  {'B', 1800, 13.591},
    {'B', 1820, 13.820}, {'E', -270, -9.835}, {'E', -200, -8.825}, {'E', -100, -5.237},
    {'E', 0, 0.000},     {'E', 100, 6.319},   {'E', 500, 37.005},  {'E', 1000, 76.373},
    {'J', -210, -8.095}, {'J', -200, -7.890}, {'J', -100, -4.633}, {'J', 0, 0.000},
    {'J', 100, 5.269},   {'J', 500, 27.393},  {'J', 760, 42.919},  {'J', 1000, 57.953},
    {'J', 1200, 69.553}, {'K', -270, -6.458}, {'K', -200, -5.891}, {'K', -100, -3.554},
    {'K', 0, 0.000},     {'K', 42, 1.694},    {'K', 100, 4.096},   {'K', 300, 12.209},
    {'K', 500, 20.644},  {'K', 1000, 41.276}, {'K', 1372, 54.886}, {'N', -270, -4.345},
    {'N', -200, -3.990}, {'N', -100, -2.407}, {'N', 0, 0.000},     {'N', 100, 2.774},
    {'N', 500, 16.748},  {'N', 600, 20.613},  {'N', 1000, 36.256}, {'N', 1300, 47.513},
    {'R', -50, -0.226},  {'R', 0, 0.000},     {'R', 100, 0.647},   {'R', 250, 1.923},
    {'R', 500, 4.471},   {'R', 1000, 10.506}, {'R', 1064, 11.361}, {'R', 1200, 13.228},
    {'R', 1700, 20.222}, {'R', 1768, 21.101}, {'S', -50, -0.236},  {'S', 0, 0.000},
    {'S', 100, 0.646},   {'S', 250, 1.874},   {'S', 500, 4.233},   {'S', 1000, 9.587},
    {'S', 1064, 10.332}, {'S', 1200, 11.951}, {'S', 1400, 14.373}, {'S', 1768, 18.693},
    {'T', -270, -6.258}, {'T', -200, -5.603}, {'T', -150, -4.648}, {'T', -100, -3.379},
    {'T', 0, 0.000},     {'T', 100, 4.279},   {'T', 200, 9.288},   {'T', 300, 14.862},
    {'T', 400, 20.872},
};

// Published EMF span (mV) covered by the inverse functions of each type.
struct InverseSpan {
    double low;
    double high;
};
constexpr InverseSpan InverseSpans[] = {
    {0.291, 13.82},   // B
    {-8.825, 76.373}, // E
    {-8.095, 69.553}, // J
    {-5.891, 54.886}, // K
    {-3.99, 47.513},  // N
    {-0.226, 21.103}, // R
    {-0.235, 18.693}, // S
    {-5.603, 20.872}, // T
};

constexpr double VoltageTolerance = 0.001;    // mV
constexpr double TemperatureTolerance = 0.05; // degC
constexpr double TableHalfDigit = 0.0005;     // mV, rounding of the table values

std::uint8_t Code(char letter) {
    return std::uint8_t(cThermocouple::TypeFromLetter(letter));
}

std::string Name(const ReferenceValue& r) {
    return std::string(1, r.type) + " at " + std::to_string(r.temperature) + " degC";
}

bool InInverseSpan(std::uint8_t type, double millivolts) {
    return millivolts >= InverseSpans[type].low && millivolts <= InverseSpans[type].high;
}

// Seebeck coefficient (mV/K) from the reference function, on whichever side
// of t stays inside the reference range.
double Sensitivity(std::uint8_t type, double t) {
    constexpr double Step = 0.5;
    const double lower = cThermocouple::Voltage(type, t - Step);
    const double upper = cThermocouple::Voltage(type, t + Step);
    const double here = cThermocouple::Voltage(type, t);
    if (cThermocouple::HasReferenceRange(type, t + Step) &&
        cThermocouple::HasReferenceRange(type, t - Step))
        return (upper - lower) * 1000.0 / (2 * Step);
    if (cThermocouple::HasReferenceRange(type, t + Step))
        return (upper - here) * 1000.0 / Step;
    return (here - lower) * 1000.0 / Step;
}

} // namespace

TEST(Thermocouple, ReferenceFunctionReproducesTableValues) {
    for (const ReferenceValue& r : ReferenceValues) {
        const double millivolts = cThermocouple::Voltage(Code(r.type), r.temperature) * 1000.0;
        EXPECT_NEAR(millivolts, r.millivolts, VoltageTolerance) << Name(r);
    }
}

// The exact EMF of each table temperature converts back within 0.05 degC
// wherever it lies inside an inverse range.
TEST(Thermocouple, InverseFunctionRoundTripsInsideItsRanges) {
    int checked = 0;
    for (const ReferenceValue& r : ReferenceValues) {
        const std::uint8_t type = Code(r.type);
        const double volts = cThermocouple::Voltage(type, r.temperature);
        if (!InInverseSpan(type, volts * 1000.0))
            continue;
        EXPECT_NEAR(cThermocouple::Temperature(type, volts), r.temperature, TemperatureTolerance)
            << Name(r);
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

// The tabulated EMF is rounded to 0.001 mV; at the low sensitivity of types
// B, R and S half a digit alone is worth up to 0.1 K, so the allowance adds
// that rounding to 0.05 degC. Table values outside every inverse range give 0.
TEST(Thermocouple, InverseFunctionReproducesTableValues) {
    for (const ReferenceValue& r : ReferenceValues) {
        const std::uint8_t type = Code(r.type);
        const double result = cThermocouple::Temperature(type, r.millivolts / 1000.0);
        if (!InInverseSpan(type, r.millivolts)) {
            EXPECT_EQ(result, 0.0) << Name(r);
            continue;
        }
        const double rounding = TableHalfDigit / Sensitivity(type, r.temperature);
        EXPECT_NEAR(result, r.temperature, TemperatureTolerance + rounding) << Name(r);
    }
}

TEST(Thermocouple, RangeLimitsAndUnknownTypes) {
    using TC = cThermocouple;
    EXPECT_LT(std::fabs(TC::Voltage(TC::TypeK, 0.0)), 1e-11);
    EXPECT_NEAR(TC::Voltage(TC::TypeK, 100.0), 0.004096, 1e-6);
    EXPECT_EQ(TC::Voltage(TC::TypeK, 1400.0), 0.0);
    EXPECT_EQ(TC::Voltage(TC::TypeK, -270.5), 0.0);
    EXPECT_EQ(TC::Voltage(TC::TypeT, 500.0), 0.0);
    EXPECT_EQ(TC::Voltage(9, 100.0), 0.0);
    EXPECT_EQ(TC::Temperature(9, 0.004), 0.0);
    EXPECT_EQ(TC::Voltage(TC::TypeK, std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(TC::Temperature(TC::TypeK, std::numeric_limits<double>::quiet_NaN()), 0.0);
    // The upper type B range uses all nine terms.
    EXPECT_NEAR(TC::Voltage(TC::TypeB, 1000.0), 0.004834, 1e-6);
    // The inverse polynomial's own deviation shows.
    EXPECT_NEAR(TC::Temperature(TC::TypeK, TC::Voltage(TC::TypeK, 100.0)), 99.97, 0.005);
    EXPECT_EQ(TC::Temperature(TC::TypeK, 0.06), 0.0);
    EXPECT_EQ(TC::Temperature(TC::TypeB, 0.0002), 0.0);
    // A published limit typed in volts is inside although v * 1000 rounds
    // a last digit beyond it.
    EXPECT_NEAR(TC::Temperature(TC::TypeN, -0.00399), -200.0, 0.1);
    EXPECT_NEAR(TC::Temperature(TC::TypeK, 0.054886), 1372.0, 0.1);
    EXPECT_EQ(TC::Temperature(TC::TypeN, -0.003991), 0.0);
}

TEST(Thermocouple, ColdJunctionCompensation) {
    EXPECT_NEAR(cThermocouple::KCjcTemperature(0.0, 25.0), 24.99, 0.01);
    const double hot = cThermocouple::Voltage(cThermocouple::TypeK, 300.0);
    const double cold = cThermocouple::Voltage(cThermocouple::TypeK, 20.0);
    EXPECT_NEAR(cThermocouple::KCjcTemperature(hot - cold, 20.0), 300.0, 0.05);
}

TEST(Thermocouple, TypeLetters) {
    EXPECT_EQ(cThermocouple::TypeFromLetter('B'), cThermocouple::TypeB);
    EXPECT_EQ(cThermocouple::TypeFromLetter('k'), cThermocouple::TypeK);
    EXPECT_EQ(cThermocouple::TypeFromLetter('T'), cThermocouple::TypeT);
    EXPECT_EQ(cThermocouple::TypeFromLetter('X'), -1);
}

TEST(ThermocoupleTable, EntriesFollowTheReferenceFunction) {
    cThermocouple& tc = Thermocouple();
    tc.BuildKTable();
    tc.BuildKTable(); // a second call keeps the table
    ASSERT_TRUE(tc.HasKTable());
    EXPECT_DOUBLE_EQ(tc.KTableEntry(0), cThermocouple::Voltage(cThermocouple::TypeK, -270.0));
    EXPECT_NEAR(tc.KTableEntry(cThermocouple::KTableLastIndex),
                cThermocouple::Voltage(cThermocouple::TypeK, 1372.0), 1e-12);
    EXPECT_NEAR(tc.KTableEntry(cThermocouple::KTableZeroIndex), 0.0, 1e-11);
    for (int i = 0; i < cThermocouple::KTableLastIndex; ++i)
        ASSERT_LT(tc.KTableEntry(i), tc.KTableEntry(i + 1)) << "entry " << i;
}

TEST(ThermocoupleTable, LookupInvertsTheReferenceFunction) {
    cThermocouple& tc = Thermocouple();
    EXPECT_EQ(tc.KTableTemperature(0.0), 0.0);
    EXPECT_NEAR(tc.KTableTemperature(cThermocouple::Voltage(cThermocouple::TypeK, 250.0)), 250.0,
                1e-4);
    for (double t = -269.5; t < 1372.0; t += 13.7)
        EXPECT_NEAR(tc.KTableTemperature(cThermocouple::Voltage(cThermocouple::TypeK, t)), t, 1e-4)
            << t;
    // Exactly on an entry, and on the last entry.
    EXPECT_NEAR(tc.KTableTemperature(tc.KTableEntry(50000)), 230.0, 1e-9);
    EXPECT_NEAR(tc.KTableTemperature(tc.KTableEntry(cThermocouple::KTableLastIndex)), 1372.0, 1e-9);
}

TEST(ThermocoupleTable, LookupBeyondTheEndsContinuesTheOuterIntervals) {
    cThermocouple& tc = Thermocouple();
    const int last = cThermocouple::KTableLastIndex;
    const double lastEntry = tc.KTableEntry(last);
    const double lastRise = lastEntry - tc.KTableEntry(last - 1);
    for (double beyond : {1e-7, 1e-5, 1e-3}) {
        const double expected = 1372.0 + beyond / lastRise * cThermocouple::KTableStep;
        EXPECT_NEAR(tc.KTableTemperature(lastEntry + beyond), expected, 1e-6 * expected);
    }
    const double firstEntry = tc.KTableEntry(0);
    const double firstRise = tc.KTableEntry(1) - firstEntry;
    const double below = firstEntry - 1e-5;
    EXPECT_NEAR(tc.KTableTemperature(below), -270.0 - 1e-5 / firstRise * cThermocouple::KTableStep,
                1e-6);
    EXPECT_EQ(tc.KTableTemperature(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(tc.KTableTemperature(std::numeric_limits<double>::infinity()), 0.0);
}
