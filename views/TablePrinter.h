// Prints the table on printer pages: the document comment on top of the
// first page, the four header lines (title, source name, minimum, maximum)
// at the top of every page, one line per document row with the time and the
// item values in their screen colours, and a footer with page number, file
// name and time stamp (the last footer adds the document description).
// Column widths follow the screen, scaled to the printer's font metrics;
// columns starting at or beyond 92 % of the page width are left out.
#pragma once

#include <QFont>

class QPrinter;
class cTable;
class cTableLayout;
struct cTableSelection;

// Prints the selected block when `selection` is set, otherwise grid columns
// 1..VisibleColumns with every document row. `layout` gives the screen
// widths of the grid columns and `gridFont` the grid's font. Returns false
// (and prints nothing) when the table is not bound to a document or the
// printer cannot be started.
bool PrintTable(const cTable& table, const cTableLayout& layout, const QFont& gridFont,
                const cTableSelection* selection, QPrinter& printer);
