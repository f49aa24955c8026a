// Draws the cells of the table view: four header rows (title, source name
// with colour mark, minimum, maximum), the time column and one value column
// per item, optionally coloured by value. The texts and colours are public so
// that exports and printouts write exactly what the grid shows.
//
// Grid addressing: grid column c >= 1 shows item c - 1, column 0 the time;
// grid rows 0..3 are the header rows, grid row r >= 4 shows document row r - 4.
#pragma once

#include "views/TableExport.h"

#include <QColor>
#include <QRect>
#include <QString>

class cFile;
struct LoggerTypeInfo;
class QPainter;

// What the table needs to know of the grid it draws into.
class cTableGrid {
public:
    virtual ~cTableGrid() = default;
    // First scrolling row shown (a grid row number, >= HeaderRows).
    virtual int TopRow() const = 0;
    // Number of grid rows including the header rows.
    virtual int GridRowCount() const = 0;
};

class cTable {
public:
    static constexpr int HeaderRows = 4;
    static constexpr int TimeColumn = 0;
    static constexpr int DefaultColumnWidth = 112;
    static constexpr int TimeColumnWidth = 160;
    static constexpr int DefaultRowHeight = 17;
    static constexpr int TextInset = 1;
    // Characters of the formatted time kept when the time format shows
    // milliseconds.
    static constexpr int TimeCharsWithMilliseconds = 11;
    static constexpr int ValuePrecision = 15;

    struct CellState {
        bool selected = false;
        bool focused = false;
    };

    // Stores both references; neither is owned. Always succeeds.
    bool Bind(const cFile* document, const cTableGrid* grid);
    const cFile* Document() const { return document_; }

    // Grid rows for a document: RowCount + 4, or 5 for a document without rows.
    static int GridRowsFor(int documentRows);

    // Paints one cell: background, then its text one pixel inside, clipped.
    void DrawCell(QPainter& painter, int column, int row, const QRect& rect, CellState state) const;
    // The raised frame of the counter cell (column 0, row 3), inside rect.
    static void DrawRaisedFrame(QPainter& painter, const QRect& rect);

    // ---- Texts and colours, shared with exports and printouts ----

    // Text of any cell, header or data.
    QString CellText(int column, int row) const;
    // Header row 0..3 of a grid column.
    QString HeaderText(int column, int headerRow) const;
    // "first visible row / data rows", e.g. "1 / 5000".
    QString CounterText() const;
    // Time column of document row n.
    QString TimeText(int documentRow) const;
    // Value of an item at document row n, with the motion and block texts.
    QString ValueText(int item, int documentRow) const;
    // Fixed-point text of an item's minimum / maximum.
    QString RangeText(int item, bool maximum) const;
    // Background of a value cell: the ramp colour in a coloured table, else
    // white; the block channel is always white.
    QColor ValueBackground(int item, int documentRow) const;
    bool IsFamilyChannelItem(int item, int LoggerTypeInfo::*channel) const;
    bool IsMotionItem(int item) const;
    bool IsBlockItem(int item) const;

    static QColor HeaderBackground();

    // ---- Exports of a block of the bound document ----

    // Spreadsheet file, numbers as number cells or (asText) as formatted text
    // cells; false when the file cannot be written or rows did not fit
    // (*rowsWritten then tells how many did).
    bool ExportXls(const TableBlock& block, const QString& fileName, TXLSfile& writer, bool asText,
                   int* rowsWritten = nullptr) const;
    bool ExportCsv(const TableBlock& block, const QString& fileName,
                   const CsvOptions& options) const;
    bool ExportHtml(const TableBlock& block, const QString& fileName) const;

private:
    struct CellLook {
        QColor background;
        QColor text;
        bool bold = false;
    };
    CellLook DataCellLook(int column, int documentRow, CellState state) const;
    void DrawSourceCell(QPainter& painter, int item, const QRect& rect) const;
    bool ValidItem(int item) const;

    const cFile* document_ = nullptr;
    const cTableGrid* grid_ = nullptr;
};
