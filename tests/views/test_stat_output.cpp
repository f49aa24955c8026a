// Statistics text to file and clipboard, and the statistics printout.
#include "ViewFixtures.h"
#include "document/cStatValues.h"
#include "views/cStatOutput.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

namespace {

class StatOutputTest : public ViewTest {
protected:
    // Builds statistics over four rows of channel 0 holding 1 to 4, with times spaced by 1/24, and
    // asks for two ranges between 0 and 4. The row count is set after the values, and CalcRanges
    // runs before the item is selected.
    cStatValues OneToFour() {
        for (int row = 0; row < 4; ++row) {
            document_->SetTime(row, 45299 + row / 24.0);
            document_->SetValue(0, row, row + 1);
        }
        document_->SetRowCount(4);
        document_->CalcRanges();
        cStatValues stats;
        StatSelectItem(*document_, stats, 0);
        stats.rangeCount = 2;
        stats.rangeMin = 0;
        stats.rangeMax = 4;
        document_->CalcStatistics(stats);
        return stats;
    }
    // An unreadable or absent file yields an empty array, so the comparison with the expected text
    // fails instead of stopping the test.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(StatOutputTest, TextFileGetsCsvAppendedOnlyWhenMissing) {
    const cStatValues stats = OneToFour();
    const QByteArray expected = stats.Text().toUtf8();
    // Of the four values, one falls in the first range and three in the second; the line ends with
    // a tab before CR LF.
    ASSERT_TRUE(expected.contains("Count\t1\t3\t\r\n"));

    struct Case {
        QString given, written;
    } cases[] = {{"plain", "plain.csv"}, {"upper.CSV", "upper.CSV"}, {"a.csv.txt", "a.csv.txt"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(cStatOutput::ExportText(stats, dir_.filePath(c.given), false))
            << c.given.toStdString();
        EXPECT_EQ(Read(dir_.filePath(c.written)), expected) << c.written.toStdString();
    }
    // Replacing an existing file.
    QFile old(dir_.filePath("old.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is longer than the new text, so an equal read-back shows that the file was
    // truncated and not overwritten in place.
    old.write(QByteArray(10000, 'x'));
    old.close();
    EXPECT_TRUE(cStatOutput::ExportText(stats, dir_.filePath("old.csv"), false));
    EXPECT_EQ(Read(dir_.filePath("old.csv")), expected);

    // A folder that does not exist makes the export return false.
    EXPECT_FALSE(cStatOutput::ExportText(stats, dir_.filePath("no/such/folder/stats"), false));
}

TEST_F(StatOutputTest, ClipboardGetsTheSameText) {
    const cStatValues stats = OneToFour();
    // With the clipboard flag set the path is left empty, and the same text goes to the clipboard.
    ASSERT_TRUE(cStatOutput::ExportText(stats, QString(), true));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stats.Text());
}

TEST_F(StatOutputTest, PrintoutProducesAPage) {
    const cStatValues stats = OneToFour();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir_.filePath("stat.pdf");
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(cStatOutput::Print(stats, printer, "M0 / M0", "file.zlv Lager"));
    // The print job is named after the application followed by " Stat ".
    EXPECT_TRUE(printer.docName().startsWith(settings_->AppName + " Stat "));
    EXPECT_TRUE(Read(pdf).startsWith("%PDF"));
}

// Ten ranges on a portrait page: the range table, its grid and its bars end
// within the right margin.
TEST_F(StatOutputTest, PrintoutOfTenRangesStaysWithinThePage) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm not installed";
    cStatValues stats = OneToFour();
    // Raising the count to the maximum needs another CalcStatistics so that the ranges are
    // recomputed.
    stats.rangeCount = cStatValues::MaxRanges;
    document_->CalcStatistics(stats);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setOutputFileName(dir_.filePath("ranges.pdf"));
    ASSERT_TRUE(cStatOutput::Print(stats, printer, "M0 / M0", "file.zlv Lager"));

    QProcess process;
    // Renders the PDF at 40 dpi into one PNG; with -singlefile the output takes the given base
    // name plus ".png".
    process.start(pdftoppm, {"-r", "40", "-png", "-singlefile", dir_.filePath("ranges.pdf"),
                             dir_.filePath("ranges")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QImage page(dir_.filePath("ranges.png"));
    ASSERT_FALSE(page.isNull());
    // Every column from 92 % of the width on must be white, and masking with 0xFFFFFF ignores the
    // alpha byte; a page 1000 pixels wide is checked from x = 921.
    const int margin = int(page.width() * 0.92) + 1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = margin; x < page.width(); ++x)
            ASSERT_EQ(page.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

} // namespace
