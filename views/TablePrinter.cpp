/*
 * Prints a block of the table page by page through one print job that PrintTable builds for each
 * call. Run opens the painter, measures the page once and writes the comment line. For each row it
 * prints the header lines when the row starts a page, then the row, then a footer and a new page
 * when the page is full. Horizontal positions are the screen column widths times one scale factor,
 * and y_ carries the vertical position that every print step reads and advances. Cells are clipped
 * to their rectangles, so a long text is cut off instead of running into its neighbours.
 */
#include "views/TablePrinter.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "common/base/DayTime.h"
#include "document/cFile.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"
#include "views/ColourRamp.h"
#include "views/GraphText.h"
#include "views/cTable.h"
#include "views/cTableBlock.h"
#include "views/cTableLayout.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace {

// Fraction of the page width and height left blank at the left and top edges.
constexpr double MarginFraction = 0.08;
constexpr double ColumnLimitFraction = 0.92;
// Stretches the measured scale and line height by 5 % so printed columns and lines get a little
// room.
constexpr double SpacingFactor = 1.05;
// Lines between the top margin and the first header line (the comment and
// a blank line).
constexpr int LinesAboveTable = 2;
// Characters of the formatted time printed when the time format shows
// milliseconds.
constexpr int PrintedTimeChars = 9;

// Measured on the screen font and on the printer font; the ratio of the two widths is the scale
// from screen column widths to printer pixels.
const QString WidthSample = QStringLiteral("ABCDEFG123456789");
const QString HeightSample = QStringLiteral("ABCDEFGyÄ");

// Today's date in the DateFormat setting and the time in the long time
// form, as on the graph's printout.
QString TimeStamp() {
    // One clock reading feeds both the date and the time, so the two parts always belong to the
    // same moment.
    const double now = daytime::Now();
    return FormatDateTime(Settings().DateFormat, now) + QLatin1Char(' ') +
           FormatDateTime(ProcessDateConventions().LongTimeFormat, now);
}

// CR LF is replaced first, so a Windows line break becomes one space instead of two.
QString OneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

class cTablePrintJob {
public:
    // The block is copied into the job. `table.Document()` is dereferenced unchecked, which is why
    // PrintTable tests it for null before building a job.
    cTablePrintJob(const cTable& table, const cTableLayout& layout, const QFont& font,
                   const cTableBlock& block, QPrinter& printer)
        : table_(table), document_(*table.Document()), layout_(layout), font_(font), block_(block),
          printer_(printer) {}

    bool Run();

private:
    void MeasurePage();
    double ScreenWidth(int column) const;
    QRect CellRect(double x, double width) const;
    void PrintCell(const QRect& rect, const QColor& background, const QString& text);
    void PrintHeaderLines();
    void PrintRow(int row);
    void PrintFooter(bool last);
    QString ValueText(int item, int row) const;
    QColor ValueBackground(int item, int row) const;

    const cTable& table_;
    const cFile& document_;
    const cTableLayout& layout_;
    const QFont& font_;
    const cTableBlock block_;
    QPrinter& printer_;
    QPainter painter_;
    QString stamp_;
    // Printer pixels per screen pixel, already including SpacingFactor.
    double sx_ = 1.0;
    // Printed line height in printer pixels; every row, header line and footer position is a
    // multiple of it.
    double lh_ = 1.0;
    double x0_ = 0.0;
    double top_ = 0.0;
    // A column whose left edge is at or past this x is not printed, although the last printed
    // column may run beyond it.
    double columnLimit_ = 0.0;
    // Rows of the first page below the comment lines; the page-break test and the footer position
    // are both derived from it.
    int linesPerPage_ = 1;
    // Top of the line being printed, moved down by lh_ after each header line and each row.
    double y_ = 0.0;
    int page_ = 1;
};

