// The part of the table that is printed or copied: a range of grid columns
// and a range of document rows, both inclusive.
#pragma once

struct cTableSelection;

struct cTableBlock {
    int firstColumn = 1;
    int lastColumn = 0;
    int firstRow = 0;
    int lastRow = -1;

    bool HasRows() const { return firstRow <= lastRow; }
};

// Grid columns and rows of a selection; the grid rows count the four header
// rows, so document rows are the selection's rows - 4, cut to the rows the
// document has.
cTableBlock SelectionBlock(const cTableSelection& selection, int documentRows);
// Grid columns 1..visibleColumns and every document row.
cTableBlock WholeTableBlock(int visibleColumns, int documentRows);
