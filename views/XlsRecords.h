// The records of the spreadsheet (BIFF) file written by TXLSfile. Each record
// knows its record number and writes its own body; TDispatcher adds the
// record number and the body length in front.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

class TXLSRecord {
public:
    virtual ~TXLSRecord() = default;
    virtual std::uint16_t RecordNumber() const = 0;
    virtual void WriteBody(QByteArray& out) const = 0;
};

// Beginning of file: three words 0, 0x0010, 0.
class TBOF final : public TXLSRecord {
public:
    static constexpr std::uint16_t Number = 0x0809;
    std::uint16_t RecordNumber() const override { return Number; }
    void WriteBody(QByteArray& out) const override;
};

// Dimensions: always first row 0, row limit 1000, first column 0, column
// limit 100.
class TDimension final : public TXLSRecord {
public:
    static constexpr std::uint16_t Number = 0x0000;
    static constexpr std::uint16_t RowLimit = 1000;
    static constexpr std::uint16_t ColumnLimit = 100;
    std::uint16_t RecordNumber() const override { return Number; }
    void WriteBody(QByteArray& out) const override;
};

// A cell: row and column (both counted from 0) and three attribute bytes.
class TCell : public TXLSRecord {
public:
    TCell(std::uint16_t row, std::uint16_t column, std::uint32_t attributes);
    std::uint16_t Row() const { return row_; }
    std::uint16_t Column() const { return column_; }

protected:
    void WriteCellHeader(QByteArray& out) const;

private:
    std::uint16_t row_;
    std::uint16_t column_;
    std::array<std::uint8_t, 3> attributes_;
};

class TDoubleCell final : public TCell {
public:
    static constexpr std::uint16_t Number = 0x0003;
    TDoubleCell(std::uint16_t row, std::uint16_t column, std::uint32_t attributes, double value);
    std::uint16_t RecordNumber() const override { return Number; }
    void WriteBody(QByteArray& out) const override;

private:
    double value_;
};

// A text cell: a length byte and up to 255 bytes of text in the ANSI code
// page. Longer texts are cut to MaxTextBytes.
class TStrCell final : public TCell {
public:
    static constexpr std::uint16_t Number = 0x0004;
    static constexpr int MaxTextBytes = 255;
    TStrCell(std::uint16_t row, std::uint16_t column, std::uint32_t attributes, QByteArray text);
    std::uint16_t RecordNumber() const override { return Number; }
    void WriteBody(QByteArray& out) const override;
    const QByteArray& Text() const { return text_; }

private:
    QByteArray text_;
};
