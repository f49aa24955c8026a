// Geometry of the table grid: column widths, row height, the scroll
// position and the selection, and the painting of one screen of cells. The
// grid widget, the headless renderer and the benchmarks share it, so only
// the cells that fit on the screen are ever looked at, whatever the row count.
#pragma once

#include "views/cTable.h"

#include <QRect>
#include <QSize>

#include <vector>

// A rectangular range of grid cells plus the focused cell (grid numbers).
struct cTableSelection {
    int left = 1;
    int top = cTable::HeaderRows;
    int right = 1;
    int bottom = cTable::HeaderRows;
    int focusColumn = 1;
    int focusRow = cTable::HeaderRows;

    bool Contains(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
};

class cTableLayout {
public:
    static constexpr int GridLineWidth = 1;

    // Grid columns including the time column (index 0).
    std::vector<int> columnWidths = {cTable::TimeColumnWidth};
    int rowHeight = cTable::DefaultRowHeight;
    int rowCount = cTable::HeaderRows + 1; // grid rows including the header rows
    int topRow = cTable::HeaderRows;       // first scrolling row shown
    int leftColumn = 1;                    // first scrolling column shown

    // Columns and rows for a document: the time column, then visibleColumns
    // item columns. Column c takes its width from item descriptor c (the
    // descriptor after the item it shows, where the widths are stored); a
    // column without a descriptor or with an invalid width gets the default.
    void LoadDocument(const cFile& document, int visibleColumns);

    int ColumnCount() const { return int(columnWidths.size()); }
    int ColumnWidth(int column) const;

    // Data rows that fit completely below the header rows in a given height.
    int FullDataRows(int height) const;
    // Scrolling columns that fit completely right of the time column.
    int FullDataColumns(int width, int fromColumn) const;
    int MaxTopRow(int height) const;
    int MaxLeftColumn(int width) const;
    // Keeps topRow and leftColumn inside their ranges.
    void Clamp(QSize viewport);

    // Left edge of a column, or -1 when it is scrolled out of view.
    int ColumnX(int column) const;
    // Top edge of a row, or -1 when it is scrolled out of view.
    int RowY(int row) const;
    // Cell rectangle in viewport coordinates (empty when not shown).
    QRect CellRect(int column, int row) const;
    // Grid column / row under a viewport point, -1 outside every cell.
    int ColumnAt(int x) const;
    int RowAt(int y) const;
    // The column whose right border lies within `slack` pixels of x, or -1.
    int ColumnBorderAt(int x, int slack) const;
};

// Paints every cell that is visible in a viewport of the given size, the
// grid lines, and (when raised) the frame of the counter cell.
void PaintTable(QPainter& painter, const cTable& table, const cTableLayout& layout, QSize viewport,
                const cTableSelection& selection, bool raisedCounter);
