/*
 * Keeps the table grid's geometry (column widths, row height, row count and scroll position) and
 * maps between grid cells and viewport pixels. LoadDocument fills the widths and row count, and
 * Clamp holds topRow and leftColumn inside their ranges for a viewport. ColumnX, RowY and CellRect
 * map a cell to pixels; ColumnAt, RowAt and ColumnBorderAt map pixels back. Every cell is followed
 * by a one-pixel grid line; column 0 and the four header rows stay fixed while the rest scroll
 * from leftColumn and topRow. PaintTable walks only the visible columns and rows, so its work does
 * not grow with the document's row count.
 */
#include "views/cTableLayout.h"

#include "document/cFile.h"

#include <QPainter>

#include <algorithm>

void cTableLayout::LoadDocument(const cFile& document, int visibleColumns) {
    // The vector holds the time column plus one entry per item column, so it has items + 1
    // entries.
    const int items = std::clamp(visibleColumns, 0, int(cFile::ItemCount));
    columnWidths.assign(size_t(items) + 1, cTable::DefaultColumnWidth);
    columnWidths[0] = cTable::TimeColumnWidth;
    for (int c = 1; c <= items && c < cFile::ItemCount; ++c) {
        const int width = document.GetItem(c).Width;
        // Widths outside MinWidth..MaxWidth keep the default column width.
        if (width >= ItemDesc::MinWidth && width <= ItemDesc::MaxWidth)
            columnWidths[size_t(c)] = width;
    }
    rowCount = cTable::GridRowsFor(document.GetRowCount());
}

int cTableLayout::ColumnWidth(int column) const {
    if (column < 0 || column >= ColumnCount())
        return 0;
    // A negative stored width counts as 0.
    return std::max(0, columnWidths[size_t(column)]);
}

int cTableLayout::FullDataRows(int height) const {
    const int step = rowHeight + GridLineWidth;
    // With rowHeight 17 the step is 18; a 200 px height leaves 200 - 72 = 128 px below the
    // headers, room for 7 full rows.
    const int free = height - cTable::HeaderRows * step;
    return std::max(0, free / std::max(1, step));
}

int cTableLayout::FullDataColumns(int width, int fromColumn) const {
    int x = ColumnWidth(0) + GridLineWidth;
    int count = 0;
    for (int c = std::max(1, fromColumn); c < ColumnCount(); ++c) {
        x += ColumnWidth(c) + GridLineWidth;
        if (x > width)
            break;
        ++count;
    }
    return count;
}

int cTableLayout::MaxTopRow(int height) const {
    const int dataRows = rowCount - cTable::HeaderRows;
    // 5004 grid rows hold 5000 data rows; with 7 fitting, the largest topRow is 4 + 4993 = 4997.
    // At least one row is assumed to fit, so a tiny viewport can still reach the last row.
    return cTable::HeaderRows + std::max(0, dataRows - std::max(1, FullDataRows(height)));
}

int cTableLayout::MaxLeftColumn(int width) const {
    // The smallest left column that still shows the last column completely.
    const int available = width - (ColumnWidth(0) + GridLineWidth);
    // Starting at the last column means that, when not even it fits, it becomes the left column on
    // its own.
    int best = std::max(1, ColumnCount() - 1);
    int used = 0;
    for (int c = ColumnCount() - 1; c >= 1; --c) {
        used += ColumnWidth(c) + GridLineWidth;
        if (used > available)
            break;
        best = c;
    }
    return best;
}

void cTableLayout::Clamp(QSize viewport) {
    topRow = std::clamp(topRow, int(cTable::HeaderRows), MaxTopRow(viewport.height()));
    leftColumn = std::clamp(leftColumn, 1, std::max(1, MaxLeftColumn(viewport.width())));
}

int cTableLayout::ColumnX(int column) const {
    if (column == 0)
        return 0;
    // Columns left of leftColumn are scrolled out of view.
    if (column < leftColumn || column >= ColumnCount())
        return -1;
    int x = ColumnWidth(0) + GridLineWidth;
    for (int c = leftColumn; c < column; ++c)
        x += ColumnWidth(c) + GridLineWidth;
    return x;
}

int cTableLayout::RowY(int row) const {
    const int step = rowHeight + GridLineWidth;
    if (row < cTable::HeaderRows)
        return row >= 0 ? row * step : -1;
    if (row < topRow || row >= rowCount)
        return -1;
    // Computed in 64 bits so that huge row counts cannot overflow; edges beyond 2^30 count as not
    // shown.
    const long long y = (long long)(cTable::HeaderRows + (row - topRow)) * step;
    return y > 1 << 30 ? -1 : int(y);
}

