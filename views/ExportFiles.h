// File-level rules shared by every export: the extension rule and writing a
// file so that a failed export never leaves a damaged file behind.
#pragma once

#include "common/ReplaceFile.h"

#include <QByteArray>
#include <QString>

// Extensions of the export formats, lower case with the dot.
namespace ExportExtension {
inline constexpr const char* Xls = ".xls";
inline constexpr const char* Csv = ".csv";
inline constexpr const char* Html = ".htm";
inline constexpr const char* Bmp = ".bmp";
inline constexpr const char* Jpeg = ".jpg";
inline constexpr const char* Wmf = ".wmf";
} // namespace ExportExtension

// Appends `extension` (lower case, e.g. ".csv") when the name contains
// neither its lower-case nor its upper-case form anywhere: "report" becomes
// "report.csv", "report.txt" becomes "report.txt.csv", "old.CSV.bak" stays.
QString WithExportExtension(const QString& fileName, const char* extension);
