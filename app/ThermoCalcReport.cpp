/*
 * Turns typed numbers into the calculator's result texts and writes the type K table test.
 * CalcText and InverseText parse and format with the program's decimal separator, converting
 * through Volt, TableTemp and PolyTemp. WriteTableTest sweeps the voltage range and appends one
 * line per voltage to a chunk. The chunk is flushed to a replacement file every LinesPerWrite
 * lines, and the file is committed at the end.
 */
#include "app/ThermoCalcReport.h"

#include "common/NumberFormat.h"
#include "common/ReplaceFile.h"
#include "formulas/cThermocouple.h"

#include <charconv>
#include <cmath>
#include <string>

namespace thermocalc {
namespace {

// Significant digits of the numbers shown in the memo.
constexpr int ShownPrecision = 10;
constexpr int TemperatureDecimals = 3;
constexpr int VoltageDecimals = 7;

// The sweep spans 0.054 V in steps of 2.5e-7 V, about 216000 data lines; float accumulation can
// change the last step.
constexpr double TestStartVolt = -0.004;
constexpr double TestEndVolt = 0.05;
constexpr double TestStepVolt = 2.5e-7;
// A line whose table and polynomial temperatures differ by more than this in magnitude ends in "
// ERR": a TDIFF of -0.15 does, one of 0.05 does not.
constexpr double ErrorLimit = 0.1; // degC between table and polynomial

const char* const TestHeading = "Volt: voltage input to TypeKTempLU and TypeKTemp\r\n"
                                "VTKLU: TypeKVolt(TypeKTempLU(volt))\r\n"
                                "TLU: TypeKTempLU(volt), TPOL: TypeKTemp(volt), "
                                "TDIFF: diff. temp.\r\n";

// Lines collected before each write to the file.
constexpr int LinesPerWrite = 4096;

double Volt(double temperature) {
    return cThermocouple::Voltage(cThermocouple::TypeK, temperature);
}

double TableTemp(double voltage) {
    return Thermocouple().KTableTemperature(voltage);
}

double PolyTemp(double voltage) {
    return cThermocouple::Temperature(cThermocouple::TypeK, voltage);
}

QString Shown(double value, int decimals) {
    return FormatFixed(value, ShownPrecision, decimals, DecimalSeparator());
}

std::optional<double> Number(const QString& text) {
    return ParseNumber(text, DecimalSeparator());
}

// printf's "%.Nf" without the C locale's decimal separator.
void AppendFixed(std::string& out, double value, int decimals) {
    // 400 characters hold any double in fixed notation with up to 10 decimals; the largest doubles
    // have 309 integer digits.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
    else
        out += "nan";
}

void AppendTableTestLine(std::string& out, double volt) {
    const double tlu = TableTemp(volt);
    const double tpol = PolyTemp(volt);
    const double tdiff = tlu - tpol;
    // Converting the table temperature back to a voltage makes VDIFF the round-trip error of the
    // table lookup.
    const double vtklu = Volt(tlu);
    out += "Volt: ";
    AppendFixed(out, volt, 9);
    out += ", VTKLU: ";
    AppendFixed(out, vtklu, 10);
    out += ", VDIFF: ";
    AppendFixed(out, volt - vtklu, 10);
    out += " TLU: ";
    AppendFixed(out, tlu, 5);
    out += " TPOL: ";
    AppendFixed(out, tpol, 5);
    out += " TDIFF: ";
    AppendFixed(out, tdiff, 5);
    out += std::fabs(tdiff) > ErrorLimit ? " ERR\r\n" : "\r\n";
}

bool WriteAll(cFileReplacement& file, const std::string& text) {
    // The string's size is cast to the signed 64-bit length that Write takes.
    return file.Write(text.data(), static_cast<std::int64_t>(text.size()));
}

} // namespace

std::optional<QString> CalcText(const QString& voltage, const QString& coldJunction) {
    const std::optional<double> v = Number(voltage);
    const std::optional<double> c = Number(coldJunction);
    if (!v || !c)
        return std::nullopt;
    // Cold-junction compensation: the junction temperature's voltage is added to the measured
    // voltage, and the table temperature of the sum is the absolute temperature; td is the
    // measured voltage alone.
    const double vc = Volt(*c);
    const double td = TableTemp(*v);
    const double t = TableTemp(*v + vc);
    return QStringLiteral("Calc\r\n") + QStringLiteral("Thermocouple difference temperature: ") +
           Shown(td, TemperatureDecimals) + QStringLiteral("\r\n") +
           QStringLiteral("CJC thermocouple voltage: ") + Shown(vc, VoltageDecimals) +
           QStringLiteral("\r\n") + QStringLiteral("Temperature: ") +
           Shown(t, TemperatureDecimals) + QStringLiteral("\r\n\r\n");
}

std::optional<QString> InverseText(const QString& coldJunction, const QString& absolute) {
    const std::optional<double> c = Number(coldJunction);
    const std::optional<double> a = Number(absolute);
    if (!c || !a)
        return std::nullopt;
    // The difference voltage is what a thermocouple between the two temperatures reads; td is its
    // table temperature.
    const double vd = Volt(*a) - Volt(*c);
    const double td = TableTemp(vd);
    return QStringLiteral("Inverse\r\n") + QStringLiteral("Thermocouple difference temperature: ") +
           Shown(td, TemperatureDecimals) + QStringLiteral("\r\n") +
           QStringLiteral("Thermocouple difference voltage: ") + Shown(vd, VoltageDecimals) +
           QStringLiteral("\r\n\r\n");
}

QString TableTestLine(double volt) {
    std::string line;
    AppendTableTestLine(line, volt);
    return QString::fromStdString(line);
}

bool WriteTableTest(const QString& path) {
    cFileReplacement file(path);
    if (!file.Open())
        return false;
    // The heading starts the first chunk, so it goes out with the first write.
    std::string chunk = TestHeading;
    int lines = 0;
    // The step is added to the running value, as the table test always did.
    for (double volt = TestStartVolt; volt < TestEndVolt; volt += TestStepVolt) {
        AppendTableTestLine(chunk, volt);
        // Every 4096 lines the chunk is written and emptied. A failed write returns before Commit
        // is reached.
        if (++lines % LinesPerWrite == 0) {
            if (!WriteAll(file, chunk))
                return false;
            chunk.clear();
        }
    }
    // The last partial chunk is written, or only the heading when the loop never runs; Commit is
    // reached only when that write succeeds.
    return WriteAll(file, chunk) && file.Commit();
}

} // namespace thermocalc
