/*
 * Draws a table bound to a document as a scrolling grid and turns mouse, wheel and key input into
 * scrolling, selection, column resizing, column moving and font steps. All geometry lives in
 * layout_: column widths, row count, row height and the scrolled top-left cell, where column 0 is
 * the time column and rows below cTable::HeaderRows are headers. UpdateScrollBars writes layout_
 * into the bars as offsets from the first scrollable row and column, and scrollContentsBy reads
 * bar moves back through ScrollTo. Selection keeps anchor_ fixed while the focus moves, and each
 * change is reported through a signal.
 */
#include "views/widgets/TTableGrid.h"

#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/ViewFont.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

TTableGrid::TTableGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(MakeViewFont());
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Live thumb tracking: every thumb movement scrolls at once.
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setTracking(true);
    // Starts with the time column and one item column so the bars can be sized before any table is
    // set.
    layout_.columnWidths = {cTable::TimeColumnWidth, cTable::DefaultColumnWidth};
    UpdateScrollBars();
}

void TTableGrid::SetTable(cTable* table, cFile* document) {
    table_ = table;
    document_ = document;
    // Only a non-null table is bound; with a null table paintEvent just fills white. Column and
    // row counts are left alone until LoadDocument.
    if (table_)
        table_->Bind(document, this);
    viewport()->update();
}

void TTableGrid::SetColumnCount(int columns) {
    // Column 0 always remains; new columns get the default width and shrinking drops widths from
    // the end.
    columns = std::max(1, columns);
    layout_.columnWidths.resize(size_t(columns), cTable::DefaultColumnWidth);
    UpdateScrollBars();
    viewport()->update();
}

void TTableGrid::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= ColumnCount())
        return;
    // An out-of-range column is ignored above, and a negative width is stored as 0.
    layout_.columnWidths[size_t(column)] = std::max(0, width);
    UpdateScrollBars();
    viewport()->update();
}

void TTableGrid::SetRowCount(int rows) {
    // At least one data row below the headers is kept, so the selection clamps always have a row
    // to land on.
    layout_.rowCount = std::max(int(cTable::HeaderRows) + 1, rows);
    UpdateScrollBars();
    viewport()->update();
}

void TTableGrid::SetDefaultRowHeight(int height) {
    layout_.rowHeight = std::max(1, height);
    UpdateScrollBars();
    viewport()->update();
}

// Column and row counts come from the document under the visible-columns setting. Without
// withWidths, columns present before and after keep their current widths and only added ones take
// loaded widths, e.g. old {t,80,90} and loaded {t,100,100,100} give {t,80,90,100}. Column 0 is
// reset to the time width in both cases.
void TTableGrid::LoadDocument(bool withWidths) {
    if (!document_)
        return;
    cTableLayout loaded;
    loaded.LoadDocument(*document_, Settings().VisibleColumns);
    const std::vector<int> old = layout_.columnWidths;
    layout_.columnWidths = loaded.columnWidths;
    if (!withWidths)
        for (size_t c = 1; c < layout_.columnWidths.size() && c < old.size(); ++c)
            layout_.columnWidths[c] = old[c];
    layout_.columnWidths[0] = cTable::TimeColumnWidth;
    layout_.rowCount = loaded.rowCount;
    UpdateScrollBars();
    viewport()->update();
}

void TTableGrid::StoreColumnWidths(cFile& document) const {
    // Column 0 is never stored, and only columns the file also has are written, each clamped to
    // ItemDesc's width limits.
    for (int c = 1; c < ColumnCount() && c < cFile::ItemCount; ++c)
        document.SetItemWidth(
            c, std::clamp(ColumnWidth(c), int(ItemDesc::MinWidth), int(ItemDesc::MaxWidth)));
}

