// The table's selection as tab-separated text for the clipboard: four header
// lines (title, source name, minimum, maximum) and one line per document
// row with date and time and the quoted values. The text is built to its
// full length; nothing is cut to a fixed buffer.
#pragma once

#include <QString>

class cTable;
struct cTableSelection;

// The text of a selection of a bound table; empty for an unbound one.
QString TableCopyText(const cTable& table, const cTableSelection& selection);

// Puts that text on the clipboard as plain text; false for an unbound table.
bool CopyTableToClipboard(const cTable& table, const cTableSelection& selection);
