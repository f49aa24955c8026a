/*
 * Checks the table exports to CSV, XLS and HTML, together with the two helpers they rely on.
 * WithExportExtension decides whether a file name gets its extension. ExportBlock turns a grid
 * selection into the block of item columns and document rows to write. Each export takes the
 * document, a TableBlock and a path, and either writes its file or returns false. The written
 * files are read back whole, or through ReadBiffCells for XLS, and compared with exact texts or
 * cells.
 */
#include "views/TableExport.h"

#include "ExportReaders.h"
#include "ViewFixtures.h"
#include "common/DateTimeFormat.h"
#include "views/ExportFiles.h"
#include "views/TXLSfile.h"

#include <QDir>

namespace {

using namespace exportreaders;

// Two channel items "Temp" (channel 0, source T1) and "Hum" (channel 1,
// source H1) with two digits over three rows one minute apart from
// 2013-05-01 12:00: Temp 12.5, 13.5, 14.5 and Hum 0, 1.5, 3.
class TableExportTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        settings().ChannelNames[0] = QStringLiteral("T1");
        settings().ChannelNames[1] = QStringLiteral("H1");
        Fill(
            3, 2, [](int c, int r) { return c == 0 ? 12.5 + r : 1.5 * r; }, 2);
        document().SetItem(0, ItemChannel, 0, 0, 2, true, 0, QStringLiteral("Temp"));
        document().SetItem(1, ItemChannel, 1, 0, 2, true, 0, QStringLiteral("Hum"));
        // Without colours every HTML cell is white, which the exact HTML text below depends on.
        document().SetColoredTable(false);
    }
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    static QString Text(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

    // Columns 1 to 2, both items, and document rows 0 to 2.
    const TableBlock all_{1, 2, 0, 2};
};

TEST(ExportExtension, AppendedOnlyWhenNeitherCaseFormIsPresent) {
    const struct {
        const char* name;
        const char* extension;
        const char* result;
    } cases[] = {
        {"report", ExportExtension::Csv, "report.csv"},
        {"report.txt", ExportExtension::Csv, "report.txt.csv"},
        {"old.CSV.bak", ExportExtension::Csv, "old.CSV.bak"},
        {"data.csv.old", ExportExtension::Csv, "data.csv.old"},
        {"Report.Csv", ExportExtension::Csv, "Report.Csv.csv"},
        {"graph.JPG", ExportExtension::Jpeg, "graph.JPG"},
        {"table.htm", ExportExtension::Html, "table.htm"},
        {"table.html", ExportExtension::Html, "table.html"},
        {"/tmp/a.xls/b", ExportExtension::Xls, "/tmp/a.xls/b"},
        {"pic", ExportExtension::Wmf, "pic.wmf"},
        {"pic.bmp", ExportExtension::Bmp, "pic.bmp"},
    };
    // The extension is added only when the name holds it neither all lower nor all upper case
    // anywhere: "Report.Csv" is mixed case and gains ".csv", while "old.CSV.bak" and
    // "/tmp/a.xls/b" are kept, and "table.htm" counts as HTML.
    for (const auto& c : cases)
        EXPECT_EQ(WithExportExtension(c.name, c.extension).toStdString(), c.result) << c.name;
}

