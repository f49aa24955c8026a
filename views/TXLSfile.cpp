/*
 * Fills a TDispatcher with spreadsheet records. Clear starts every file with the beginning-of-file
 * and dimensions records. Each Add method checks the 1-based address and appends a cell record
 * with a 0-based row and column. Write saves everything under FileName.
 */
#include "views/TXLSfile.h"

#include "common/Windows1252.h"

#include <memory>

void TXLSfile::Clear() {
    dispatcher_.Clear();
    dispatcher_.Add(std::make_unique<TBOF>());
    dispatcher_.Add(std::make_unique<TDimension>());
}

bool TXLSfile::Fits(int column, int row) {
    return column >= 1 && column <= MaxAddress && row >= 1 && row <= MaxAddress;
}

bool TXLSfile::AddNumber(int column, int row, double value, int attributes) {
    if (!Fits(column, row))
        return false;
    // Example: row 65536 is stored as 65535, the largest 16-bit value. Text cells are stored in
    // Windows-1252.
    dispatcher_.Add(std::make_unique<TDoubleCell>(static_cast<std::uint16_t>(row - 1),
                                                  static_cast<std::uint16_t>(column - 1),
                                                  static_cast<std::uint32_t>(attributes), value));
    return true;
}

bool TXLSfile::AddText(int column, int row, const QString& text, int attributes) {
    if (!Fits(column, row))
        return false;
    dispatcher_.Add(std::make_unique<TStrCell>(
        static_cast<std::uint16_t>(row - 1), static_cast<std::uint16_t>(column - 1),
        static_cast<std::uint32_t>(attributes), ToWindows1252(text)));
    return true;
}

bool TXLSfile::Write() const {
    return dispatcher_.Write(FileName);
}
