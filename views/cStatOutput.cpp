/*
 * Writes statistics as text, to the clipboard or a .csv file, or as a one-page printout. Print
 * names the print job and opens a painter on the printer. It fills the page white and shrinks the
 * font if the range table would overrun the margins. cStatPrintout then draws the heading,
 * optional summary, range table, bars, percentage scale and footer in turn, advancing a shared
 * vertical position down the page.
 */
#include "views/cStatOutput.h"

#include "document/cStatValues.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "common/ReplaceFile.h"
#include "common/base/DayTime.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"
#include "views/ColourRamp.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

const QString CsvExtension = QStringLiteral(".csv");
const QString TextHeightSample = QStringLiteral("ABCDEFGyÄ");
const QString ColumnWidthSample = QStringLiteral("ABCDEFG123456789");
constexpr double PageMargin = 0.08;
constexpr int ScaleStep = 5;

QString FileNameWithExtension(const QString& fileName) {
    // Names containing ".csv" or ".CSV" anywhere are kept; others get ".csv" appended, so "report"
    // becomes "report.csv".
    if (fileName.contains(CsvExtension) || fileName.contains(CsvExtension.toUpper()))
        return fileName;
    return fileName + CsvExtension;
}

// The statistics printout on one page.
class cStatPrintout {
public:
    cStatPrintout(const cStatValues& stats, QPrinter& printer, QPainter& painter)
        : stats_(stats), painter_(painter), metrics_(painter.font(), &printer) {
        // Line height is the sample's bounding height plus 5% and 2 units, truncated. The sample
        // reaches above capitals and below the baseline.
        lh_ = int(metrics_.boundingRect(TextHeightSample).height() * 1.05 + 2);
        // Each column is three quarters of the sample's advance, the same width FittingFont plans
        // for.
        w_ = metrics_.horizontalAdvance(ColumnWidthSample) * 3 / 4;
        x0_ = int(PageMargin * printer.width());
        y_ = int(PageMargin * printer.height());
        // The number of lines that fit below the top margin. A zero line height gives 0 rather
        // than dividing by zero.
        lines_ = lh_ > 0 ? (printer.height() - y_) / lh_ : 0;
    }

    // The order matters. Each step moves y_ down, and RangeTable sets gridBottom_, which Bars and
    // Scale depend on.
    void Run(const QString& subjectLine, const QString& documentLine, const QString& window) {
        Heading(subjectLine, documentLine, window);
        if (Settings().FullStat)
            SummaryLines();
        RangeTable();
        Bars();
        Scale();
        Footer();
    }

private:
    void TextOut(int x, int y, const QString& text) {
        // Callers pass the top of the line; the ascent is added because drawText places text on
        // its baseline.
        painter_.drawText(x, y + metrics_.ascent(), text);
    }

    QString Number(double value, int digits) const {
        return FormatFixed(value, cStatValues::Precision, digits, DecimalSeparator());
    }

    void Heading(const QString& subjectLine, const QString& documentLine, const QString& window) {
        const double now = daytime::Now();
        TextOut(x0_, y_,
                documentLine + QStringLiteral(" / ") +
                    FormatDateTime(QStringLiteral("ddddd"), now) + QLatin1Char(' ') +
                    FormatDateTime(QStringLiteral("hh:nn:ss"), now));
        TextOut(x0_, y_ + lh_, subjectLine);
        TextOut(x0_, y_ + 2 * lh_, window);
        // Skips the three heading lines plus four blank ones.
        y_ += 2 * lh_ + 4 * lh_;
    }

    void SummaryLines() {
        // The labels must follow the order of Summary's values, with cStatValues::SummaryCount
        // entries.
        const LString* labels[cStatValues::SummaryCount] = {
            &Texts::StatMean, &Texts::StatVariance, &Texts::StatM3,     &Texts::StatM4,
            &Texts::StatSkew, &Texts::StatKurtosis, &Texts::StatStdDev, &Texts::StatTotalVariance,
            &Texts::StatNorm, &Texts::StatMin,      &Texts::StatMax,    &Texts::StatWeightedAvg};
        const auto values = stats_.Summary();
        for (int i = 0; i < cStatValues::SummaryCount; ++i) {
            TextOut(x0_, y_,
                    labels[i]->Get() +
                        Number(static_cast<double>(values[i]), cStatValues::ExportDigits));
            y_ += lh_;
        }
        y_ += lh_;
    }