QRect cTableLayout::CellRect(int column, int row) const {
    const int x = ColumnX(column);
    const int y = RowY(row);
    if (x < 0 || y < 0)
        return QRect();
    return QRect(x, y, ColumnWidth(column), rowHeight);
}

int cTableLayout::ColumnAt(int x) const {
    if (x < 0)
        return -1;
    // The time column's slot includes its grid line.
    int right = ColumnWidth(0) + GridLineWidth;
    if (x < right)
        return 0;
    for (int c = leftColumn; c < ColumnCount(); ++c) {
        right += ColumnWidth(c) + GridLineWidth;
        if (x < right)
            return c;
    }
    return -1;
}

int cTableLayout::RowAt(int y) const {
    if (y < 0)
        return -1;
    const int step = rowHeight + GridLineWidth;
    // With step 18, y 80 falls in slot 4, the first scrolling slot, which shows topRow.
    const int slot = y / step;
    if (slot < cTable::HeaderRows)
        return slot;
    const long long row = (long long)topRow + (slot - cTable::HeaderRows);
    return row < rowCount ? int(row) : -1;
}

int cTableLayout::ColumnBorderAt(int x, int slack) const {
    // The border position excludes the grid line; the line's width is added only before the next
    // column is measured.
    int right = ColumnWidth(0);
    if (std::abs(x - right) <= slack)
        return 0;
    right += GridLineWidth;
    for (int c = leftColumn; c < ColumnCount(); ++c) {
        right += ColumnWidth(c);
        if (std::abs(x - right) <= slack)
            return c;
        right += GridLineWidth;
        // Once the next border lies more than slack beyond x, no later border can match.
        if (right - slack > x)
            break;
    }
    return -1;
}

namespace {

// Visible columns in painting order, with their left edges.
std::vector<std::pair<int, int>> VisibleColumns(const cTableLayout& layout, int width) {
    std::vector<std::pair<int, int>> columns;
    // The time column always comes first, at x 0.
    columns.emplace_back(0, 0);
    int x = layout.ColumnWidth(0) + cTableLayout::GridLineWidth;
    for (int c = layout.leftColumn; c < layout.ColumnCount() && x < width; ++c) {
        columns.emplace_back(c, x);
        x += layout.ColumnWidth(c) + cTableLayout::GridLineWidth;
    }
    return columns;
}

std::vector<std::pair<int, int>> VisibleRows(const cTableLayout& layout, int height) {
    std::vector<std::pair<int, int>> rows;
    const int step = layout.rowHeight + cTableLayout::GridLineWidth;
    int y = 0;
    // Header rows are listed whatever topRow is.
    for (int r = 0; r < cTable::HeaderRows && r < layout.rowCount; ++r, y += step)
        rows.emplace_back(r, y);
    // The last listed row may be cut off at the viewport's bottom edge.
    for (int r = layout.topRow; r < layout.rowCount && y < height; ++r, y += step)
        rows.emplace_back(r, y);
    return rows;
}

} // namespace

void PaintTable(QPainter& painter, const cTable& table, const cTableLayout& layout, QSize viewport,
                const cTableSelection& selection, bool raisedCounter) {
    const QColor lineColour(192, 192, 192);
    const QColor fixedLineColour(128, 128, 128);
    // Area beyond the last column or row stays white.
    painter.fillRect(QRect(QPoint(0, 0), viewport), Qt::white);
    const auto columns = VisibleColumns(layout, viewport.width());
    const auto rows = VisibleRows(layout, viewport.height());
    for (const auto& [row, y] : rows) {
        for (const auto& [column, x] : columns) {
            const QRect cell(x, y, layout.ColumnWidth(column), layout.rowHeight);
            const bool fixed = column == 0 || row < cTable::HeaderRows;
            cTable::CellState state;
            // Fixed cells never show as selected or focused.
            if (!fixed) {
                state.selected = selection.Contains(column, row);
                state.focused = column == selection.focusColumn && row == selection.focusRow;
            }
            table.DrawCell(painter, column, row, cell, state);
            // Grid lines right of and below the cell.
            painter.setPen(fixed ? fixedLineColour : lineColour);
            // QRect::right() is left + width - 1, so right() + 1 is the grid-line pixel after the
            // cell; the bottom line works the same way.
            painter.drawLine(cell.right() + 1, cell.top(), cell.right() + 1, cell.bottom() + 1);
            painter.drawLine(cell.left(), cell.bottom() + 1, cell.right() + 1, cell.bottom() + 1);
        }
    }
    // Row 3 of the time column is the counter cell.
    if (raisedCounter && layout.rowCount > 3)
        cTable::DrawRaisedFrame(painter, layout.CellRect(0, 3));
}
