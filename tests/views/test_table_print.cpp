// Table printing and copying: the tab-separated copy text of a selection,
// and printouts to PDF read back with pdftotext: value lines, header lines
// on every page, page footers, the selection block and the column limit.
#include "ViewFixtures.h"

#include "common/DateTimeFormat.h"
#include "views/TableCopy.h"
#include "views/TablePrinter.h"
#include "views/ViewFont.h"
#include "views/cTable.h"
#include "views/cTableLayout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// 100 rows a minute apart span several A5 pages and run up to 13:39 in the time column.
constexpr int Rows = 100;

class TablePrintTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        settings().VisibleColumns = 3;
        settings().ChannelNames[0] = QStringLiteral("Chan0");
        settings().ChannelNames[1] = QStringLiteral("Chan1");
        settings().ChannelNames[2] = QStringLiteral("Chan2");
        Fill(
            Rows, 3, [](int c, int r) { return c * 100 + r * 0.25; }, 3);
        document().SetItem(0, ItemChannel, 0, 0, 1, true, 0, QStringLiteral("Temp"));
        document().SetItem(1, ItemChannel, 1, 0, 2, true, 0, QStringLiteral("Hum"));
        document().SetItem(2, ItemChannel, 2, 0, 0, true, 0, QStringLiteral("Press"));
        document().FileName = dir_.filePath(QStringLiteral("cellar.zlv"));
        document().SetDescription(QStringLiteral("North cellar"));
        document().SetComment(QStringLiteral("Logger A\r\nshelf 3"));
        // The table is bound without a grid, since copying and printing use only the document.
        table_.Bind(&document(), nullptr);
        layout_.columnWidths = {cTable::TimeColumnWidth, 112, 112, 112};
    }

    // Prints to a PDF file and returns its text, one entry per page; skips
    // the test when pdftotext is not installed.
    QStringList PrintedPages(const cTableSelection* selection) {
        // Returns an empty list when pdftotext is missing, and the callers treat that as a skip.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            return {};
        const QString pdf = dir_.filePath(QStringLiteral("table.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The short A5 page makes the 100 rows run over several pages.
        printer.setPageSize(QPageSize(QPageSize::A5));
        EXPECT_TRUE(PrintTable(table_, layout_, MakeViewFont(), selection, printer));
        QProcess process;
        // -layout keeps each printed row on one text line, and "-" sends the text to standard
        // output with pages split by form feeds.
        process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(process.waitForFinished(30000));
        QStringList pages = QString::fromUtf8(process.readAllStandardOutput())
                                .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // Trailing blank pages are dropped so that the list holds only printed pages.
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    static QStringList ValueLines(const QString& page) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("2013-05-01 ")))
                lines << line.trimmed();
        return lines;
    }

    cTable table_;
    cTableLayout layout_;
};

TEST_F(TablePrintTest, CopyTextOfASelection) {
    // Grid columns 2..3 are items 1 and 2; grid rows 4..5 document rows 0..1.
    cTableSelection selection;
    selection.left = 2;
    selection.right = 3;
    selection.top = 4;
    selection.bottom = 5;
    // The minimum line is 100.00 and 200. In the maximum line Hum gives 100 + 99 * 0.25 = 124.75,
    // and Press's 224.75 is rounded to "225" with no digits. Values are enclosed in quotes and the
    // time is not.
    EXPECT_EQ(TableCopyText(table_, selection),
              QStringLiteral("\t\"Hum\"\t\"Press\"\t\r\n"
                             "\t\"Chan1\"\t\"Chan2\"\t\r\n"
                             "\t\"100.00\"\t\"200\"\t\r\n"
                             "\t\"124.75\"\t\"225\"\t\r\n"
                             "2013-05-01 12:00:00\t\"100.00\"\t\"200\"\t\r\n"
                             "2013-05-01 12:01:00\t\"100.25\"\t\"200\"\t\r\n"));

    // One row with long texts is copied whole, and the time column adds
    // nothing but the leading time.
    document().SetItem(0, ItemChannel, 0, 0, 1, true, 0, QString(31, QLatin1Char('T')));
    // The selection covers only grid row 50, document row 46: 12:46, with 46 * 0.25 = 11.5 at one
    // digit.
    selection = {0, 50, 1, 50, 0, 50};
    const QString one = TableCopyText(table_, selection);
    // Five line ends: titles, sources, minimum, maximum and the one value line.
    EXPECT_EQ(one.count(QStringLiteral("\r\n")), 5);
    EXPECT_TRUE(one.startsWith(QStringLiteral("\t\"") + QString(31, QLatin1Char('T')) +
                               QStringLiteral("\"\t\r\n")));
    EXPECT_TRUE(one.endsWith(QStringLiteral("2013-05-01 12:46:00\t\"11.5\"\t\r\n")));

    ASSERT_TRUE(CopyTableToClipboard(table_, selection));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), one);
    cTable unbound;
    // A table without a document copies nothing and returns false.
    EXPECT_FALSE(CopyTableToClipboard(unbound, selection));
}

