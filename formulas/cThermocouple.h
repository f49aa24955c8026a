// Thermocouple voltage and temperature for the eight standard types by the
// ITS-90 reference and inverse polynomials, plus a fine type K voltage table
// for fast inverse lookups. Voltages are in volts, temperatures in degrees
// Celsius. Any result outside a type's range, and any unknown type code, is 0.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

class cThermocouple {
public:
    // Type codes as stored in settings, loggers and formulas.
    enum Type : std::uint8_t {
        TypeB = 0,
        TypeE = 1,
        TypeJ = 2,
        TypeK = 3,
        TypeN = 4,
        TypeR = 5,
        TypeS = 6,
        TypeT = 7,
    };
    static constexpr int TypeCount = 8;

    // The type K table: entry i is the type K voltage at -270 + 0.01 * i degC.
    static constexpr int KTableLastIndex = 164200;
    static constexpr int KTableZeroIndex = 27000; // entry of 0 degC
    static constexpr double KTableStep = 0.01;

    // Type code of a letter ("K", "k" -> TypeK); -1 for anything else.
    static int TypeFromLetter(char letter);

    // Whether a reference range of the type holds the temperature, and
    // whether an inverse range holds the voltage (V).
    static bool HasReferenceRange(std::uint8_t type, double temperature);
    static bool HasInverseRange(std::uint8_t type, double voltage);

    // Reference function: voltage (V) of the type at temperature t.
    static double Voltage(std::uint8_t type, double temperature);
    // Inverse function: temperature of the type at voltage v (V).
    static double Temperature(std::uint8_t type, double voltage);
    // Type K temperature of a measured voltage with the cold junction at
    // coldJunction degC.
    static double KCjcTemperature(double voltage, double coldJunction);

    // Builds the type K table; later calls do nothing. KTableTemperature and
    // KTableEntry build it on first use, so nothing is spent at start.
    void BuildKTable();
    bool HasKTable() const { return !kTable_.empty(); }
    // Temperature of a type K voltage by binary search in the table and
    // linear interpolation between the neighbouring entries. Beyond either
    // end of the table the nearest interval's line is continued. Results
    // within 0.0001 of 0 are exactly 0; a non-finite voltage gives 0.
    double KTableTemperature(double voltage);
    // Entry i of the table (0 <= i <= KTableLastIndex, else 0); builds the
    // table if needed.
    double KTableEntry(int index);

private:
    void FillKTable();
    static double NominalTableTemperature(int index);

    std::vector<double> kTable_;
    std::once_flag built_;
};

// The process-wide instance.
cThermocouple& Thermocouple();