bool cTablePrintJob::Run() {
    document_.FinishFormulaRanges(); // the header lines and colours use them
    printer_.setDocName(document_.FileName);
    // Taken once, so every footer of the printout shows the same time.
    stamp_ = TimeStamp();
    if (!painter_.begin(&printer_))
        return false;
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    MeasurePage();

    painter_.drawText(QPointF(x0_, top_ + painter_.fontMetrics().ascent()),
                      OneLine(document_.GetComment()));
    // The comment sits on the first line and a blank line follows, so the table starts two lines
    // below the top margin.
    y_ = top_ + LinesAboveTable * lh_;
    bool firstOnPage = true;
    // With an empty block (lastRow below firstRow) no row or header is printed; only the final
    // footer appears.
    for (int row = block_.firstRow; row <= block_.lastRow; ++row) {
        if (firstOnPage)
            PrintHeaderLines();
        firstOnPage = false;
        PrintRow(row);
        y_ += lh_;
        // A full page gets its footer and the next rows a new page; after
        // the last row the final footer takes the page footer's place.
        if (y_ >= linesPerPage_ * lh_ && row < block_.lastRow) {
            PrintFooter(false);
            printer_.newPage();
            ++page_;
            // Later pages start at the top margin itself, since only the first page carries the
            // comment lines.
            y_ = top_;
            firstOnPage = true;
        }
    }
    PrintFooter(true);
    // The result reports whether the painter could finish the print job.
    return painter_.end();
}

void cTablePrintJob::MeasurePage() {
    const QFontMetricsF screen(font_);
    const QFontMetricsF print(painter_.font(), &printer_);
    const double screenWidth = screen.horizontalAdvance(WidthSample);
    // Example: the sample is 100 screen pixels wide and 300 printer pixels, so sx_ = 3 × 1.05 =
    // 3.15. A zero screen width falls back to the spacing factor alone.
    sx_ = screenWidth > 0 ? print.horizontalAdvance(WidthSample) / screenWidth * SpacingFactor
                          : SpacingFactor;
    // Kept at one pixel or more, so the row loop always moves y_ forward and the page-break test
    // can be reached.
    lh_ = std::max(1.0, print.height() * SpacingFactor);
    const double pageWidth = printer_.width();
    const double pageHeight = printer_.height();
    x0_ = MarginFraction * pageWidth;
    top_ = MarginFraction * pageHeight;
    columnLimit_ = ColumnLimitFraction * pageWidth;
    // Example: page height 1000, lh_ 20, top_ 80 gives int((1000 − 120) / 20) = 44. The footer of
    // PrintFooter then goes at (44 + 1) × 20 = 900.
    linesPerPage_ = int((pageHeight - (top_ + LinesAboveTable * lh_)) / lh_);
}

// Screen width of a grid column: the grid's, else the item's own width.
double cTablePrintJob::ScreenWidth(int column) const {
    // A positive width from the layout wins; zero or less falls back to the fixed time width or to
    // the item's stored width.
    const int width = layout_.ColumnWidth(column);
    if (width > 0)
        return width;
    if (column == cTable::TimeColumn)
        return cTable::TimeColumnWidth;
    // Grid column c ≥ 1 shows item c − 1.
    return document_.GetItem(column - 1).Width;
}

QRect cTablePrintJob::CellRect(double x, double width) const {
    // Each edge is truncated on its own instead of truncating the width. Example: x 10.6, width
    // 5.7 gives 10..16 (width 6), and the next cell starts at 16 again, so neighbours never gap or
    // overlap.
    const int left = int(x);
    const int top = int(y_);
    return QRect(left, top, int(x + width) - left, int(y_ + lh_) - top);
}

void cTablePrintJob::PrintCell(const QRect& rect, const QColor& background, const QString& text) {
    // A column narrower than one pixel after truncation gets neither a fill nor text.
    if (rect.isEmpty())
        return;
    painter_.fillRect(rect, background);
    // The clip is saved and restored around each cell, so it never limits the next cell or the
    // footer.
    painter_.save();
    painter_.setClipRect(rect);
    painter_.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter_.restore();
}

