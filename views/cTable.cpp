/*
 * Turns a bound document into the texts, colours and painted cells of the table view, addressing
 * cells by grid column and grid row. CellText and HeaderText map grid coordinates to header texts,
 * time texts or item values; ValueText and RangeText format values with each item's digits, and
 * the motion and block channels of the document's logger family get texts of their own. DrawCell
 * paints one cell from those same texts, taking the data cell colours from DataCellLook and
 * ValueBackground. Bind must come first: the methods that read the document return empty text,
 * white or false while none is bound, and the exports forward to TableExport only when one is.
 */
#include "views/cTable.h"

#include "common/NumberFormat.h"
#include "document/LoggerTypes.h"
#include "document/cFile.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"
#include "views/ColourRamp.h"
#include "views/GraphText.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {

constexpr int SourceTextShift = 8;
constexpr int SourceInsetX = 4;
constexpr int SourceInsetY = 2;
// The colour mark of a source cell runs from 2 to 7 px right of the cell's left edge and from 3 px
// below its top to 5 px above its bottom; for a 17 px cell at top 0 it spans y 3 to 12, 9 px high.
constexpr int MarkLeft = 2;
constexpr int MarkRight = 7;
constexpr int MarkTop = 3;
constexpr int MarkBottomInset = 5;

void DrawTextAt(QPainter& painter, int x, int y, const QString& text) {
    if (text.isEmpty())
        return;
    // y is the top of the text line; adding the font's ascent turns it into the baseline that
    // drawText expects.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

} // namespace

bool cTable::Bind(const cFile* document, const cTableGrid* grid) {
    // Neither pointer is owned, so both must outlive this table; a null grid makes CounterText
    // fall back to the document's row count.
    document_ = document;
    grid_ = grid;
    return true;
}

int cTable::GridRowsFor(int documentRows) {
    // 5000 document rows give 5004 grid rows; an empty document still gets 5, keeping one blank
    // data row below the headers.
    return documentRows > 0 ? documentRows + HeaderRows : HeaderRows + 1;
}

QColor cTable::HeaderBackground() {
    return QGuiApplication::palette().color(QPalette::Button);
}

bool cTable::ValidItem(int item) const {
    // Rejects item -1, which the time column's column - 1 produces, and any item at or beyond
    // cFile::ItemCount.
    return document_ && item >= 0 && item < cFile::ItemCount;
}

// Whether an item shows one of its logger family's channels with a text of
// their own: the family is the document's, not the one another window's
// logger type may name.
bool cTable::IsFamilyChannelItem(int item, int LoggerTypeInfo::*channel) const {
    if (!ValidItem(item))
        return false;
    // The pointer-to-member selects motionChannel or blockChannel of the family's info; a negative
    // value means the family has no such channel.
    const int familyChannel = loggertypes::Of(document_->LoggerType()).*channel;
    const ItemDesc& desc = document_->GetItem(item);
    return familyChannel >= 0 && desc.ItemKind == ItemChannel && desc.Source == familyChannel;
}

bool cTable::IsMotionItem(int item) const {
    return IsFamilyChannelItem(item, &LoggerTypeInfo::motionChannel);
}

bool cTable::IsBlockItem(int item) const {
    return IsFamilyChannelItem(item, &LoggerTypeInfo::blockChannel);
}

QString cTable::CounterText() const {
    const int top = grid_ ? grid_->TopRow() : HeaderRows;
    const int rows =
        grid_ ? grid_->GridRowCount() : GridRowsFor(document_ ? document_->GetRowCount() : 0);
    // TopRow 4 and GridRowCount 5004 give "1 / 5000"; an empty document's 5 grid rows give "1 /
    // 1".
    return QStringLiteral("%1 / %2").arg(top - (HeaderRows - 1)).arg(rows - HeaderRows);
}

QString cTable::RangeText(int item, bool maximum) const {
    if (!ValidItem(item))
        return QString();
    // The screen shows formula ranges still being computed as they stand and
    // repaints once they are ready; copying and printing wait for them.
    const double value =
        maximum ? document_->GetItemMaxSoFar(item) : document_->GetItemMinSoFar(item);
    return FormatFixed(value, ValuePrecision, document_->GetItem(item).Digits, DecimalSeparator());
}

