/*
 * Tests cGraph against a fixture document of 1000 rows. The tests cover drawing into images, plot
 * geometry, masks for visible axes, time labels, zoom, cursor texts, and output to printers,
 * pictures, the clipboard and files. Most tests call Draw first, which prepares the graph for an
 * image size and paints it. Later queries such as PlotArea, GetMetrics, RowOfColumn, TimeLabels
 * and CursorText read the state left by that preparation, so they come after a Draw. Expected
 * pixel positions are worked out from the plot area with the value-to-pixel mapping given in the
 * tests' comments.
 */
#include "ViewFixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "common/DateTimeFormat.h"
#include "views/ColourRamp.h"
#include "views/GraphText.h"
#include "views/cGraph.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>

#include <cmath>

namespace {

// Draw fills every image with this colour before painting. It equals item A's curve colour, so
// after a paint that returned false, pixels still holding it show that nothing was drawn.
constexpr QRgb Red = 0xFFFF0000;

class GraphTest : public ViewTest {
protected:
    // Two channel items on axis 0 (range 0..100), rows of value 50 and 25.
    void SetUp() override {
        ViewTest::SetUp();
        // Column 0 is 50 and column 1 is 25 in every row, so each curve is a flat line at a known
        // height.
        Fill(
            1000, 2, [](int c, int) { return c == 0 ? 50.0 : 25.0; }, 2);
        // Item A goes on axis 0 and item B on axis 2. Both axes get the range 0..100 below, so
        // curve heights follow directly from the values.
        document().SetItem(0, ItemChannel, 0, MakeColourRef(255, 0, 0), 1, true, 0,
                           QStringLiteral("A"));
        document().SetItem(1, ItemChannel, 1, MakeColourRef(0, 0, 255), 1, true, 2,
                           QStringLiteral("B"));
        document().SetAxisMin(0, 0.0);
        document().SetAxisMax(0, 100.0);
        document().SetAxisMin(2, 0.0);
        document().SetAxisMax(2, 100.0);
    }

    // Draw fills a fresh image red, prepares the graph for its size and paints it, keeping Paint's
    // result in painted_. The argument full chooses between a full paint and a partial one.
    QImage Draw(int width, int height, bool full = true) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Red);
        QPainter painter(&image);
        graph_.Prepare(&document(), &image, width, height, true);
        painted_ = graph_.Paint(painter, image.rect(), full, false);
        return image;
    }

    cGraph graph_;
    bool painted_ = false;
};

// With one visible tick, Paint returns false and leaves every sampled pixel red. With two ticks,
// the same graph paints.
TEST_F(GraphTest, OneTickDrawsNothing) {
    settings().VisibleTicks = 1;
    const QImage image = Draw(640, 400);
    EXPECT_FALSE(painted_);
    // Sampling every seventh pixel both ways is enough to catch any drawing wider than a few
    // pixels.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixel(x, y), Red) << x << "," << y;
    settings().VisibleTicks = 2;
    Draw(640, 400);
    EXPECT_TRUE(painted_);
}

TEST_F(GraphTest, CurvesSitAtTheirValueOnTheirAxis) {
    const QImage image = Draw(800, 500);
    ASSERT_TRUE(painted_);
    const QRectF plot = graph_.PlotArea();
    const double y0 = plot.top(), y1 = plot.bottom();
    // Pixels per unit on a 0..100 axis across the plot height minus one. Example: a plot from y =
    // 40 to y = 440 gives scale = (440 - 1 - 40) / 100 = 3.99. Value 50 then lands at 439 -
    // trunc(199.5) = 240.
    const double scale = (y1 - 1 - y0) / 100.0;
    const int x = int(plot.left()) + 20;
    // Value 50 of item A: offset - trunc(50 * scale), offset = y1 - 1.
    const int expected = int(y1 - 1 - std::trunc(50 * scale));
    bool found = false;
    // One pixel either side of the computed row is accepted.
    for (int y = expected - 1; y <= expected + 1; ++y)
        found = found || image.pixel(x, y) == 0xFFFF0000;
    EXPECT_TRUE(found) << "red curve near y=" << expected;
    // Item B on axis 2 at 25 of 0..100, drawn in blue.
    const int expectedB = int(y1 - 1 - std::trunc(25 * scale));
    found = false;
    for (int y = expectedB - 1; y <= expectedB + 1; ++y)
        found = found || image.pixel(x, y) == 0xFF0000FF;
    EXPECT_TRUE(found) << "blue curve near y=" << expectedB;
    // Nothing but white above the curve inside the plot (away from grid lines).
    EXPECT_TRUE(IsWhite(image.pixel(x, int(y0) + 3)));
}

