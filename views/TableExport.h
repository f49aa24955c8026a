// The table exports: a block of the table (grid columns, document rows) as a
// spreadsheet file, a delimited text file or an HTML table. Header lines 0..3
// of an item column are its title, source name, minimum and maximum; numbers
// are fixed-point with 15 significant digits and the item's digits.
#pragma once

#include <QChar>
#include <QString>

class cFile;
class TXLSfile;

// Grid columns left..right (column 0 is the time, column c >= 1 item c - 1)
// and document rows firstRow..lastRow, both inclusive.
struct TableBlock {
    int left = 1;
    int right = 0;
    int firstRow = 0;
    int lastRow = -1;

    int RowCount() const { return lastRow >= firstRow ? lastRow - firstRow + 1 : 0; }
    bool operator==(const TableBlock&) const = default;
};

// The block of a grid selection given in grid addressing (grid rows 0..3 are
// the header rows, grid row r >= 4 is document row r - 4).
TableBlock BlockOfGridSelection(int left, int top, int right, int bottom);

// What the export writes: with exportAll and a selection of one cell the
// whole table (grid columns 1..lastColumn, every document row), otherwise
// the selection.
TableBlock ExportBlock(bool exportAll, int left, int top, int right, int bottom, int lastColumn,
                       int documentRows);

// The block limited to the document: rows 0..RowCount-1, columns 0..288.
TableBlock ClampedBlock(const cFile& document, const TableBlock& block);

// Header line 0..3 of an item: title, source name, minimum, maximum.
QString ExportHeaderText(const cFile& document, int item, int line, QChar decimalSeparator);

// Rows of a block that a spreadsheet file can hold: the first data row is
// spreadsheet row 6 and a cell address has 16 bits.
constexpr int MaxXlsDataRows = 65536 - 5;

// Spreadsheet file: the comment in A1, header lines in rows 2..5, the rows
// of the block from row 6 on, the time in column A and item column c in
// column c - left + 2. With asText the numbers are text cells of the
// formatted numbers, otherwise number cells of the raw values. Writes the
// rows that fit; false when the file cannot be written or when rows were
// left out (*rowsWritten then tells how many made it).
bool ExportTableXls(const cFile& document, const TableBlock& block, const QString& fileName,
                    TXLSfile& writer, bool asText, int* rowsWritten = nullptr);

struct CsvOptions {
    bool encloseText = true;
    bool encloseNumbers = false;
    QChar enclosingChar = QLatin1Char('"');
    QChar delimiter = QLatin1Char(',');
    QChar decimalSeparator = QLatin1Char('.');
    // Times in the process short date and long time format instead of the
    // DateFormat and TimeFormat settings.
    bool systemDateTime = true;
};

// Delimited text: the comment line (when there is a comment), four header
// lines and one line per row; every field is followed by the delimiter and
// every line ends with CR LF. UTF-8 without byte-order mark. False when the
// file cannot be written.
bool ExportTableCsv(const cFile& document, const TableBlock& block, const QString& fileName,
                    const CsvOptions& options);

// HTML table with the coloured cells of a coloured table. UTF-8 with a
// byte-order mark; the texts of the document are HTML-escaped. False when
// the file cannot be written.
bool ExportTableHtml(const cFile& document, const TableBlock& block, const QString& fileName);
