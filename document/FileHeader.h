// The header of a measurement document: everything a data file stores besides
// the rows. Field for field the version 6 data-file header; texts are held as
// Unicode here and as Windows-1252 in the file.
#pragma once

#include "document/ItemDesc.h"

#include <QString>

#include <array>
#include <cstdint>

struct FileHeader {
    static constexpr int ItemCount = 288;
    static constexpr int AxisCount = 4;
    static constexpr int MaxAxisNameLength = 31;
    static constexpr int MaxDescriptionLength = 127;
    static constexpr int MaxCommentLength = 1023;

    std::array<ItemDesc, ItemCount> Items{};
    std::array<double, AxisCount> AxisMin{};
    std::array<double, AxisCount> AxisMax{};
    std::array<std::int32_t, AxisCount> AxisDigits{};
    std::array<QString, AxisCount> AxisName{};
    QString Description;
    QString Comment;
    // 1 = the table is drawn with value colours.
    std::uint8_t ColoredTable = 1;
    // Bytes after the coloured-table flag, kept as loaded and written back.
    std::array<std::uint8_t, 3> Reserved{};
    // First and last row of the graph window.
    std::int32_t ViewStart = 0;
    std::int32_t ViewEnd = 0;
    // Number of rows of the document (the authority, not the value store).
    std::int32_t RowCount = 0;
};