// A long window is folded by several threads, a share of the columns each:
// every column of the plot gets its curve point.
TEST_F(GraphTest, LongWindowsFoldEveryColumn) {
    // Over a million rows give each of the roughly 800 plot columns more than a thousand rows to
    // fold.
    Fill((1 << 20) + 1000, 2, [](int c, int) { return c == 0 ? 50.0 : 25.0; }, 2);
    const QImage image = Draw(800, 500);
    ASSERT_TRUE(painted_);
    const QRectF plot = graph_.PlotArea();
    const double scale = (plot.bottom() - 1 - plot.top()) / 100.0;
    const int expected = int(plot.bottom() - 1 - std::trunc(50 * scale));
    // Every column from two past the left edge to two before the right must show the red line. A
    // column skipped by one thread's share therefore fails at its own x.
    for (int x = int(plot.left()) + 2; x < int(plot.right()) - 1; ++x) {
        bool found = false;
        for (int y = expected - 1; y <= expected + 1; ++y)
            found = found || image.pixel(x, y) == Red;
        ASSERT_TRUE(found) << "red curve at x=" << x;
    }
}

TEST_F(GraphTest, EmptyAxisRangeHidesTheCurve) {
    // With the axis maximum equal to its minimum the range is empty, and no pixel in the sampled
    // column may be red.
    document().SetAxisMax(0, 0.0);
    const QImage image = Draw(800, 500);
    const QRectF plot = graph_.PlotArea();
    const int x = int(plot.left()) + 20;
    for (int y = int(plot.top()); y < int(plot.bottom()); ++y)
        ASSERT_NE(image.pixel(x, y), 0xFFFF0000u) << y;
}

TEST_F(GraphTest, YAxisMaskFiveDrawsAxesOneAndThree) {
    // Mask 5 is binary 101: axes 1 and 3 are drawn, and axes 2 and 4 are not.
    settings().YAxisVisible = 5;
    const QImage image = Draw(900, 600);
    const cGraph::Metrics& m = graph_.GetMetrics();
    const QRectF plot = graph_.PlotArea();
    const int top = int(plot.top()) + 2;
    const int bottom = int(plot.bottom()) - 2;
    const int span = bottom - top + 1;
    // Axes 3 and 4 are placed by their insets from the right edge of the 900-pixel image.
    const int axisX[4] = {int(m.axis1X), int(m.axis2X), int(900 - m.axis3Inset),
                          int(900 - m.axis4Inset)};
    // A drawn axis is expected to ink the whole sampled span, and an absent one none of it.
    EXPECT_EQ(InkInColumn(image, axisX[0], top, bottom), span);
    EXPECT_EQ(InkInColumn(image, axisX[1], top, bottom), 0);
    EXPECT_EQ(InkInColumn(image, axisX[2], top, bottom), span);
    EXPECT_EQ(InkInColumn(image, axisX[3], top, bottom), 0);
}

TEST_F(GraphTest, RotatedTimeLabelsUseTheChosenFormat) {
    // TAxisPos 1 rotates the time labels. Format 6 is "yyyy-mm-dd hh:nn" in the graphtext table.
    settings().TAxisPos = 1;
    settings().GraphDateTimeFormat = 6;
    const QImage image = Draw(900, 600);
    ASSERT_TRUE(painted_);
    // Ten ticks give eleven labels, because both ends of the window are labelled.
    const QStringList labels = graph_.TimeLabels(10);
    ASSERT_EQ(labels.size(), 11);
    EXPECT_EQ(labels.first(), QStringLiteral("2013-05-01 12:00"));
    // 999 rows in 10 ticks: tick 1 shows row ceil(99.9) = 100, 13:40.
    EXPECT_EQ(labels[1], QStringLiteral("2013-05-01 13:40"));
    const cGraph::Metrics& m = graph_.GetMetrics();
    // The bottom inset holds three text lines plus 1.15 times the width of a rotated date-time
    // label.
    EXPECT_DOUBLE_EQ(m.plotBottomInset, 3.0 * m.lineHeight + 1.15 * m.dateTimeLabelWidth);
    // The first label reads upward just right of x0 - lh/2, between the
    // plot and the legend.
    const int x = int(m.plotLeft);
    EXPECT_GT(InkInColumn(image, x, int(600 - m.plotBottomInset) + m.upLineHeight,
                          600 - 3 * m.lineHeight - 5),
              0);
    // With TAxisPos 0 the label is two lines, date then time with seconds, in a format independent
    // of GraphDateTimeFormat.
    settings().TAxisPos = 0;
    EXPECT_EQ(graph_.TimeLabels(10).first(), QStringLiteral("2013-05-01\n12:00:00"));
}

