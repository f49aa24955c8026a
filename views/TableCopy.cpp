/*
 * Builds the clipboard text of a table selection from the bound document. The selection becomes a
 * block of rows and columns. Four header lines carry the quoted header texts of the item columns,
 * and each row line starts with the full date and time, followed by the quoted values. Every
 * quoted cell ends in a tab and every line ends in CR LF; CopyTableToClipboard puts the text on
 * the clipboard.
 */
#include "views/TableCopy.h"

#include "common/NumberFormat.h"
#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/GraphText.h"
#include "views/cTable.h"
#include "views/cTableBlock.h"
#include "views/cTableLayout.h"

#include <QClipboard>
#include <QGuiApplication>

#include <limits>

namespace {

constexpr QChar Tab(u'\t');
constexpr QChar Quote(u'"');
const QString LineEnd = QStringLiteral("\r\n");
// The copied time is never cut.
constexpr int WholeTime = std::numeric_limits<int>::max();

void AppendQuoted(QString& text, const QString& cell) {
    text += Quote;
    text += cell;
    text += Quote;
    text += Tab;
}

// The time column is not part of the item columns: its header cells stay
// empty and its values are the leading date and time.
bool IsItemColumn(int column) {
    return column != cTable::TimeColumn;
}

} // namespace

QString TableCopyText(const cTable& table, const cTableSelection& selection) {
    const cFile* document = table.Document();
    if (!document)
        return QString();
    document->FinishFormulaRanges(); // the header lines hold them
    const cTableBlock block = SelectionBlock(selection, document->GetRowCount());
    const cAppSettings& settings = Settings();
    QString text;
    for (int headerRow = 0; headerRow < cTable::HeaderRows; ++headerRow) {
        // The leading tab leaves the first cell of each header line empty, above the date and time
        // of the value lines.
        text += Tab;
        for (int column = block.firstColumn; column <= block.lastColumn; ++column)
            if (IsItemColumn(column))
                AppendQuoted(text, table.HeaderText(column, headerRow));
        text += LineEnd;
    }
    for (int row = block.firstRow; row <= block.lastRow; ++row) {
        // Passing WholeTime as the length keeps the complete time text even when the time format
        // shows milliseconds.
        text += graphtext::DateAndTime(document->GetTime(row), settings.DateFormat,
                                       settings.TimeFormat, WholeTime);
        text += Tab;
        for (int column = block.firstColumn; column <= block.lastColumn; ++column) {
            if (!IsItemColumn(column))
                continue;
            // Item columns count from 1, so column 3 shows item 2.
            const int item = column - 1;
            AppendQuoted(text,
                         FormatFixed(document->GetItemValue(item, row), cTable::ValuePrecision,
                                     document->GetItem(item).Digits, DecimalSeparator()));
        }
        text += LineEnd;
    }
    return text;
}

bool CopyTableToClipboard(const cTable& table, const cTableSelection& selection) {
    if (!table.Document())
        return false;
    QGuiApplication::clipboard()->setText(TableCopyText(table, selection));
    return true;
}