void TTableGrid::UpdateScrollBars() {
    // Set while the bars are changed because setRange and setValue can move a bar and trigger
    // scrollContentsBy, which would otherwise call ScrollTo with half-updated values.
    syncingBars_ = true;
    const QSize size = viewport()->size();
    layout_.Clamp(size);
    QScrollBar* vertical = verticalScrollBar();
    // Bar value 0 means the first data row is on top: topRow HeaderRows + 10 shows as value 10.
    vertical->setRange(0, layout_.MaxTopRow(size.height()) - cTable::HeaderRows);
    vertical->setPageStep(std::max(1, layout_.FullDataRows(size.height())));
    vertical->setSingleStep(1);
    vertical->setValue(layout_.topRow - cTable::HeaderRows);
    QScrollBar* horizontal = horizontalScrollBar();
    // Bar value 0 means leftColumn 1; the page step counts fully visible columns from the current
    // left one.
    horizontal->setRange(0, std::max(0, layout_.MaxLeftColumn(size.width()) - 1));
    horizontal->setPageStep(std::max(1, layout_.FullDataColumns(size.width(), layout_.leftColumn)));
    horizontal->setSingleStep(1);
    horizontal->setValue(layout_.leftColumn - 1);
    syncingBars_ = false;
}

void TTableGrid::ScrollTo(int topRow, int leftColumn) {
    const int oldTop = layout_.topRow;
    const int oldLeft = layout_.leftColumn;
    layout_.topRow = topRow;
    layout_.leftColumn = leftColumn;
    // The corner is clamped first, and a call that ends where it started does nothing, so repeated
    // moves at an edge emit no topLeftChanged.
    layout_.Clamp(viewport()->size());
    if (layout_.topRow == oldTop && layout_.leftColumn == oldLeft)
        return;
    UpdateScrollBars();
    RaiseCounter();
    emit topLeftChanged();
}

void TTableGrid::SetTopRow(int row) {
    ScrollTo(row, layout_.leftColumn);
}
void TTableGrid::SetLeftColumn(int column) {
    ScrollTo(layout_.topRow, column);
}

void TTableGrid::scrollContentsBy(int, int) {
    if (syncingBars_)
        return;
    // The pixel deltas are ignored; bar values are mapped back by undoing the shifts made in
    // UpdateScrollBars.
    ScrollTo(verticalScrollBar()->value() + cTable::HeaderRows, horizontalScrollBar()->value() + 1);
}

void TTableGrid::RaiseCounter() {
    // PaintTable receives this flag; scrolling and every key press set it.
    counterRaised_ = true;
    viewport()->update();
}

void TTableGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes how many rows and columns fit, so the corner is reclamped and the ranges
    // and page steps recomputed.
    UpdateScrollBars();
}

void TTableGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    if (!table_) {
        painter.fillRect(viewport()->rect(), Qt::white);
        return;
    }
    PaintTable(painter, *table_, layout_, viewport()->size(), selection_, counterRaised_);
}

QPoint TTableGrid::CellAt(const QPoint& viewportPos) const {
    const int column = layout_.ColumnAt(viewportPos.x());
    const int row = layout_.RowAt(viewportPos.y());
    // Header rows and column 0 still count as cells; only points outside every cell give (-1,-1).
    if (column < 0 || row < 0)
        return QPoint(-1, -1);
    return QPoint(column, row);
}

void TTableGrid::SelectRange(int column1, int row1, int column2, int row2) {
    const int lastColumn = std::max(1, ColumnCount() - 1);
    const int lastRow = std::max(int(cTable::HeaderRows), RowCount() - 1);
    // Both corners are clamped to data cells and sorted, while the focus stays on the second
    // corner: (5,20) and (2,10) give columns 2..5, rows 10..20, focus (2,10).
    column1 = std::clamp(column1, 1, lastColumn);
    column2 = std::clamp(column2, 1, lastColumn);
    row1 = std::clamp(row1, int(cTable::HeaderRows), lastRow);
    row2 = std::clamp(row2, int(cTable::HeaderRows), lastRow);
    selection_.left = std::min(column1, column2);
    selection_.right = std::max(column1, column2);
    selection_.top = std::min(row1, row2);
    selection_.bottom = std::max(row1, row2);
    selection_.focusColumn = column2;
    selection_.focusRow = row2;
    viewport()->update();
    emit selectionChanged();
}

void TTableGrid::SelectAll() {
    // The anchor is put at the first data cell so a following Shift move extends from there.
    anchor_ = QPoint(1, cTable::HeaderRows);
    SelectRange(1, cTable::HeaderRows, ColumnCount() - 1, RowCount() - 1);
}