TEST_F(TablePrintTest, PrintsEveryRowOnceWithHeaderLinesOnEachPage) {
    const QStringList pages = PrintedPages(nullptr);
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    ASSERT_GE(pages.size(), 2);

    QStringList printedTimes;
    QList<int> rowsPerPage;
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        const QString& text = pages[page];
        // Every page repeats the item titles and the source names.
        for (const char* header : {"Temp", "Chan0", "Hum", "Press"})
            EXPECT_TRUE(text.contains(QLatin1String(header))) << header;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 cellar.zlv ").arg(page + 1)));
        // The description appears only on the last page and the comment only on the first, with
        // its CR LF printed as a space.
        EXPECT_EQ(text.contains(QStringLiteral("North cellar")), page == pages.size() - 1);
        EXPECT_EQ(text.contains(QStringLiteral("Logger A shelf 3")), page == 0);
        const QStringList lines = ValueLines(text);
        rowsPerPage << int(lines.size());
        for (const QString& line : lines)
            printedTimes << line.mid(11, 8);
    }
    // Exactly the 100 rows in order.
    ASSERT_EQ(printedTimes.size(), Rows);
    for (int row = 0; row < Rows; ++row)
        EXPECT_EQ(
            printedTimes[row],
            QStringLiteral("%1:%2:00").arg(12 + row / 60).arg(row % 60, 2, 10, QLatin1Char('0')));
    // Full pages hold the same number of rows; the first page gives two
    // lines to the comment, the last holds the rest.
    const int full = rowsPerPage[1];
    EXPECT_LT(rowsPerPage[0], full);
    EXPECT_GE(rowsPerPage[0], full - 2);
    for (int page = 1; page + 1 < rowsPerPage.size(); ++page)
        EXPECT_EQ(rowsPerPage[page], full);
    EXPECT_GE(rowsPerPage.last(), 1);
    EXPECT_LE(rowsPerPage.last(), full);
    // The pages after the first come from a ceiling division of the rest: with 20 rows on page one
    // and 22 per full page, the remaining 80 rows need 4 pages, and 2 + 79 / 22 = 5.
    EXPECT_EQ(pages.size(), 2 + (Rows - rowsPerPage[0] - 1) / full);
}

// The footer's stamp shows today's date in the DateFormat setting.
TEST_F(TablePrintTest, TheFooterStampFollowsTheDateFormat) {
    settings().DateFormat = QStringLiteral("dd.mm.yyyy");
    // The date is read before and after printing, so the test also passes when the day changes
    // during the print.
    const QString before = FormatDateTime(QStringLiteral("dd.mm.yyyy"), daytime::Now());
    const QStringList pages = PrintedPages(nullptr);
    const QString after = FormatDateTime(QStringLiteral("dd.mm.yyyy"), daytime::Now());
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    const QRegularExpression footer(
        QStringLiteral("Page 1 cellar\\.zlv (\\d\\d\\.\\d\\d\\.\\d{4}) \\d\\d:\\d\\d:\\d\\d"));
    const QRegularExpressionMatch match = footer.match(pages.first());
    ASSERT_TRUE(match.hasMatch()) << pages.first().toStdString();
    EXPECT_TRUE(match.captured(1) == before || match.captured(1) == after) << before.toStdString();
}

TEST_F(TablePrintTest, PrintsTheSelectionAndLeavesOutColumnsPastTheLimit) {
    cTableSelection selection;
    selection.left = 2;
    selection.right = 3;
    selection.top = 14;
    selection.bottom = 23;
    // The first printed item column reaches past the page; the next one
    // starts beyond 92 % of the page width and is not printed.
    layout_.columnWidths = {cTable::TimeColumnWidth, 112, 800, 112};
    // Grid rows 14 to 23 are document rows 10 to 19, 12:10 to 12:19, and Hum's first value is 100
    // + 10 * 0.25 = 102.50.
    const QStringList pages = PrintedPages(&selection);
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = ValueLines(pages[0]);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("2013-05-01 12:10:00")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("2013-05-01 12:19:00")));
    EXPECT_TRUE(lines.first().contains(QStringLiteral("102.50")));
    // Hum is printed, Press starts past the limit, and Temp lies outside the selection.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Hum")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Press")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Temp")));
}

TEST_F(TablePrintTest, UnboundTableDoesNotPrint) {
    cTable unbound;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir_.filePath(QStringLiteral("none.pdf"));
    printer.setOutputFileName(pdf);
    // An unbound table returns false, and no PDF file is created.
    EXPECT_FALSE(PrintTable(unbound, layout_, MakeViewFont(), nullptr, printer));
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