// The tick positions must not drift past the view end, where no time is
// stored (the time would be "now").
TEST_F(GraphTest, TheLastTimeLabelIsTheLastRowsTime) {
    // The last of the eleven labels must equal the time of row rows - 1, for a short window and
    // for a million-row window.
    for (const int rows : {10, 1000000}) {
        SCOPED_TRACE(rows);
        Fill(rows, 0, [](int, int) { return 0.0; });
        Draw(900, 600);
        const double last = document().GetTime(rows - 1);
        const QStringList labels = graph_.TimeLabels(10);
        ASSERT_EQ(labels.size(), 11);
        EXPECT_EQ(labels.last(), FormatDateTime(QStringLiteral("yyyy-mm-dd"), last) +
                                     QLatin1Char('\n') +
                                     FormatDateTime(QStringLiteral("hh:nn:ss"), last));
    }
}

// Zoom maps a pixel rectangle to a row window and an axis range on the graph only. The rectangle
// is clipped to the plot, and rectangles that are too small reset the graph to the document's own
// values.
TEST_F(GraphTest, ZoomCutsTheRectangleToThePlotAndSmallOnesReset) {
    Draw(900, 600);
    const cGraph::Metrics& m = graph_.GetMetrics();
    const QRectF plot = graph_.PlotArea();
    const int left = int(plot.left()) + 40, right = int(plot.left()) + 140;
    const int top = int(plot.top()) + 10;

    // The copy is zoomed with the rectangle's bottom at the plot bottom. graph_ gets a bottom at
    // 650, below the 600-pixel image, and both must end with the same window and range.
    cGraph reference = graph_;
    reference.Zoom(left, top, right, int(plot.bottom()));
    // The same rectangle reaching below the plot is cut to it.
    graph_.Zoom(left, top, right, 600 + 50);
    EXPECT_EQ(graph_.ViewStart(), reference.ViewStart());
    EXPECT_EQ(graph_.ViewEnd(), reference.ViewEnd());
    EXPECT_DOUBLE_EQ(graph_.AxisMin(0), reference.AxisMin(0));
    EXPECT_DOUBLE_EQ(graph_.AxisMax(0), reference.AxisMax(0));

    // Rows per pixel: 999 row steps across width - 1 pixels. For a plot 800 pixels wide, t = 999 /
    // 799 ≈ 1.2503, so pixels 40 and 140 give rows 50 and 175.
    const double t = 999.0 / (plot.width() - 1);
    EXPECT_EQ(graph_.ViewStart(), int(40 * t));
    EXPECT_EQ(graph_.ViewEnd(), int(140 * t));
    // Units per pixel on the 0..100 axis. The rectangle top, 10 pixels below the plot top, gives
    // the maximum 100 - 10s. Its bottom at the plot bottom gives a minimum just below 0.
    const double s = 100.0 / (plot.height() - 1);
    EXPECT_DOUBLE_EQ(graph_.AxisMax(0), 100.0 - 10 * s);
    EXPECT_NEAR(graph_.AxisMin(0), 100.0 - plot.height() * s, 1e-9);
    // The document keeps its own window and ranges.
    EXPECT_EQ(document().GetViewEnd(), 999);
    EXPECT_EQ(document().GetAxisMax(0), 100.0);

    // Partly left of the plot: cut at plotLeft.
    cGraph cut = reference;
    cut.Zoom(0, top, right, int(plot.bottom()));
    cGraph inside = reference;
    inside.Zoom(int(m.plotLeft), top, right, int(plot.bottom()));
    EXPECT_EQ(cut.ViewStart(), inside.ViewStart());
    EXPECT_EQ(cut.ViewEnd(), inside.ViewEnd());

    // Three pixels wide: back to the document's window and ranges.
    graph_.Zoom(left, top, left + 3, top + 100);
    EXPECT_EQ(graph_.ViewStart(), 0);
    EXPECT_EQ(graph_.ViewEnd(), 999);
    EXPECT_EQ(graph_.AxisMax(0), 100.0);
    EXPECT_EQ(graph_.AxisMin(0), 0.0);

    // Wholly outside the plot: nothing to zoom into, nothing changes.
    graph_.Zoom(0, 0, int(m.plotLeft) - 1, 30);
    EXPECT_EQ(graph_.ViewEnd(), 999);
}