void cTablePrintJob::PrintHeaderLines() {
    // One pass per header line. Each pass starts after the time column's width, leaving that
    // column blank, and moves y_ down one line.
    for (int line = 0; line < cTable::HeaderRows; ++line) {
        double x = x0_ + ScreenWidth(cTable::TimeColumn) * sx_;
        for (int column = block_.firstColumn; column <= block_.lastColumn; ++column) {
            // The time column is printed separately, so it is skipped when it lies inside the
            // block.
            if (column == cTable::TimeColumn)
                continue;
            if (x >= columnLimit_)
                break;
            const double width = ScreenWidth(column) * sx_;
            PrintCell(CellRect(x, width), Qt::white, table_.HeaderText(column, line));
            x += width;
        }
        y_ += lh_;
    }
}

void cTablePrintJob::PrintRow(int row) {
    const cAppSettings& settings = Settings();
    double x = x0_;
    const double timeWidth = ScreenWidth(cTable::TimeColumn) * sx_;
    // The time is always printed first, whatever the block's columns are; PrintedTimeChars limits
    // the time part.
    PrintCell(CellRect(x, timeWidth), Qt::white,
              graphtext::DateAndTime(document_.GetTime(row), settings.DateFormat,
                                     settings.TimeFormat, PrintedTimeChars));
    x += timeWidth;
    for (int column = block_.firstColumn; column <= block_.lastColumn; ++column) {
        if (column == cTable::TimeColumn)
            continue;
        if (x >= columnLimit_)
            break;
        const int item = column - 1;
        const double width = ScreenWidth(column) * sx_;
        PrintCell(CellRect(x, width), ValueBackground(item, row), ValueText(item, row));
        x += width;
    }
}

// As on the screen, but with the printout's motion texts and without the
// block-channel text: every other value is printed as a number.
QString cTablePrintJob::ValueText(int item, int row) const {
    const double value = document_.GetItemValue(item, row);
    if (table_.IsMotionItem(item)) {
        // With the Polish language a motion item prints an empty cell.
        if (Settings().Language == LString::Polish)
            return QString();
        // Any non-zero value counts as moved.
        return value != 0.0 ? Texts::TableMoved.Get() : Texts::TableUnmoved.Get();
    }
    return FormatFixed(value, cTable::ValuePrecision, document_.GetItem(item).Digits,
                       DecimalSeparator());
}

QColor cTablePrintJob::ValueBackground(int item, int row) const {
    // An uncoloured table prints every value cell on white.
    if (!document_.GetColoredTable())
        return Qt::white;
    // The value is placed on the colour ramp between the item's minimum and maximum, as on the
    // screen.
    return ToQColor(ValueColour(document_.GetItemValue(item, row), document_.GetItemMin(item),
                                document_.GetItemMax(item)));
}

void cTablePrintJob::PrintFooter(bool last) {
    // QFileInfo::fileName keeps only the last path component, so the directory is not printed.
    QString footer = Texts::TablePage.Get() + QString::number(page_) + QLatin1Char(' ') +
                     QFileInfo(document_.FileName).fileName() + QLatin1Char(' ');
    if (last)
        footer += document_.GetDescription() + QLatin1Char(' ');
    footer += stamp_;
    // Always the line after the last row line of the first-page layout, on every page.
    const double footerY = (linesPerPage_ + 1) * lh_;
    painter_.drawText(QPointF(x0_, footerY + painter_.fontMetrics().ascent()), footer);
}

} // namespace

bool PrintTable(const cTable& table, const cTableLayout& layout, const QFont& gridFont,
                const cTableSelection* selection, QPrinter& printer) {
    const cFile* document = table.Document();
    // Nothing is printed, not even a blank page, when the table has no document.
    if (!document)
        return false;
    // Without a selection the block takes the number of grid columns from the VisibleColumns
    // setting instead of the grid.
    const cTableBlock block =
        selection ? SelectionBlock(*selection, document->GetRowCount())
                  : WholeTableBlock(Settings().VisibleColumns, document->GetRowCount());
    cTablePrintJob job(table, layout, gridFont, block, printer);
    return job.Run();
}
