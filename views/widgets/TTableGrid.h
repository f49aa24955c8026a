// The table page's grid: four fixed header rows and the fixed time column,
// cells painted by cTable on demand. Only the cells on the screen are
// looked at, so ten million rows scroll like a hundred. The scroll bars
// track the thumb live; columns can be resized and moved (a move reorders
// the document's item descriptors); ranges of cells can be selected with
// the mouse and the keyboard; Alt + wheel changes the font size.
#pragma once

#include "views/cTable.h"
#include "views/cTableLayout.h"

#include <QAbstractScrollArea>
#include <QFont>

class cFile;

class TTableGrid : public QAbstractScrollArea, public cTableGrid {
    Q_OBJECT
public:
    static constexpr int MinFontPoints = 6;
    static constexpr int MaxFontPoints = 36;
    static constexpr int ResizeSlack = 3;
    static constexpr int WheelRows = 3;

    explicit TTableGrid(QWidget* parent = nullptr);

    // The renderer that draws the cells; it is bound to this grid here. The
    // grid moves items of the renderer's document when columns are moved.
    void SetTable(cTable* table, cFile* document);
    cTable* Table() const { return table_; }

    // ---- Shape ----
    void SetColumnCount(int columns);
    int ColumnCount() const { return layout_.ColumnCount(); }
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const { return layout_.ColumnWidth(column); }
    void SetRowCount(int rows);
    int RowCount() const { return layout_.rowCount; }
    void SetDefaultRowHeight(int height);
    int DefaultRowHeight() const { return layout_.rowHeight; }
    // Column count VisibleColumns + 1, row count for the document's rows
    // and, with widths, the column widths from the item descriptors.
    void LoadDocument(bool withWidths);
    // Stores the widths of columns 1..last into item descriptors 1..last
    // (descriptor c holds the width of column c; a column past the last
    // descriptor is not stored).
    void StoreColumnWidths(cFile& document) const;

    // ---- Scrolling and selection (grid numbers) ----
    int TopRow() const override { return layout_.topRow; }
    int GridRowCount() const override { return layout_.rowCount; }
    void SetTopRow(int row);
    int LeftColumn() const { return layout_.leftColumn; }
    void SetLeftColumn(int column);
    const cTableSelection& Selection() const { return selection_; }
    // Selects the cells between two corners and focuses the second one.
    void SelectRange(int column1, int row1, int column2, int row2);
    void SelectAll();
    // Grid cell under a point of the viewport; (-1, -1) outside the cells.
    QPoint CellAt(const QPoint& viewportPos) const;
    QRect CellRect(int column, int row) const { return layout_.CellRect(column, row); }
    bool CounterRaised() const { return counterRaised_; }

    // One point larger (delta > 0) or smaller: the font stays within 6..36
    // points and the row height follows by one pixel. False when the limit
    // holds the size. Shared with the statistics grid.
    static bool StepFont(QFont& font, int& rowHeight, int delta);

signals:
    // After the document's items were moved (positions counted from 1).
    void columnMoved(int from, int to);
    void columnResized(int column, int width);
    // Mouse button released over a cell (grid numbers), at a global position.
    void cellReleased(int column, int row, Qt::MouseButton button, const QPoint& globalPos);
    // Right button released over an item column: the item settings dialog.
    void itemSettingsRequested(int item, const QPoint& globalPos);
    void topLeftChanged();
    // Alt + wheel changed the font by delta points; the statistics grid follows.
    void fontStepped(int delta);
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Select, Resize, Move };
    void UpdateScrollBars();
    void ScrollTo(int topRow, int leftColumn);
    void EnsureVisible(int column, int row);
    void MoveFocus(int column, int row, bool extend);
    void FinishColumnMove(int to);
    void RaiseCounter();

    cTable* table_ = nullptr;
    cFile* document_ = nullptr;
    cTableLayout layout_;
    cTableSelection selection_;
    QPoint anchor_{1, cTable::HeaderRows};
    Drag drag_ = Drag::None;
    int dragColumn_ = -1;
    int dragStartX_ = 0;
    int dragStartWidth_ = 0;
    bool counterRaised_ = false;
    bool syncingBars_ = false;
};