void TTableGrid::EnsureVisible(int column, int row) {
    int top = layout_.topRow;
    const int fullRows = std::max(1, layout_.FullDataRows(viewport()->height()));
    // Scrolls as little as needed: the row becomes the first or last fully visible row, e.g. 20
    // full rows, top 10, row 35 gives top 16. Header rows leave the vertical position unchanged.
    if (row >= cTable::HeaderRows) {
        if (row < top)
            top = row;
        else if (row >= top + fullRows)
            top = row - fullRows + 1;
    }
    int left = layout_.leftColumn;
    if (column >= 1) {
        if (column < left)
            left = column;
        else
            while (left < column &&
                   layout_.FullDataColumns(viewport()->width(), left) < column - left + 1)
                ++left;
    }
    ScrollTo(top, left);
}

void TTableGrid::MoveFocus(int column, int row, bool extend) {
    // Without extend the anchor jumps to the clamped target, giving a one-cell selection; with
    // extend it stays and the range grows from it. The target itself is passed unclamped because
    // SelectRange clamps it.
    if (!extend)
        anchor_ = QPoint(std::clamp(column, 1, std::max(1, ColumnCount() - 1)),
                         std::clamp(row, int(cTable::HeaderRows), std::max(4, RowCount() - 1)));
    SelectRange(anchor_.x(), anchor_.y(), column, row);
    EnsureVisible(selection_.focusColumn, selection_.focusRow);
}

void TTableGrid::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPoint pos = event->position().toPoint();
    const QPoint cell = CellAt(pos);
    if (event->button() != Qt::LeftButton || cell.x() < 0)
        return;
    // In header rows a press within ResizeSlack of a border starts a resize, and a press elsewhere
    // on an item column starts a move. Presses on data cells of column 0 do nothing.
    if (cell.y() < cTable::HeaderRows) {
        const int border = layout_.ColumnBorderAt(pos.x(), ResizeSlack);
        if (border >= 1) {
            drag_ = Drag::Resize;
            dragColumn_ = border;
            dragStartX_ = pos.x();
            dragStartWidth_ = ColumnWidth(border);
        } else if (cell.x() >= 1) {
            drag_ = Drag::Move;
            dragColumn_ = cell.x();
            viewport()->setCursor(Qt::ClosedHandCursor);
        }
        return;
    }
    if (cell.x() < 1)
        return;
    drag_ = Drag::Select;
    MoveFocus(cell.x(), cell.y(), event->modifiers() & Qt::ShiftModifier);
}

void TTableGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    switch (drag_) {
    case Drag::Resize:
        SetColumnWidth(dragColumn_, std::max(1, dragStartWidth_ + pos.x() - dragStartX_));
        return;
    case Drag::Select: {
        // The position is clamped into the viewport so dragging outside still picks an edge cell.
        // Below the viewport the row is the first one not fully visible, and above it or over the
        // headers the row above the top, so MoveFocus scrolls one step per move event.
        const int column = layout_.ColumnAt(std::clamp(pos.x(), 0, viewport()->width() - 1));
        int row = layout_.RowAt(std::clamp(pos.y(), 0, viewport()->height() - 1));
        if (pos.y() >= viewport()->height())
            row = layout_.topRow + layout_.FullDataRows(viewport()->height());
        if (pos.y() < 0 || row < cTable::HeaderRows)
            row = layout_.topRow - (pos.y() < 0 || row < cTable::HeaderRows ? 1 : 0);
        if (column >= 1 && row >= 0)
            MoveFocus(column, row, true);
        return;
    }
    case Drag::Move:
    case Drag::None:
        break;
    }
    // With no drag running, the cursor shows a split arrow over header column borders.
    const bool onBorder = CellAt(pos).y() >= 0 && CellAt(pos).y() < cTable::HeaderRows &&
                          layout_.ColumnBorderAt(pos.x(), ResizeSlack) >= 1;
    if (drag_ == Drag::None)
        viewport()->setCursor(onBorder ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TTableGrid::FinishColumnMove(int to) {
    const int from = dragColumn_;
    // Drops on column 0, outside any cell or on the source column are ignored, and targets past
    // the end go to the last column.
    if (to < 1 || to == from || from < 1 || from >= ColumnCount())
        return;
    to = std::min(to, ColumnCount() - 1);
    if (document_)
        document_->MoveItem(from, to);
    // The column widths move with the columns.
    auto& widths = layout_.columnWidths;
    // The width entry moves by erase and insert: moving 2 to 5 in {t,a,b,c,d,e} gives
    // {t,a,c,d,e,b}.
    const int width = widths[size_t(from)];
    widths.erase(widths.begin() + from);
    widths.insert(widths.begin() + to, width);
    UpdateScrollBars();
    viewport()->update();
    emit columnMoved(from, to);
}

void TTableGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const Drag drag = drag_;
    // drag_ is cleared before handling, so the resize and move branches read the copy. A right
    // click on an item column also requests settings for item column - 1, counted from 0.
    drag_ = Drag::None;
    viewport()->setCursor(Qt::ArrowCursor);
    if (drag == Drag::Resize) {
        emit columnResized(dragColumn_, ColumnWidth(dragColumn_));
        return;
    }
    if (drag == Drag::Move) {
        FinishColumnMove(layout_.ColumnAt(pos.x()));
        return;
    }
    const QPoint cell = CellAt(pos);
    if (cell.x() < 0)
        return;
    const QPoint global = event->globalPosition().toPoint();
    emit cellReleased(cell.x(), cell.y(), event->button(), global);
    if (event->button() == Qt::RightButton && cell.x() >= 1)
        emit itemSettingsRequested(cell.x() - 1, global);
}

