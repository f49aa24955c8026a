/*
 * Checks the data table's cell texts and cell painting against a fake grid that supplies only a
 * top row and a row count, and checks the layout maths of cTableLayout on its own. The fixture
 * binds one cTable to the view document and to that grid. FillValues refills the document and
 * resizes the grid through GridRowsFor, so the grid matches the rows the table is asked about.
 * Cell paints one cell into a white image, and Corner and Has read its pixels back to tell the
 * background from the text.
 */
#include "ViewFixtures.h"

#include "views/ColourRamp.h"
#include "views/cTable.h"
#include "views/cTableLayout.h"

#include <QPainter>

namespace {

// The grid as the table sees it: a top row and a row count.
struct FakeGrid : cTableGrid {
    // The default grid shows the first data row at the top and has room for the header rows plus
    // exactly one row.
    int top = cTable::HeaderRows;
    int rows = cTable::HeaderRows + 1;
    int TopRow() const override { return top; }
    int GridRowCount() const override { return rows; }
};

class TableTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // Channel name 0 feeds the source header row, which the cases below read back as "Temp".
        settings().ChannelNames[0] = QStringLiteral("Temp");
        table_.Bind(&document(), &grid_);
    }
    void FillValues(const std::vector<double>& values, int channel = 0) {
        Fill(int(values.size()), channel + 1,
             [&](int c, int r) { return c == channel ? values[size_t(r)] : 0.0; });
        grid_.rows = cTable::GridRowsFor(document().GetRowCount());
    }
    // Paints one cell into a white image and returns it.
    QImage Cell(int column, int row, cTable::CellState state = {}) {
        QImage image(cTable::DefaultColumnWidth, cTable::DefaultRowHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        table_.DrawCell(painter, column, row, image.rect(), state);
        return image;
    }
    static QRgb Corner(const QImage& cell) {
        // Samples a pixel two in from the bottom-right edge, where the tests expect cell
        // background rather than text or a grid line.
        return cell.pixel(cell.width() - 2, cell.height() - 2);
    }
    // True when some pixel of the cell has exactly this colour.
    static bool Has(const QImage& cell, QRgb colour) {
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                if (cell.pixel(x, y) == colour)
                    return true;
        return false;
    }

    FakeGrid grid_;
    cTable table_;
};

