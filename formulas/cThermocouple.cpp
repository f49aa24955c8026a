#include "formulas/cThermocouple.h"

#include "formulas/ThermocoupleCoefficients.h"
#include "formulas/VectorState.h"

#include <cmath>

namespace coefficients = thermocouple_coefficients;

namespace {

constexpr double MillivoltsPerVolt = 1000.0;
constexpr double VoltsPerMillivolt = 0.001;
// Start temperature of the type K table (degC).
constexpr double KTableStart = -270.0;
// Last temperature of the type K table (degC).
constexpr double KTableEnd = 1372.0;
// Table results closer to 0 than this are returned as exactly 0.
constexpr double KTableZeroSnap = 0.0001;
// Scaling volts to millivolts can move a published range limit typed in
// volts (-0.00399 V for type N) a last binary digit outside its range. An
// EMF that lies in no range but within this distance (mV) of a limit is
// taken as lying on that limit.
constexpr double InverseLimitSlack = 1e-9;

bool Contains(const coefficients::PolynomialRange& range, double value) {
    if (!(value >= range.low))
        return false;
    return range.includesHigh ? value <= range.high : value < range.high;
}

// First range of the list containing value, or null.
const coefficients::PolynomialRange*
FindRange(std::span<const coefficients::PolynomialRange> ranges, double value) {
    for (const coefficients::PolynomialRange& range : ranges) {
        if (Contains(range, value))
            return &range;
    }
    return nullptr;
}

// Sum of c[i] * value^i, term by term from i = 0 upward.
double Polynomial(const coefficients::PolynomialRange& range, double value) {
    double sum = 0.0;
    for (int i = 0; i < range.terms; ++i)
        sum += range.c[size_t(i)] * std::pow(value, i);
    return sum;
}

// Inverse range of a valid type holding the EMF (mV): the first in test
// order, or the nearest outer limit within the slack.
const coefficients::PolynomialRange* FindInverseRange(std::uint8_t type, double millivolts) {
    const std::span<const coefficients::PolynomialRange> ranges = coefficients::Inverse[type];
    if (const coefficients::PolynomialRange* range = FindRange(ranges, millivolts))
        return range;
    if (std::fabs(millivolts - ranges.front().low) <= InverseLimitSlack)
        return &ranges.front();
    if (std::fabs(millivolts - ranges.back().high) <= InverseLimitSlack)
        return &ranges.back();
    return nullptr;
}

double KExponentialTerm(double temperature) {
    const double d = temperature - coefficients::KExpA2;
    return coefficients::KExpA0 * std::exp(coefficients::KExpA1 * d * d);
}

} // namespace

int cThermocouple::TypeFromLetter(char letter) {
    static constexpr char Letters[] = "BEJKNRST";
    const char upper = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
    for (int type = 0; type < TypeCount; ++type) {
        if (Letters[type] == upper)
            return type;
    }
    return -1;
}

bool cThermocouple::HasReferenceRange(std::uint8_t type, double temperature) {
    return type < TypeCount && FindRange(coefficients::Reference[type], temperature) != nullptr;
}

bool cThermocouple::HasInverseRange(std::uint8_t type, double voltage) {
    return type < TypeCount && FindInverseRange(type, voltage * MillivoltsPerVolt) != nullptr;
}

double cThermocouple::Voltage(std::uint8_t type, double temperature) {
    if (type >= TypeCount)
        return 0.0;
    const coefficients::PolynomialRange* range =
        FindRange(coefficients::Reference[type], temperature);
    if (range == nullptr)
        return 0.0;
    double millivolts = Polynomial(*range, temperature);
    if (type == TypeK && temperature >= 0.0)
        millivolts += KExponentialTerm(temperature);
    return millivolts * VoltsPerMillivolt;
}

double cThermocouple::Temperature(std::uint8_t type, double voltage) {
    if (type >= TypeCount)
        return 0.0;
    const double millivolts = voltage * MillivoltsPerVolt;
    const coefficients::PolynomialRange* range = FindInverseRange(type, millivolts);
    if (range == nullptr)
        return 0.0;
    return Polynomial(*range, millivolts);
}

double cThermocouple::KCjcTemperature(double voltage, double coldJunction) {
    return Temperature(TypeK, voltage + Voltage(TypeK, coldJunction));
}

void cThermocouple::BuildKTable() {
    std::call_once(built_, [this] { FillKTable(); });
}

// Steps the temperature from the table's start by repeated addition of the
// step while it is at most the table's end. The accumulated rounding may end
// the walk one step early; any entry it did not reach gets the voltage at
// its nominal temperature, so the table is always complete and ascending.
void cThermocouple::FillKTable() {
    vectorstate::CleanUpperHalves(); // pow and exp over 164201 temperatures
    std::vector<double> table(size_t(KTableLastIndex) + 1);
    size_t filled = 0;
    for (double t = KTableStart; t <= KTableEnd && filled < table.size(); t += KTableStep)
        table[filled++] = Voltage(TypeK, t);
    for (; filled < table.size(); ++filled)
        table[filled] = Voltage(TypeK, NominalTableTemperature(int(filled)));
    kTable_ = std::move(table);
}

double cThermocouple::NominalTableTemperature(int index) {
    return (index - KTableZeroIndex) * KTableStep;
}

double cThermocouple::KTableEntry(int index) {
    BuildKTable();
    if (index < 0 || index > KTableLastIndex)
        return 0.0;
    return kTable_[size_t(index)];
}

// Binary search for the entry interval holding the voltage, then linear
// interpolation inside it. Below the first entry the first interval's line
// is continued, at or above the last entry the last interval's line.
double cThermocouple::KTableTemperature(double voltage) {
    BuildKTable();
    if (!std::isfinite(voltage))
        return 0.0;
    const double* entry = kTable_.data();
    int low = 0;
    int high = KTableLastIndex;
    int mid = 0;
    while (high >= low) {
        mid = (low + high) / 2;
        if (voltage < entry[mid])
            high = mid - 1;
        else if (voltage > entry[mid])
            low = mid + 1;
        else
            break;
    }
    int i = voltage >= entry[mid] ? mid : (mid == 0 ? 0 : mid - 1);
    if (i > KTableLastIndex - 1)
        i = KTableLastIndex - 1;
    const double t0 = NominalTableTemperature(i);
    const double t1 = NominalTableTemperature(i + 1);
    const double rise = entry[i + 1] - entry[i];
    const double t = rise > 0.0 ? t0 + (voltage - entry[i]) * (t1 - t0) / rise : t0;
    return std::fabs(t) < KTableZeroSnap ? 0.0 : t;
}

cThermocouple& Thermocouple() {
    static cThermocouple instance;
    return instance;
}
