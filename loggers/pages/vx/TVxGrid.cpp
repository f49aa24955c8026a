/*
 * Builds the grids of the VX page on QTableWidget. The constructor fills every cell with an item,
 * locks the heading row and column, and also locks the other cells when the grid is not editable.
 * User edits of the other cells come out as cellEdited. Text set through SetCell, and through the
 * heading setters that call it, never reaches cellEdited.
 */
#include "loggers/pages/vx/TVxGrid.h"

#include <QHeaderView>

namespace {

constexpr int FrameAllowance = 4;

} // namespace

TVxGrid::TVxGrid(int rows, int columns, bool editable, QWidget* parent)
    : QTableWidget(rows, columns, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(editable ? QAbstractItemView::AllEditTriggers
                             : QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto* cell = new QTableWidgetItem;
            // Heading cells, and every cell of a read-only grid, get only ItemIsEnabled, so they
            // can be neither selected nor edited; only the headings take the button colour.
            if (row == 0 || column == 0 || !editable) {
                cell->setFlags(Qt::ItemIsEnabled);
                if (row == 0 || column == 0)
                    cell->setBackground(palette().button());
            }
            setItem(row, column, cell);
        }
    }
    // Heading cells are filtered out here, so cellEdited only ever reports a row and column of 1
    // or more.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        if (!signalsBlocked() && cell->row() > 0 && cell->column() > 0)
            emit cellEdited(cell->row(), cell->column(), cell->text());
    });
}

void TVxGrid::SetCell(int row, int column, const QString& text) {
    // Blocking the grid's signals keeps text written from code from coming back as a user edit.
    const QSignalBlocker blocker(this);
    if (QTableWidgetItem* cell = item(row, column))
        cell->setText(text);
}

QString TVxGrid::Cell(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TVxGrid::SetColumnHeadings(const QStringList& headings) {
    // Headings past the grid's last column are dropped: a 5-column grid takes at most 4 headings.
    for (int i = 0; i < headings.size() && i + 1 < columnCount(); ++i)
        SetCell(0, i + 1, headings[i]);
}

void TVxGrid::SetRowHeadings(const QStringList& headings) {
    for (int i = 0; i < headings.size() && i + 1 < rowCount(); ++i)
        SetCell(i + 1, 0, headings[i]);
}

void TVxGrid::FitToCells() {
    resizeColumnsToContents();
    // The height is the sum of all row heights plus FrameAllowance, so no row needs the vertical
    // scroll bar, which is always off.
    int height = FrameAllowance;
    for (int row = 0; row < rowCount(); ++row)
        height += rowHeight(row);
    setFixedHeight(height);
}