bool TTableGrid::StepFont(QFont& font, int& rowHeight, int delta) {
    // At MinFontPoints or MaxFontPoints both values stay unchanged and false is returned;
    // otherwise size and row height move one step together. wheelEvent passes copies, so nothing
    // is applied on refusal.
    const int points = font.pointSize();
    if (delta > 0 && points >= MaxFontPoints)
        return false;
    if (delta < 0 && points <= MinFontPoints)
        return false;
    const int step = delta > 0 ? 1 : -1;
    font.setPointSize(points + step);
    rowHeight = std::max(1, rowHeight + step);
    return true;
}

void TTableGrid::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::AltModifier) {
        // Some platforms turn an Alt + wheel into a horizontal wheel.
        const QPoint angle = event->angleDelta();
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        if (delta != 0) {
            QFont grown = font();
            int height = layout_.rowHeight;
            if (StepFont(grown, height, delta)) {
                setFont(grown);
                layout_.rowHeight = height;
                UpdateScrollBars();
                viewport()->update();
                emit fontStepped(delta > 0 ? 1 : -1);
            }
        }
        event->accept();
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        // Angle deltas come 120 to a standard notch. Each notch scrolls WheelRows rows toward the
        // top for positive deltas: 240 gives 2 notches, and 30 still gives 1.
        constexpr int Notch = 120;
        int notches = delta / Notch;
        if (notches == 0)
            notches = delta > 0 ? 1 : -1; // fine-grained wheels still move
        ScrollTo(layout_.topRow - notches * WheelRows, layout_.leftColumn);
    }
    event->accept();
}

void TTableGrid::keyPressEvent(QKeyEvent* event) {
    // Every key raises the counter, handled or not; unhandled keys go to the base class without
    // being accepted here.
    RaiseCounter();
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int page = std::max(1, layout_.FullDataRows(viewport()->height()));
    const int column = selection_.focusColumn;
    const int row = selection_.focusRow;
    const int lastRow = RowCount() - 1;
    const int lastColumn = ColumnCount() - 1;
    switch (event->key()) {
    case Qt::Key_Up:
        MoveFocus(column, row - 1, extend);
        break;
    case Qt::Key_Down:
        MoveFocus(column, row + 1, extend);
        break;
    case Qt::Key_Left:
        MoveFocus(column - 1, row, extend);
        break;
    case Qt::Key_Right:
        MoveFocus(column + 1, row, extend);
        break;
    case Qt::Key_PageUp:
        MoveFocus(column, row - page, extend);
        break;
    case Qt::Key_PageDown:
        MoveFocus(column, row + page, extend);
        break;
    case Qt::Key_Home:
        // Home and End go to the first or last item column in the same row; with Ctrl they go to
        // the first or last data row in the same column instead. Page keys move by the fully
        // visible row count.
        MoveFocus(control ? column : 1, control ? int(cTable::HeaderRows) : row, extend);
        break;
    case Qt::Key_End:
        MoveFocus(control ? column : lastColumn, control ? lastRow : row, extend);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}