TEST(ExportBlockRule, AllWidensOnlyASingleCellSelection) {
    const struct {
        bool all;
        int left, top, right, bottom;
        TableBlock block;
    } cases[] = {
        {true, 2, 5, 2, 5, {1, 16, 0, 2}}, // one cell + All: the whole table
        {true, 1, 4, 2, 6, {1, 2, 0, 2}},  // several cells: only the selection
        {false, 2, 5, 2, 5, {2, 2, 1, 1}}, // Selection: the one cell
        {false, 0, 4, 1, 4, {0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        // The arguments after the flag are the selection's left, top, right and bottom, then 16
        // columns and 3 document rows. Grid row 4 is document row 0, so the rows 4 to 6 become 0
        // to 2, and a single cell under All widens to columns 1 to 16 and rows 0 to 2.
        const TableBlock block = ExportBlock(c.all, c.left, c.top, c.right, c.bottom, 16, 3);
        EXPECT_EQ(block, c.block) << c.left << "," << c.top << "-" << c.right << "," << c.bottom;
    }
}

TEST_F(TableExportTest, CsvWithSemicolonEndsEveryLineWithTheDelimiter) {
    document().SetComment(QStringLiteral("Run 7"));
    CsvOptions options;
    options.delimiter = QLatin1Char(';');
    options.systemDateTime = false;
    // The path has no extension, so the file is written as report.csv.
    ASSERT_TRUE(ExportTableCsv(document(), all_, Path("report"), options));
    // The comment line comes first, then the titles, the sources, and the minimum and maximum
    // lines with an empty time field, then one line per row.
    EXPECT_EQ(Text(ReadFile(Path("report.csv"))),
              QStringLiteral("Run 7\r\n"
                             ";\"Temp\";\"Hum\";\r\n"
                             ";\"T1\";\"H1\";\r\n"
                             ";12.50;0.00;\r\n"
                             ";14.50;3.00;\r\n"
                             "2013-05-01 12:00:00;12.50;0.00;\r\n"
                             "2013-05-01 12:01:00;13.50;1.50;\r\n"
                             "2013-05-01 12:02:00;14.50;3.00;\r\n"));
}

TEST_F(TableExportTest, CsvOptionsShapeTheValueLines) {
    // systemDateTime reads the process date conventions, so they are replaced for the cases and
    // put back afterwards.
    const DateConventions saved = ProcessDateConventions();
    DateConventions conventions = saved;
    conventions.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    conventions.LongTimeFormat = QStringLiteral("hh:nn");
    SetProcessDateConventions(conventions);
    const struct {
        bool encloseText, encloseNumbers, systemDateTime;
        char enclosing, delimiter, decimal;
        const char* titleLine;
        const char* firstRow;
    } cases[] = {
        {true, false, false, '"', ';', ',', ";\"Temp\";\"Hum\";",
         "2013-05-01 12:00:00;12,50;0,00;"},
        {false, true, false, '\'', ',', '.', ",Temp,Hum,", "2013-05-01 12:00:00,'12.50','0.00',"},
        {true, false, true, '"', '\t', '.', "\t\"Temp\"\t\"Hum\"\t",
         "01.05.2013 12:00\t12.50\t0.00\t"},
    };
    for (const auto& c : cases) {
        CsvOptions options{c.encloseText,
                           c.encloseNumbers,
                           QLatin1Char(c.enclosing),
                           QLatin1Char(c.delimiter),
                           QLatin1Char(c.decimal),
                           c.systemDateTime};
        // The name already ends in .csv, so each case rewrites the same file.
        ASSERT_TRUE(ExportTableCsv(document(), all_, Path("o.csv"), options));
        const QStringList lines = Text(ReadFile(Path("o.csv"))).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines[0].toStdString(), c.titleLine);
        EXPECT_EQ(lines[4].toStdString(), c.firstRow);
    }
    SetProcessDateConventions(saved);
}

TEST_F(TableExportTest, CsvDoublesTheEnclosingCharacterInsideATitle) {
    document().SetItem(0, ItemChannel, 0, 0, 2, true, 0, QStringLiteral("5\" pipe"));
    ASSERT_TRUE(ExportTableCsv(document(), TableBlock{1, 1, 0, 0}, Path("q.csv"), CsvOptions()));
    // The title 5" pipe is enclosed, and its quote is doubled inside the enclosing quotes.
    EXPECT_TRUE(Text(ReadFile(Path("q.csv"))).startsWith(QStringLiteral(",\"5\"\" pipe\",\r\n")));
}

TEST_F(TableExportTest, CsvOfASelectionHoldsOnlyTheSelectedBlock) {
    // One grid cell at column 2, row 5 becomes item 1, Hum, and document row 1 only.
    const TableBlock block = ExportBlock(false, 2, 5, 2, 5, 16, document().GetRowCount());
    CsvOptions options;
    options.systemDateTime = false;
    ASSERT_TRUE(ExportTableCsv(document(), block, Path("sel.csv"), options));
    // The minimum and maximum lines still cover the whole channel, 0.00 and 3.00, while the one
    // row shown holds 1.50.
    EXPECT_EQ(Text(ReadFile(Path("sel.csv"))),
              QStringLiteral(",\"Hum\",\r\n,\"H1\",\r\n,0.00,\r\n,3.00,\r\n"
                             "2013-05-01 12:01:00,1.50,\r\n"));
}

TEST_F(TableExportTest, SpreadsheetPutsA2By3BlockWhereTheLayoutSays) {
    document().SetComment(QStringLiteral("Line1\r\nLine2"));
    // The same block is written once with numbers as numbers and once as text.
    for (bool asText : {false, true}) {
        TXLSfile xls;
        int rows = -1;
        // The path has no extension, so xls.FileName gains ".xls"; rows reports the three data
        // rows written.
        ASSERT_TRUE(ExportTableXls(document(), all_, Path("block"), xls, asText, &rows));
        EXPECT_EQ(xls.FileName, Path("block.xls"));
        EXPECT_EQ(rows, 3);
        const auto cells = ReadBiffCells(ReadFile(Path("block.xls")));
        ASSERT_TRUE(cells);
        auto number = [&](const char* text, double value) -> BiffCell {
            return asText ? BiffCell(QByteArray(text)) : BiffCell(value);
        };
        // Cells are keyed by row and column. Row 0 holds the comment with its CR LF shown as two
        // spaces. Rows 1 to 4 hold titles, sources, minimum and maximum, and from row 5 on there
        // is one row per record with the time in column 0.
        const BiffCells expected = {
            {{0, 0}, QByteArray("Line1  Line2")},
            {{1, 1}, QByteArray("Temp")},
            {{1, 2}, QByteArray("Hum")},
            {{2, 1}, QByteArray("T1")},
            {{2, 2}, QByteArray("H1")},
            {{3, 1}, number("12.50", 12.5)},
            {{3, 2}, number("0.00", 0.0)},
            {{4, 1}, number("14.50", 14.5)},
            {{4, 2}, number("3.00", 3.0)},
            {{5, 0}, QByteArray("2013-05-01 12:00:00")},
            {{6, 0}, QByteArray("2013-05-01 12:01:00")},
            {{7, 0}, QByteArray("2013-05-01 12:02:00")},
            {{5, 1}, number("12.50", 12.5)},
            {{6, 1}, number("13.50", 13.5)},
            {{7, 1}, number("14.50", 14.5)},
            {{5, 2}, number("0.00", 0.0)},
            {{6, 2}, number("1.50", 1.5)},
            {{7, 2}, number("3.00", 3.0)},
        };
        EXPECT_EQ(*cells, expected) << "as text: " << asText;
    }
}

TEST_F(TableExportTest, SpreadsheetSelectionStartsItsItemsInColumnB) {
    TXLSfile xls;
    // The selection holds Hum and document row 1, yet its title lands in column 1, not in grid
    // column 2.
    ASSERT_TRUE(ExportTableXls(document(), TableBlock{2, 2, 1, 1}, Path("s.xls"), xls, false));
    const auto cells = ReadBiffCells(ReadFile(Path("s.xls")));
    ASSERT_TRUE(cells);
    EXPECT_EQ(std::get<QByteArray>(cells->at({1, 1})), QByteArray("Hum"));
    EXPECT_EQ(std::get<double>(cells->at({5, 1})), 1.5);
    // Seven cells in all for a selection of one item and one row.
    EXPECT_EQ(cells->size(), 1u + 4u + 2u);
}

TEST_F(TableExportTest, SpreadsheetRowsPast16BitsAreLeftOutAndReported) {
    // Each value equals its row index, and there are three rows more than the sheet can take.
    const int rows = MaxXlsDataRows + 3;
    Fill(
        rows, 1, [](int, int r) { return r; }, 1);
    TXLSfile xls;
    int written = -1;
    // The export returns false when rows were left out, and gives the written count through the
    // last argument.
    EXPECT_FALSE(ExportTableXls(document(), TableBlock{1, 1, 0, rows - 1}, Path("big.xls"), xls,
                                false, &written));
    EXPECT_EQ(written, MaxXlsDataRows);
    const auto cells = ReadBiffCells(ReadFile(Path("big.xls"))); // no address written twice
    ASSERT_TRUE(cells);
    EXPECT_EQ(std::get<double>(cells->at({5, 1})), 0.0);
    // Data start at row 5, so the last written record, MaxXlsDataRows - 1, lands at row 65535, the
    // highest 16-bit row number.
    EXPECT_EQ(std::get<double>(cells->at({65535, 1})), double(MaxXlsDataRows - 1));
    EXPECT_EQ(cells->rbegin()->first.first, 65535);
}

TEST_F(TableExportTest, HtmlHasTheExactTextsAndEscapesDocumentTexts) {
    document().FileName = QStringLiteral("/data/run.zlv");
    document().SetDescription(QStringLiteral("Desc <1>"));
    document().SetComment(QStringLiteral("C&D"));
    // One data row of both items; the name "t" gains ".htm".
    ASSERT_TRUE(ExportTableHtml(document(), TableBlock{1, 2, 0, 0}, Path("t")));
    const QString white = QStringLiteral("<td bgcolor=\"#ffffff\">");
    auto cell = [&](const char* text) { return white + QString::fromUtf8(text) + "</td>"; };
    // The title joins the file name and the escaped description, and the comment's & is escaped
    // too. Each header row opens with a one-space cell followed by a line break, and the data row
    // has none.
    const QString expected =
        QStringLiteral("<html>\n<head>\n<title>/data/run.zlv Desc &lt;1&gt;</title>\n"
                       "<body>\n<table>\n") +
        "<tr>" + cell("C&amp;D") + "\n" +                                    // no closing row tag
        "<tr>" + cell(" ") + "\n" + cell("Temp") + cell("Hum") + "</tr>\n" + //
        "<tr>" + cell(" ") + "\n" + cell("T1") + cell("H1") + "</tr>\n" +    //
        "<tr>" + cell(" ") + "\n" + cell("12.50") + cell("0.00") + "</tr>\n" + "<tr>" + cell(" ") +
        "\n" + cell("14.50") + cell("3.00") + "</tr>\n" + "<tr>" + cell("2013-05-01 12:00:00") +
        cell("12.50") + cell("0.00") + "</tr>\n" + "</table>\n</body>\n</html>\n";
    const QByteArray file = ReadFile(Path("t.htm"));
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF")); // UTF-8 byte-order mark
    // Past the three mark bytes the file must match the expected text exactly.
    EXPECT_EQ(file.mid(3).toStdString(), expected.toUtf8().toStdString());
}

TEST_F(TableExportTest, HtmlOfAColouredTableCarriesTheRampColours) {
    document().SetColoredTable(true);
    // Only Temp is written, over all three rows.
    ASSERT_TRUE(ExportTableHtml(document(), TableBlock{1, 1, 0, 2}, Path("c.htm")));
    const QString html = Text(ReadFile(Path("c.htm")));
    // Temp runs from its minimum 12.5 (entry 0) to its maximum 14.5 (entry 767).
    EXPECT_TRUE(html.contains(QStringLiteral("<td bgcolor=\"#1E00F0\">12.50</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td bgcolor=\"#F0011E\">14.50</td>")));
    // Header cells stay white.
    EXPECT_TRUE(html.contains(QStringLiteral("<td bgcolor=\"#ffffff\">Temp</td>")));
}

TEST_F(TableExportTest, ExportsIntoAMissingFolderFail) {
    const QString path = Path("missing/x");
    TXLSfile xls;
    // XLS, CSV and HTML each return false when the folder does not exist.
    EXPECT_FALSE(ExportTableXls(document(), all_, path, xls, true));
    EXPECT_FALSE(ExportTableCsv(document(), all_, path, CsvOptions()));
    EXPECT_FALSE(ExportTableHtml(document(), all_, path));
}

} // namespace