    void RangeTable() {
        const int n = stats_.Ranges();
        const QString labels[4] = {Texts::StatLowerLimit.Get(), Texts::StatUpperLimit.Get(),
                                   Texts::StatCount.Get(), Texts::StatPercent.Get()};
        for (int line = 0; line < 4; ++line)
            TextOut(x0_, y_ + line * lh_, labels[line]);

        painter_.setPen(QColor(Qt::lightGray));
        // The grid has 26 horizontal lines spanning 25 line heights, and n + 1 vertical lines from
        // the label column through the last range column.
        gridBottom_ = y_ - 1 + 25 * lh_;
        for (int line = 0; line <= 25; ++line)
            painter_.drawLine(x0_ - 1, y_ - 1 + line * lh_, x0_ + (n + 1) * w_,
                              y_ - 1 + line * lh_);
        for (int i = 0; i <= n; ++i)
            painter_.drawLine(x0_ + i * w_ - 1, y_ - 1, x0_ + i * w_ - 1, gridBottom_);
        painter_.setPen(QColor(Qt::black));

        // Range i sits in column i + 1; column 0 holds the labels.
        for (int i = 0; i < n; ++i) {
            const int x = x0_ + (i + 1) * w_;
            TextOut(x, y_, Number(stats_.lower[i], stats_.digits));
            TextOut(x, y_ + lh_, Number(stats_.upper[i], stats_.digits));
            TextOut(x, y_ + 2 * lh_, Number(stats_.count[i], stats_.digits));
            TextOut(x, y_ + 3 * lh_, Number(stats_.percent[i], stats_.digits));
        }
    }

    void Bars() {
        // Bars start five lines below the table top, below the four number rows and one gap.
        y_ += 5 * lh_;
        for (int i = 0; i < stats_.Ranges(); ++i) {
            const double percent = stats_.percent[i];
            // Height is a share of the room between y_ and gridBottom_: with 200 units of room,
            // 25% gives 50.
            const int height = int((gridBottom_ - y_) * percent / 100.0);
            const QRect bar(QPoint(x0_ + (i + 1) * w_, gridBottom_ - height),
                            QPoint(x0_ + (i + 2) * w_ - 1, gridBottom_ - 1));
            // The colour is taken from the ramp at the percentage's place between 0 and 100.
            painter_.fillRect(bar, ToQColor(ValueColour(percent, 0, 100)));
        }
    }

    void Scale() {
        // Draws 21 labels, 0% to 100% in steps of 5, starting half a line above the grid bottom
        // and rising lh_ - 1 units each.
        int y = gridBottom_ - lh_ / 2;
        for (int value = 0; value <= 100; value += ScaleStep) {
            TextOut(x0_, y, QString::number(value) + QLatin1Char('%'));
            y -= lh_ - 1;
        }
    }

    void Footer() {
        // The footer lies at line lines_ + 1 from the page top; the page number is fixed at 1.
        TextOut(x0_, (lines_ + 1) * lh_, Texts::StatPage.Get() + QStringLiteral("1 "));
    }

    const cStatValues& stats_;
    QPainter& painter_;
    QFontMetrics metrics_;
    int lh_ = 0;
    int w_ = 0;
    int x0_ = 0;
    int y_ = 0;
    int lines_ = 0;
    int gridBottom_ = 0;
};

// The printer font made smaller, when needed, so that the range table (a
// label column and one column per range, each 3/4 of the sample's width)
// ends within the right margin as it starts within the left one.
QFont FittingFont(const QFont& font, QPrinter& printer, int ranges) {
    const QFontMetricsF metrics(font, &printer);
    // With 9 ranges the table needs 10 columns. If that is 1200 units against 1000 of room, the
    // scale is 0.833, so 12 pt becomes 10 pt.
    const double needed = (ranges + 1) * metrics.horizontalAdvance(ColumnWidthSample) * 3 / 4;
    const double room = printer.width() * (1 - 2 * PageMargin);
    // A zero width leaves the font unchanged and avoids dividing by zero.
    if (needed <= room || needed <= 0)
        return font;
    QFont smaller = font;
    const double scale = room / needed;
    // Point-sized fonts scale by point size; pixel-sized ones scale by pixel size, to at least 1.
    if (font.pointSizeF() > 0)
        smaller.setPointSizeF(font.pointSizeF() * scale);
    else
        smaller.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    return smaller;
}

// Line 2 of the statistics text, without its line end.
QString WindowLine(const cStatValues& stats) {
    // Index 1 is the second CRLF-separated line; text with fewer lines gives an empty string.
    const QStringList lines = stats.Text().split(QStringLiteral("\r\n"));
    return lines.size() > 1 ? lines[1] : QString();
}

} // namespace

bool cStatOutput::ExportText(const cStatValues& stats, const QString& fileName, bool toClipboard) {
    const QString text = stats.Text();
    // The clipboard path reports success even when no clipboard is available.
    if (toClipboard) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
        return true;
    }
    // The file gets the text as UTF-8.
    return ReplaceFileContents(FileNameWithExtension(fileName), text.toUtf8());
}

bool cStatOutput::Print(const cStatValues& stats, QPrinter& printer, const QString& subjectLine,
                        const QString& documentLine) {
    const double now = daytime::Now();
    printer.setDocName(Settings().AppName + QStringLiteral(" Stat ") +
                       FormatDateTime(QStringLiteral("ddddd"), now) + QLatin1Char(' ') +
                       FormatDateTime(ProcessDateConventions().LongTimeFormat, now));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.fillRect(QRect(0, 0, printer.width(), printer.height()), Qt::white);
    // The font must be fitted before cStatPrintout is built, since its constructor measures the
    // painter's font.
    painter.setFont(FittingFont(painter.font(), printer, stats.Ranges()));
    cStatPrintout(stats, printer, painter).Run(subjectLine, documentLine, WindowLine(stats));
    // The result of ending the painter becomes the result of printing.
    return painter.end();
}
