/*
 * Converts a grid selection, or the whole table, into inclusive ranges of grid columns and
 * document rows, taking off the four header rows and cutting the rows to those the document has.
 */
#include "views/cTableBlock.h"

#include "document/cFile.h"

#include "views/cTable.h"
#include "views/cTableLayout.h"

#include <algorithm>

cTableBlock SelectionBlock(const cTableSelection& selection, int documentRows) {
    cTableBlock block;
    block.firstColumn = std::max(0, std::min(selection.left, selection.right));
    block.lastColumn = std::min(std::max(selection.left, selection.right), cFile::ItemCount);
    // Selection rows 6 and 4 give document rows 0 to 2; with 2 document rows lastRow becomes 1,
    // and with none it becomes -1, so HasRows is false.
    const int top = std::min(selection.top, selection.bottom) - cTable::HeaderRows;
    const int bottom = std::max(selection.top, selection.bottom) - cTable::HeaderRows;
    block.firstRow = std::max(0, top);
    block.lastRow = std::min(bottom, documentRows - 1);
    return block;
}

cTableBlock WholeTableBlock(int visibleColumns, int documentRows) {
    cTableBlock block;
    block.firstColumn = 1;
    block.lastColumn = std::min(visibleColumns, cFile::ItemCount);
    block.firstRow = 0;
    block.lastRow = documentRows - 1;
    return block;
}