QString cTable::HeaderText(int column, int headerRow) const {
    // Grid column c shows item c - 1, so column 0 (the time column) yields item -1.
    const int item = column - 1;
    if (column == TimeColumn) {
        switch (headerRow) {
        case 0:
            // Only Polish has its own word here; every other language shows the English one.
            return Settings().Language == LString::Polish ? QStringLiteral("Nazwa")
                                                          : QStringLiteral("Name");
        case 1:
            return Texts::Channel.Get();
        case 2:
            return QStringLiteral("Min / Max");
        case 3:
            return CounterText();
        default:
            return QString();
        }
    }
    // Header rows of columns past the document's items stay empty.
    if (!ValidItem(item))
        return QString();
    switch (headerRow) {
    case 0:
        return document_->GetItem(item).Title;
    case 1:
        return document_->GetSourceName(item);
    case 2:
        return RangeText(item, false);
    case 3:
        return RangeText(item, true);
    default:
        return QString();
    }
}

QString cTable::TimeText(int documentRow) const {
    if (!document_)
        return QString();
    const cAppSettings& settings = Settings();
    return graphtext::DateAndTime(document_->GetTime(documentRow), settings.DateFormat,
                                  settings.TimeFormat, TimeCharsWithMilliseconds);
}

QString cTable::ValueText(int item, int documentRow) const {
    if (!ValidItem(item))
        return QString();
    const double value = document_->GetItemValue(item, documentRow);
    if (IsMotionItem(item)) {
        // Any nonzero value counts as moved; German gets German words, every other language
        // English ones.
        const bool moved = value != 0.0;
        return Settings().Language == LString::German
                   ? (moved ? QStringLiteral("bewegt") : QStringLiteral("unbewegt"))
                   : (moved ? QStringLiteral("moved") : QStringLiteral("unmoved"));
    }
    if (IsBlockItem(item)) {
        // Values below 1, and NaN (for which the comparison is false), leave the cell empty.
        if (!(value >= 1.0))
            return QString();
        const double block = std::trunc(value);
        // 3.7 shows as "Block 3"; values from 1e15 upward use 15 significant digits instead of the
        // qint64 conversion.
        return QStringLiteral("Block ") +
               (block < 1e15 ? QString::number(qint64(block)) : QString::number(block, 'g', 15));
    }
    return FormatFixed(value, ValuePrecision, document_->GetItem(item).Digits, DecimalSeparator());
}

QString cTable::CellText(int column, int row) const {
    // Header rows are answered before the row check, so headers show even for a document without
    // rows.
    if (row < HeaderRows)
        return HeaderText(column, row);
    // An empty document's placeholder row (grid row 4) stays blank.
    if (!document_ || document_->GetRowCount() <= 0)
        return QString();
    const int documentRow = row - HeaderRows;
    return column == TimeColumn ? TimeText(documentRow) : ValueText(column - 1, documentRow);
}

QColor cTable::ValueBackground(int item, int documentRow) const {
    if (!ValidItem(item) || IsBlockItem(item) || !document_->GetColoredTable())
        return Qt::white;
    const double value = document_->GetItemValue(item, documentRow);
    // The ramp colour places the value between the item's minimum and maximum so far.
    return ToQColor(
        ValueColour(value, document_->GetItemMinSoFar(item), document_->GetItemMaxSoFar(item)));
}

cTable::CellLook cTable::DataCellLook(int column, int documentRow, CellState state) const {
    const int item = column - 1;
    CellLook look{Qt::white, Qt::black, false};
    const bool block = IsBlockItem(item);
    look.bold = block;
    // A coloured table keeps its ramp background under selection and only turns the text white
    // (not for the block channel, and not for focus alone); a plain table inverts selected or
    // focused cells to white on black.
    if (document_->GetColoredTable()) {
        look.background = ValueBackground(item, documentRow);
        if (state.selected && !block)
            look.text = Qt::white;
    } else if (state.selected || state.focused) {
        look.background = Qt::black;
        look.text = Qt::white;
    }
    return look;
}