TEST_F(TableTest, HeaderRowsAndCounter) {
    FillValues({1, 2, 3, 4, 5});
    document().SetItem(0, ItemChannel, 0, MakeColourRef(0, 128, 0), 2, true, 0,
                       QStringLiteral("Inside"));
    // CalcRanges gives the Min / Max row its 1.00 and 5.00 from the five values.
    document().CalcRanges();
    // Grid row 4 holds document row 0, so a top of 6 is the third data row and the counter reads
    // "3 / 5"; grid row 8 is the fifth value.
    grid_.top = 6;
    const struct {
        int column, row;
        const char* text;
    } cases[] = {
        {0, 0, "Name"},  {0, 1, "Channel"}, {0, 2, "Min / Max"},
        {0, 3, "3 / 5"}, {1, 0, "Inside"},  {1, 1, "Temp"},
        {1, 2, "1.00"},  {1, 3, "5.00"},    {0, 4, "2013-05-01 12:00:00"},
        {1, 8, "5.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table_.CellText(c.column, c.row).toStdString(), c.text)
            << c.column << "," << c.row;
    // The Language setting changes the header texts at once, with no rebinding.
    settings().Language = 2;
    EXPECT_EQ(table_.CellText(0, 0), QStringLiteral("Nazwa"));
    EXPECT_EQ(table_.CellText(0, 1), QStringLiteral("Czujnik"));
    settings().Language = 0;
    EXPECT_EQ(table_.CellText(0, 1), QStringLiteral("Kanal"));
}

TEST_F(TableTest, DocumentWithoutRowsShowsOneEmptyRow) {
    // With no data the grid still has one data row below the headers; its counter reads "1 / 1"
    // and its cells are empty and white.
    EXPECT_EQ(cTable::GridRowsFor(0), 5);
    grid_.rows = cTable::GridRowsFor(document().GetRowCount());
    EXPECT_EQ(table_.CellText(0, 3), QStringLiteral("1 / 1"));
    EXPECT_EQ(table_.CellText(0, 4), QString());
    EXPECT_EQ(table_.CellText(1, 4), QString());
    EXPECT_TRUE(IsWhite(Corner(Cell(1, 4))));
}

TEST_F(TableTest, MillisecondTimesKeepElevenCharacters) {
    FillValues({1});
    document().SetTime(0, daytime::Encode({2013, 5, 1, 12, 30, 45, 678}));
    settings().TimeFormat = QStringLiteral("hh:nn:sszzzz");
    // The time part is cut to its first eleven characters: "hh:nn:ss.zzz" would give
    // "12:30:45.678" and is cut to "12:30:45.67".
    const QString text = table_.CellText(0, 4);
    EXPECT_EQ(text, QStringLiteral("2013-05-01 ") + QStringLiteral("12:30:45678").left(11));
    EXPECT_LE(text.section(QLatin1Char(' '), 1).size(), 11);
    settings().TimeFormat = QStringLiteral("hh:nn:ss.zzz");
    EXPECT_EQ(table_.CellText(0, 4), QStringLiteral("2013-05-01 12:30:45.67"));
}

TEST_F(TableTest, MotionChannelTexts) {
    // Values 1 and 0 go into channel 4, document rows 0 and 1, shown in grid rows 4 and 5.
    FillValues({1.0, 0.0}, 4);
    document().SetItem(0, ItemChannel, 4, 0, 1, true, 0, QStringLiteral("Motion"));
    const struct {
        int loggerType, language, row;
        const char* text;
    } cases[] = {
        {0, 1, 4, "moved"},    {0, 1, 5, "unmoved"}, {0, 2, 4, "moved"}, {0, 0, 4, "bewegt"},
        {0, 0, 5, "unbewegt"}, {3, 1, 4, "1.0"},     {3, 1, 5, "0.0"},
    };
    // Under logger type 0 the channel 4 values become words in the chosen language; under type 3
    // they are plain numbers with the item's one digit.
    for (const auto& c : cases) {
        document().SetLoggerType(c.loggerType);
        settings().Language = c.language;
        EXPECT_EQ(table_.CellText(1, c.row).toStdString(), c.text)
            << c.loggerType << "/" << c.language << "/" << c.row;
    }
    // The document's logger family counts, not the one the settings name
    // (another window may show a file of another family).
    document().SetLoggerType(3);
    settings().LoggerType = 0;
    EXPECT_EQ(table_.CellText(1, 4), QStringLiteral("1.0"));
    // Another channel of the same logger keeps its number.
    document().SetLoggerType(0);
    // Channel 3 holds the zeros FillValues wrote and keeps a numeric text under logger type 0.
    document().SetItem(0, ItemChannel, 3, 0, 1, true, 0);
    EXPECT_EQ(table_.CellText(1, 4), QStringLiteral("0.0"));
}

TEST_F(TableTest, BlockChannelTextsAreBoldOnWhite) {
    // Under logger type 7, 3.7 shows as "Block 3" without its fraction, 0.5 shows nothing and 12.0
    // shows "Block 12".
    FillValues({3.7, 0.5, 12.0}, 6);
    document().SetItem(0, ItemChannel, 6, 0, 1, true, 0, QStringLiteral("Block"));
    document().CalcRanges();
    document().SetLoggerType(7);
    EXPECT_EQ(table_.CellText(1, 4), QStringLiteral("Block 3"));
    EXPECT_EQ(table_.CellText(1, 5), QString());
    EXPECT_EQ(table_.CellText(1, 6), QStringLiteral("Block 12"));
    // Colours must be on, so the white background checked below cannot be the plain uncoloured
    // default.
    ASSERT_TRUE(document().GetColoredTable());
    // White background and black text even when selected.
    const QImage selected = Cell(1, 6, {true, true});
    EXPECT_TRUE(IsWhite(Corner(selected)));
    EXPECT_TRUE(Has(selected, 0xFF000000));
    // Bold: more ink than the same text in the normal weight.
    QImage normal(cTable::DefaultColumnWidth, cTable::DefaultRowHeight, QImage::Format_RGB32);
    normal.fill(Qt::white);
    {
        QPainter painter(&normal);
        painter.drawText(QPoint(1, 1 + painter.fontMetrics().ascent()), QStringLiteral("Block 12"));
    }
    // Counts pixels darker than mid grey; the reference text is drawn with the painter's default
    // font.
    auto ink = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(ink(Cell(1, 6)), ink(normal));
    document().SetLoggerType(0);
    // Under logger type 0 the same channel is an ordinary number again.
    EXPECT_EQ(table_.CellText(1, 4), QStringLiteral("3.7"));
}

TEST_F(TableTest, ValueCellColoursAndSelection) {
    FillValues({0, 50, 100});
    document().CalcRanges(); // channel 0: 0..100
    // Value 50 lies midway in channel 0's range of 0 to 100 and maps to ramp entry 384; the
    // maximum, 100, maps to entry 767.
    const QRgb ramp50 = ToQColor(ColourRamp()[384]).rgb();
    EXPECT_EQ(Corner(Cell(1, 5)), ramp50);
    EXPECT_EQ(Corner(Cell(1, 6)), ToQColor(ColourRamp()[767]).rgb());
    // Selected in a coloured table: the value colour stays, the text turns white.
    const QImage selected = Cell(1, 5, {true, false});
    EXPECT_EQ(Corner(selected), ramp50);
    EXPECT_TRUE(Has(selected, 0xFFFFFFFF));
    // Without colours: white cells, selected or focused ones white on black.
    document().SetColoredTable(false);
    EXPECT_TRUE(IsWhite(Corner(Cell(1, 5))));
    // Without colours, a selected cell and a focused cell both fill black.
    EXPECT_EQ(Corner(Cell(1, 5, {true, false})), 0xFF000000u);
    EXPECT_EQ(Corner(Cell(1, 5, {false, true})), 0xFF000000u);
    // Header cells use the button face; the source cell carries the item's mark.
    document().SetItem(0, ItemChannel, 0, MakeColourRef(0, 200, 0), 1, true, 0);
    const QImage source = Cell(1, 1);
    // Pixel (4, 6) lies in the item's mark on the source header row and takes the item's colour.
    EXPECT_EQ(source.pixel(4, 6), QColor(0, 200, 0).rgb());
    EXPECT_EQ(Corner(source), cTable::HeaderBackground().rgb());
}

TEST_F(TableTest, LayoutMapsPointsToCellsAtAnyRowCount) {
    cTableLayout layout;
    layout.columnWidths = {160, 112, 50, 112};
    // Ten million rows and a top row far past the end: Clamp must pull the top back so the last
    // screen is filled with full rows.
    layout.rowCount = cTable::GridRowsFor(10000000);
    const QSize viewport(500, 300);
    layout.topRow = 2000000000;
    layout.Clamp(viewport);
    const int fullRows = layout.FullDataRows(300);
    // With, say, 20 full rows fitting in 300 pixels, topRow becomes rowCount - 20.
    EXPECT_EQ(layout.topRow, layout.rowCount - fullRows);
    const struct {
        int column, row;
    } cells[] = {{0, 0}, {1, 3}, {2, layout.topRow}, {3, layout.topRow + fullRows - 1}};
    for (const auto& c : cells) {
        const QRect rect = layout.CellRect(c.column, c.row);
        ASSERT_FALSE(rect.isEmpty()) << c.column << "," << c.row;
        EXPECT_EQ(layout.ColumnAt(rect.center().x()), c.column);
        EXPECT_EQ(layout.RowAt(rect.center().y()), c.row);
    }
    // A data row just above the top is scrolled out and has an empty rectangle.
    EXPECT_TRUE(layout.CellRect(1, layout.topRow - 1).isEmpty());
    // x = 160 + 1 + 112 = 273 reports the border after column 1; x = 240 lies inside column 1 and
    // reports -1.
    EXPECT_EQ(layout.ColumnBorderAt(160 + 1 + 112, 2), 1);
    EXPECT_EQ(layout.ColumnBorderAt(240, 2), -1);
}

} // namespace
