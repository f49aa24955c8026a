// Import of .mrt files of the sibling logger program: conversion into a
// version 6 .zlv file beside the source.
#pragma once

#include "document/FileHeader.h"
#include "document/cFileError.h"

#include <QString>

namespace rozura {

constexpr int HeaderSize = 17736;
constexpr int RecordSize = 6;
constexpr int ColumnCount = 144;
constexpr int ColumnSize = 92;

// The system channel of a sibling channel number: 0..7 through the channel
// map, every other number unchanged.
int MapChannel(int siblingChannel);

// Day count of a time record: quarter seconds since 1999-01-01 00:00.
double QuarterSecondsToTime(std::uint32_t quarterSeconds);

// The .zlv header for a .mrt header (HeaderSize bytes) and its row count.
FileHeader ConvertHeader(const char* mrtHeader, std::int32_t rowCount);

// Source path for `path` (".mrt" appended when absent) and the target beside
// it: the source up to its first ".mrt", then ".zlv".
QString SourcePath(const QString& path);
QString TargetPath(const QString& sourcePath);

// Converts the .mrt file into its .zlv target, which is replaced only once
// completely written. Returns the target path, or an empty text on failure.
// `error`, when given, says why it failed, or that the file was cut short
// inside its rows (the complete rows before the cut are converted).
QString ConvertToDataFile(const QString& path, cFileError* error = nullptr);

} // namespace rozura
