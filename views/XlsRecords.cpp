/*
 * Writes the bodies of the spreadsheet records into the caller's buffer. The beginning-of-file and
 * dimension records are fixed words. A cell is a shared header (row, column, three attribute
 * bytes) followed by a double or a length-prefixed byte string. Each WriteBody appends to `out`
 * without clearing it, so bodies land one after another in call order.
 */
#include "views/XlsRecords.h"

#include "common/base/ByteOrder.h"

#include <utility>

namespace {
constexpr std::uint16_t BofVersionWord = 0x0010;
}

void TBOF::WriteBody(QByteArray& out) const {
    le::PutU16(out, 0);
    le::PutU16(out, BofVersionWord);
    le::PutU16(out, 0);
}

void TDimension::WriteBody(QByteArray& out) const {
    le::PutU16(out, 0);
    le::PutU16(out, RowLimit);
    le::PutU16(out, 0);
    le::PutU16(out, ColumnLimit);
}

// Only the low three bytes of `attributes` are kept, lowest first; anything in the top byte is
// dropped.
TCell::TCell(std::uint16_t row, std::uint16_t column, std::uint32_t attributes)
    : row_(row),
      column_(column), attributes_{static_cast<std::uint8_t>(attributes & 0xFF),
                                   static_cast<std::uint8_t>((attributes >> 8) & 0xFF),
                                   static_cast<std::uint8_t>((attributes >> 16) & 0xFF)} {}

void TCell::WriteCellHeader(QByteArray& out) const {
    le::PutU16(out, row_);
    le::PutU16(out, column_);
    for (std::uint8_t attribute : attributes_)
        le::PutU8(out, attribute);
}

TDoubleCell::TDoubleCell(std::uint16_t row, std::uint16_t column, std::uint32_t attributes,
                         double value)
    : TCell(row, column, attributes), value_(value) {}

void TDoubleCell::WriteBody(QByteArray& out) const {
    WriteCellHeader(out);
    le::PutDouble(out, value_);
}

TStrCell::TStrCell(std::uint16_t row, std::uint16_t column, std::uint32_t attributes,
                   QByteArray text)
    : TCell(row, column, attributes), text_(std::move(text)) {
    // One byte per character in the ANSI code page, so cutting at a byte
    // boundary never splits a character.
    if (text_.size() > MaxTextBytes)
        text_.truncate(MaxTextBytes);
}

void TStrCell::WriteBody(QByteArray& out) const {
    WriteCellHeader(out);
    // At most 255 after the constructor's cut, so the cast to one byte never wraps.
    le::PutU8(out, static_cast<std::uint8_t>(text_.size()));
    out.append(text_);
}