// 40000 rows spread over a 10000-pixel image, so the plot has more columns than the 8192 for which
// rows are recorded.
TEST_F(GraphTest, RowsOfPixelColumnsStopAt8192) {
    Fill(
        40000, 1, [](int, int r) { return r % 100; }, 1);
    const int width = 10000;
    Draw(width, 300);
    ASSERT_TRUE(painted_);
    const QRectF plot = graph_.PlotArea();
    // Column 8191, the last one recorded, lands somewhere in the upper quarter of the rows.
    const int last = graph_.RowOfColumn(8191);
    EXPECT_GT(last, 30000);
    EXPECT_LT(last, 40000);
    // Columns past the buffer read the last recorded one.
    EXPECT_EQ(graph_.RowOfColumn(9000), last);
    ASSERT_LT(9000, plot.right());
    const QString atLast = graph_.CursorText(8191, width);
    EXPECT_EQ(graph_.CursorText(9000, width), atLast);
    // The cursor text starts with that row's date and time, formatted by DateAndTime with the
    // settings' date and time formats.
    EXPECT_TRUE(atLast.startsWith(graphtext::DateAndTime(
        document().GetTime(last), settings().DateFormat, settings().TimeFormat, 9)));
}

TEST_F(GraphTest, CursorTextAndValuesDescribeTheColumn) {
    settings().ChannelNames[0] = QStringLiteral("Temp");
    settings().ChannelNames[1] = QStringLiteral("Hum");
    document().SetAxisName(2, QStringLiteral("Humidity"));
    Draw(800, 500);
    const QRectF plot = graph_.PlotArea();
    // Outside the plot, CursorText is empty. CursorValues still returns one entry, and its text is
    // empty.
    EXPECT_EQ(graph_.CursorText(int(plot.left()) - 1, 800), QString());
    EXPECT_EQ(graph_.CursorText(int(plot.right()) + 1, 800), QString());
    const QList<cGraph::CursorValue> outside = graph_.CursorValues(2, 800);
    ASSERT_EQ(outside.size(), 1);
    EXPECT_TRUE(outside.first().text.isEmpty());

    const int x = int(plot.left()) + 1; // first column shows row 0
    // Column plot.left() + 1 maps to row 0. The text joins the time with one "name (axis) = value"
    // part per item, using the channel names set above.
    EXPECT_EQ(graph_.CursorText(x, 800),
              QStringLiteral("2013-05-01 12:00:00 Temp (Y1) = 50.0 Hum (Y3) = 25.0"));
    // The list holds the time first, then one entry per item, and each item entry carries that
    // item's colour.
    const QList<cGraph::CursorValue> values = graph_.CursorValues(x, 800);
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].text, QStringLiteral("2013-05-01 12:00:00"));
    EXPECT_EQ(values[1].text, QStringLiteral("Temp (Y1) = 50.0"));
    EXPECT_EQ(values[2].text, QStringLiteral("Hum (Hum) = 25.0"));
    EXPECT_EQ(values[2].colour, QColor(0, 0, 255));
}

// Start equal to end leaves one row in the window, and every column maps to it.
TEST_F(GraphTest, EmptyWindowShowsOneRowEverywhere) {
    document().SetViewStart(500);
    document().SetViewEnd(500);
    Draw(800, 500);
    const QRectF plot = graph_.PlotArea();
    for (int x = int(plot.left()) + 1; x < plot.right(); x += 37)
        EXPECT_EQ(graph_.RowOfColumn(x), 500);
}

