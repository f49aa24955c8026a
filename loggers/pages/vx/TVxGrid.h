// A grid of text cells with one fixed heading row and one fixed heading
// column, addressed like the VX page's grids: cell (0, 0) is the corner,
// row 0 the column headings, column 0 the row headings. Only the cells of
// editable grids outside the headings take input.
#pragma once

#include <QTableWidget>

class TVxGrid : public QTableWidget {
    Q_OBJECT

public:
    TVxGrid(int rows, int columns, bool editable, QWidget* parent = nullptr);

    void SetCell(int row, int column, const QString& text);
    QString Cell(int row, int column) const;
    // Sets the headings of row 0 (from column 1 on) and column 0 (from row 1
    // on).
    void SetColumnHeadings(const QStringList& headings);
    void SetRowHeadings(const QStringList& headings);
    // Sizes the grid to show every cell without scrolling.
    void FitToCells();

signals:
    // The user finished editing a cell (not the headings).
    void cellEdited(int row, int column, const QString& text);
};