void cTable::DrawSourceCell(QPainter& painter, int item, const QRect& rect) const {
    const ItemDesc& desc = document_->GetItem(item);
    if (desc.ItemKind == ItemChannel || desc.ItemKind == ItemFormula) {
        // QRect::bottom() is top + height - 1, so the cell's exclusive bottom edge is computed
        // from the height.
        const int bottom = rect.top() + rect.height(); // exclusive, as the cell's edge
        const QRect mark(rect.left() + MarkLeft, rect.top() + MarkTop, MarkRight - MarkLeft,
                         bottom - MarkBottomInset - (rect.top() + MarkTop));
        painter.fillRect(mark, ToQColor(desc.Colour));
    }
    painter.save();
    // IntersectClip combines with DrawCell's cell clip, keeping the source text 4 px from the
    // sides and 2 px from the top and bottom.
    painter.setClipRect(rect.adjusted(SourceInsetX, SourceInsetY, -SourceInsetX, -SourceInsetY),
                        Qt::IntersectClip);
    // The 8 px shift moves the text past the colour mark.
    DrawTextAt(painter, rect.left() + TextInset + SourceTextShift, rect.top() + TextInset,
               document_->GetSourceName(item));
    painter.restore();
}

void cTable::DrawCell(QPainter& painter, int column, int row, const QRect& rect,
                      CellState state) const {
    if (!document_ || rect.isEmpty())
        return;
    // Clip, pen and font changes made for this cell are undone by the matching restore, so they
    // never reach the next cell.
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    const int x = rect.left() + TextInset;
    const int y = rect.top() + TextInset;
    if (row < HeaderRows) {
        painter.fillRect(rect, HeaderBackground());
        painter.setPen(Qt::black);
        // Row 1 of an item column is the source cell with its colour mark; an item column without
        // a valid item is left as bare header background.
        if (row == 1 && column != TimeColumn) {
            if (ValidItem(column - 1))
                DrawSourceCell(painter, column - 1, rect);
        } else {
            DrawTextAt(painter, x, y, HeaderText(column, row));
        }
    } else if (column == TimeColumn) {
        painter.fillRect(rect, HeaderBackground());
        painter.setPen(Qt::black);
        DrawTextAt(painter, x, y, CellText(column, row));
    } else if (document_->GetRowCount() <= 0 || !ValidItem(column - 1)) {
        painter.fillRect(rect, Qt::white);
    } else {
        const int documentRow = row - HeaderRows;
        const CellLook look = DataCellLook(column, documentRow, state);
        painter.fillRect(rect, look.background);
        painter.setPen(look.text);
        if (look.bold) {
            // The block channel is drawn bold; the font change is undone by the restore below.
            QFont bold = painter.font();
            bold.setBold(true);
            painter.setFont(bold);
        }
        DrawTextAt(painter, x, y, ValueText(column - 1, documentRow));
    }
    painter.restore();
}

void cTable::DrawRaisedFrame(QPainter& painter, const QRect& rect) {
    const QPalette palette = QGuiApplication::palette();
    painter.save();
    // Light lines on the top and left and dark lines on the right and bottom make the frame look
    // raised.
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.restore();
}

bool cTable::ExportXls(const TableBlock& block, const QString& fileName, TXLSfile& writer,
                       bool asText, int* rowsWritten) const {
    // Without a bound document the export is not attempted and reports failure.
    return document_ && ExportTableXls(*document_, block, fileName, writer, asText, rowsWritten);
}

bool cTable::ExportCsv(const TableBlock& block, const QString& fileName,
                       const CsvOptions& options) const {
    return document_ && ExportTableCsv(*document_, block, fileName, options);
}

bool cTable::ExportHtml(const TableBlock& block, const QString& fileName) const {
    return document_ && ExportTableHtml(*document_, block, fileName);
}