// A start of -20 and an end of 2e9 are brought into 0..999. A document with no rows still prepares
// and paints, with a view end of 0.
TEST_F(GraphTest, ViewOutsideTheRowsIsBroughtInside) {
    document().SetViewStart(-20);
    document().SetViewEnd(2000000000);
    Draw(800, 500);
    EXPECT_EQ(graph_.ViewStart(), 0);
    EXPECT_EQ(graph_.ViewEnd(), 999);
    cFile empty;
    cGraph graph;
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    ASSERT_TRUE(graph.Prepare(&empty, &image, 400, 300, true));
    EXPECT_TRUE(graph.Paint(painter, image.rect(), true, true));
    EXPECT_EQ(graph.ViewEnd(), 0);
}

// A partial paint redraws the plot area, wiping the green square scribbled into it. The axis
// column keeps exactly the ink it had before.
TEST_F(GraphTest, PartialPaintRenewsThePlotButKeepsTheAxes) {
    QImage image = Draw(800, 500);
    const cGraph::Metrics& m = graph_.GetMetrics();
    const QRectF plot = graph_.PlotArea();
    const int axisInk = InkInColumn(image, int(m.axis1X), int(plot.top()), int(plot.bottom()));
    // Scribble into the plot; a partial paint wipes it, leaves the axis.
    {
        QPainter scribble(&image);
        scribble.fillRect(QRectF(plot.center(), QSizeF(8, 8)), Qt::green);
    }
    QPainter painter(&image);
    EXPECT_TRUE(graph_.Paint(painter, image.rect(), false, false));
    painter.end();
    // This point lies inside the 8 by 8 square drawn from the plot centre.
    EXPECT_NE(image.pixel(plot.center().toPoint() + QPoint(4, 4)), QColor(Qt::green).rgb());
    EXPECT_EQ(InkInColumn(image, int(m.axis1X), int(plot.top()), int(plot.bottom())), axisInk);
}

// Print writes a PDF file that starts with "%PDF". After printing, the width and the column-to-row
// mapping are still those from the 800-pixel Draw.
TEST_F(GraphTest, OutputGoesToAnyPaintDevice) {
    document().FileName = dir_.filePath(QStringLiteral("run.zlv"));
    // A PDF printer page.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir_.filePath(QStringLiteral("graph.pdf"));
    printer.setOutputFileName(pdf);
    Draw(800, 500);
    const int rowBefore = graph_.RowOfColumn(200);
    EXPECT_TRUE(graph_.Print(printer));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
    // The screen preparation survives the printout.
    EXPECT_EQ(graph_.GetMetrics().width, 800);
    EXPECT_EQ(graph_.RowOfColumn(200), rowBefore);

    // A recorded picture, as metafiles are.
    QPicture picture;
    QPainter painter(&picture);
    // Painting into a QPicture at 640 by 400 must record more than 1000 bytes.
    EXPECT_TRUE(graph_.Paint(painter, QRect(0, 0, 640, 400), true, true));
    painter.end();
    EXPECT_GT(picture.size(), 1000u);

    // Render returns an image of exactly the requested size.
    const QImage image = graph_.Render(320, 200, false);
    EXPECT_EQ(image.size(), QSize(320, 200));
}

TEST_F(GraphTest, ClipboardAndPictureFilesCarryTheGraph) {
    Draw(800, 500);
    // The clipboard gets both a 400 by 300 image and metafile bytes under "image/x-wmf".
    ASSERT_TRUE(graph_.CopyToClipboard(400, 300));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(400, 300));
    // A placeable metafile starts with its key 0x9AC6CDD7, little-endian.
    const QByteArray metafile = mime->data(QStringLiteral("image/x-wmf"));
    // The placeable metafile header alone is 22 bytes, so the data must be longer than that.
    ASSERT_GT(metafile.size(), 22);
    EXPECT_EQ(metafile.left(4), QByteArray::fromHex("d7cdc69a"));

    const QString wmf = dir_.filePath(QStringLiteral("graph.wmf"));
    const QString bmp = dir_.filePath(QStringLiteral("graph.bmp"));
    EXPECT_TRUE(graph_.ExportWmf(wmf, 640, 400));
    EXPECT_TRUE(graph_.ExportBmp(bmp, 640, 400));
    EXPECT_EQ(QImage(bmp).size(), QSize(640, 400));
    // A path into a directory that does not exist makes ExportBmp return false.
    EXPECT_FALSE(graph_.ExportBmp(dir_.filePath(QStringLiteral("missing/graph.bmp")), 640, 400));
}

} // namespace
