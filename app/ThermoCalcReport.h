// The thermocouple calculator's arithmetic and texts, without widgets: the
// result blocks of "Calc" and "Calc inverse" and the type K table test file.
// Volt is the type K reference function, TableTemp the lookup in the type K
// table and PolyTemp the inverse polynomial.
#pragma once

#include <QString>

#include <optional>

namespace thermocalc {

// Name of the table test file, written into the current working folder.
inline constexpr const char* TestFileName = "typeklutest.txt";

// "Calc": thermocouple voltage (V) and cold-junction temperature (degC) as
// typed; the result block with "\r\n" line ends, or nothing when a field is
// not a number.
std::optional<QString> CalcText(const QString& voltage, const QString& coldJunction);

// "Calc inverse": cold-junction and absolute temperature (degC) as typed.
std::optional<QString> InverseText(const QString& coldJunction, const QString& absolute);

// One data line of the table test for a voltage, "\r\n" included.
QString TableTestLine(double volt);

// Writes the three heading lines and one line per voltage from -0.004 V in
// steps of 2.5e-7 V below 0.05 V. The previous file is replaced only when
// the new one is complete; false when it cannot be created or written.
bool WriteTableTest(const QString& path);

} // namespace thermocalc
