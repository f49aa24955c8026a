/*
 * Checks the picture encoders and the metafile writer at the byte level, then the graph exports
 * built on them. EncodeBmp24 and EncodeJpeg output is read back by small hand parsers and by Qt's
 * decoders. cMetafile is painted through a QPainter and parsed with ReadWmf, and
 * ExpectSoundMetafile then checks the header fields and replays the object table. GraphPictureTest
 * wraps cGraph's Prepare and Paint in a PictureFunction, so that PaintMetafile, PaintPicture and
 * the ExportPicture functions can drive the graph at any size.
 */
#include "views/GraphExport.h"

#include "ExportReaders.h"
#include "ViewFixtures.h"
#include "views/BmpEncoder.h"
#include "views/JpegEncoder.h"
#include "views/cGraph.h"
#include "views/cMetafile.h"

#include <QPainter>

#include <algorithm>
#include <set>

namespace {

using namespace exportreaders;

// Metafile functions the tests look for.
constexpr std::uint16_t SelectObject = 0x012D;
constexpr std::uint16_t DeleteObject = 0x01F0;
constexpr std::uint16_t CreatePen = 0x02FA;
constexpr std::uint16_t CreateFont = 0x02FB;
constexpr std::uint16_t CreateBrush = 0x02FC;
constexpr std::uint16_t LineTo = 0x0213;
constexpr std::uint16_t Polyline = 0x0325;
constexpr std::uint16_t Rectangle = 0x041B;
constexpr std::uint16_t TextOut = 0x0521;

// Three pixels of 3 bytes make each 24-bit row 9 bytes, padded to 12. The image includes one fully
// transparent pixel and two distinct near-black and near-white pixels, so byte order shows in the
// output.
QImage ThreeByTwo() {
    QImage image(3, 2, QImage::Format_ARGB32);
    const QRgb pixels[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                               {qRgb(1, 2, 3), qRgba(0, 0, 0, 0), qRgb(250, 251, 252)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, pixels[y][x]);
    return image;
}

TEST(BmpEncoder, Writes24BitRowsBottomUpPaddedToFourBytes) {
    const QByteArray bmp = EncodeBmp24(ThreeByTwo());
    // The size is a 14-byte file header, plus a 40-byte info header, plus 2 rows of 12 bytes,
    // which gives 78. That is also the file size stored at offset 2, and the pixels start at 54.
    ASSERT_EQ(bmp.size(), 14 + 40 + 2 * 12);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(bmp, 2), 78u);
    EXPECT_EQ(U32(bmp, 10), 54u);
    // Offsets 18 and 22 hold the width 3 and the height 2, and offset 28 holds the bit depth.
    EXPECT_EQ(U32(bmp, 18), 3u);
    EXPECT_EQ(U32(bmp, 22), 2u);
    EXPECT_EQ(U16(bmp, 28), 24);
    // The last picture row comes first, blue-green-red, transparent as white.
    EXPECT_EQ(bmp.mid(54, 12).toHex(), QByteArray("030201ffffff fcfbfa000000").replace(" ", ""));
    // Then the top row: red, green and blue pixels, each stored blue-green-red, then padding.
    EXPECT_EQ(bmp.mid(66, 12).toHex(), QByteArray("0000ff00ff00ff0000000000"));
    const QImage back = QImage::fromData(bmp, "BMP");
    ASSERT_EQ(back.size(), QSize(3, 2));
    EXPECT_EQ(back.pixel(2, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(EncodeBmp24(QImage()).isEmpty());
}

// Quantisation values 0..2 (zig-zag order) of the luminance table and
// whether the luminance DC Huffman table is the standard one.
struct JpegTables {
    std::vector<int> luminance;
    bool standardDcTable = false;
};

// Walks the JPEG segments from just after the start marker at offset 2. Each segment is 0xFF, a
// marker byte, and a big-endian length that counts itself but not the two marker bytes, so the
// next segment starts 2 + length further on. The walk stops at the start of scan (0xDA) or at a
// byte that is not 0xFF.
JpegTables ReadJpegTables(const QByteArray& jpeg) {
    JpegTables tables;
    const QByteArray standardDcCounts = QByteArray::fromHex("00010501010101010100000000000000");
    for (qsizetype at = 2; at + 4 < jpeg.size();) {
        if (uchar(jpeg[at]) != 0xFF)
            break;
        const uchar marker = uchar(jpeg[at + 1]);
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        // A quantisation segment whose low nibble is 0 holds table 0. Its first three values
        // follow that byte.
        if (marker == 0xDB && (uchar(jpeg[at + 4]) & 0x0F) == 0)
            for (int i = 0; i < 3; ++i)
                tables.luminance.push_back(uchar(jpeg[at + 5 + i]));
        // The Huffman segment with class and id byte 0x00 is DC table 0. Its 16 code-length counts
        // are compared with the standard counts.
        if (marker == 0xC4 && uchar(jpeg[at + 4]) == 0x00)
            tables.standardDcTable = jpeg.mid(at + 5, 16) == standardDcCounts;
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return tables;
}

TEST(JpegEncoder, Quality80ColourWithOptimisedTables) {
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    QPainter(&image).fillRect(32, 0, 32, 32, QColor(20, 120, 220));
    const QByteArray jpeg = EncodeJpeg(image);
    ASSERT_GT(jpeg.size(), 4);
    EXPECT_EQ(jpeg.left(2).toHex(), QByteArray("ffd8"));
    const JpegTables tables = ReadJpegTables(jpeg);
    // The standard luminance table 16, 11, 12 scaled for quality 80.
    EXPECT_EQ(tables.luminance, (std::vector<int>{6, 4, 5}));
    // Optimised Huffman tables make the DC counts differ from the standard ones.
    EXPECT_FALSE(tables.standardDcTable);

    const QImage back = QImage::fromData(jpeg, "JPEG");
    ASSERT_FALSE(back.isNull());
    EXPECT_FALSE(back.isGrayscale());
    EXPECT_EQ(back.size(), image.size());
    // Pixel (8,16) is in the left half, filled with (200, 30, 40). Each decoded channel may differ
    // by up to 8.
    const QColor left = back.pixelColor(8, 16);
    EXPECT_NEAR(left.red(), 200, 8);
    EXPECT_NEAR(left.green(), 30, 8);
    EXPECT_TRUE(EncodeJpeg(QImage()).isEmpty());
}

// Plays the object table of a metafile: every selected object must exist.
struct ObjectTable {
    // One flag per object slot, true while an object occupies it.
    std::vector<bool> used;
    bool selectedMissing = false;
    std::size_t peak = 0;
    std::vector<int> slotOfRecord; // slot taken by each create record, or -1

    // Create records take the lowest free slot, growing the table when none is free. For example,
    // {true, false, true} reuses slot 1. A select of a slot past the table or a free slot is
    // recorded in selectedMissing, a delete frees its slot, and peak keeps the largest table size
    // reached.
    void Play(const WmfFile& wmf) {
        for (const WmfRecord& record : wmf.records) {
            const bool create = record.function == CreatePen || record.function == CreateBrush ||
                                record.function == CreateFont;
            int slot = -1;
            if (create) {
                auto free = std::find(used.begin(), used.end(), false);
                slot = int(free - used.begin());
                if (free == used.end())
                    used.push_back(true);
                else
                    *free = true;
                peak = std::max(peak, used.size());
            } else if (record.function == SelectObject) {
                const int s = U16(record.params, 0);
                selectedMissing |= s >= int(used.size()) || !used[size_t(s)];
            } else if (record.function == DeleteObject) {
                used[U16(record.params, 0)] = false;
            }
            slotOfRecord.push_back(slot);
        }
    }
};

// Checks a parsed metafile's header: checksum, end record last, bounding box, 96 units per inch,
// and the size in words equal to the file bytes after the 22-byte placeable header. The largest
// record and the object count must also match what the records themselves need.
void ExpectSoundMetafile(const QByteArray& bytes, int width, int height) {
    const auto wmf = ReadWmf(bytes);
    ASSERT_TRUE(wmf);
    EXPECT_TRUE(wmf->checksumOk);
    EXPECT_TRUE(wmf->endRecordLast);
    EXPECT_EQ(wmf->boxRight, width);
    EXPECT_EQ(wmf->boxBottom, height);
    EXPECT_EQ(wmf->unitsPerInch, 96);
    EXPECT_EQ(qsizetype(wmf->sizeWords) * 2, bytes.size() - 22);
    // Starts at 3 words, the size of a record with no parameters: a 32-bit size plus a 16-bit
    // function.
    std::uint32_t largest = 3;
    for (const WmfRecord& record : wmf->records)
        largest = std::max<std::uint32_t>(largest, 3 + record.params.size() / 2);
    EXPECT_EQ(wmf->maxRecordWords, largest);
    ObjectTable objects;
    objects.Play(*wmf);
    EXPECT_FALSE(objects.selectedMissing);
    EXPECT_EQ(objects.peak, wmf->objectSlots);
}

std::vector<WmfRecord> RecordsOf(const WmfFile& wmf, std::uint16_t function) {
    std::vector<WmfRecord> found;
    std::copy_if(wmf.records.begin(), wmf.records.end(), std::back_inserter(found),
                 [&](const WmfRecord& r) { return r.function == function; });
    return found;
}

TEST(Metafile, RecordsLinesShapesTextAndObjects) {
    cMetafile metafile(200, 100);
    {
        QPainter painter(&metafile);
        painter.setPen(QPen(QColor(255, 0, 0), 2));
        painter.drawLine(10, 20, 30, 40);
        const QPoint curve[] = {{0, 0}, {50, 10}, {100, 5}};
        painter.drawPolyline(curve, 3);
        painter.fillRect(QRect(5, 5, 20, 10), QColor(0, 128, 255));
        painter.setFont(QFont(QStringLiteral("Verdana"), 8));
        painter.drawText(QPointF(40, 60), QStringLiteral("Hello"));
        painter.translate(150, 90);
        painter.rotate(-90);
        painter.drawText(QPointF(0, 0), QStringLiteral("Up"));
    }
    const QByteArray bytes = metafile.Bytes();
    ExpectSoundMetafile(bytes, 200, 100);
    const auto wmf = ReadWmf(bytes);
    ASSERT_TRUE(wmf);

    const auto pens = RecordsOf(*wmf, CreatePen);
    ASSERT_FALSE(pens.empty());
    // Pen parameters: the width is at offset 2 and the colour at offset 6.
    EXPECT_EQ(I16(pens[0].params, 2), 2);           // width
    EXPECT_EQ(U32(pens[0].params, 6), 0x000000FFu); // red as 0x00BBGGRR

    const auto lines = RecordsOf(*wmf, LineTo);
    ASSERT_EQ(lines.size(), 1u);
    // LineTo stores y before x: the end point (30, 40).
    EXPECT_EQ(I16(lines[0].params, 0), 40); // y, then x
    EXPECT_EQ(I16(lines[0].params, 2), 30);

    const auto polylines = RecordsOf(*wmf, Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    // The point count comes first, then x,y pairs. Point 1's x is at 2 + 4·1 and equals 50.
    EXPECT_EQ(I16(polylines[0].params, 0), 3);
    EXPECT_EQ(I16(polylines[0].params, 2 + 4 * 1), 50);

    const auto brushes = RecordsOf(*wmf, CreateBrush);
    ASSERT_FALSE(brushes.empty());
    // The fill colour (0, 128, 255) in 0x00BBGGRR order is 0x00FF8000.
    EXPECT_EQ(U32(brushes.back().params, 2), 0x00FF8000u);
    const auto rectangles = RecordsOf(*wmf, Rectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    // The parameters are bottom, right, top and left at offsets 0, 2, 4 and 6.
    EXPECT_EQ(I16(rectangles[0].params, 6), 5); // left
    // Right edge: the rectangle leaves out its right column, and one more
    // without a pen, so 5 + 20 + 1 fills exactly twenty columns.
    EXPECT_EQ(I16(rectangles[0].params, 2), 26);

    const auto texts = RecordsOf(*wmf, TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].params.mid(2, 5), QByteArray("Hello"));
    EXPECT_EQ(texts[1].params.mid(2, 2), QByteArray("Up"));
    // After the count comes "Up" (2 bytes, already even), then y at offset 4 and x at offset 6.
    // The x value 150 comes from the translate.
    EXPECT_EQ(I16(texts[1].params, 4 + 2), 150); // x after the padded text and y
    const auto fonts = RecordsOf(*wmf, CreateFont);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_LT(I16(fonts[0].params, 0), 0);   // character height
    EXPECT_EQ(I16(fonts[0].params, 4), 0);   // escapement
    // Escapement is in tenths of a degree, so 900 is the 90-degree turn from rotate(-90).
    EXPECT_EQ(I16(fonts[1].params, 4), 900); // reads upward
    // The face name starts at offset 18 and ends with a NUL byte.
    EXPECT_EQ(fonts[1].params.mid(18, 8), QByteArray("Verdana\0", 8));
}

TEST(Metafile, LongPolylinesSplitIntoConnectedRecords) {
    cMetafile metafile(20000, 100);
    {
        QPainter painter(&metafile);
        QPolygon points;
        for (int x = 0; x < 20000; ++x)
            points << QPoint(x, x % 100);
        painter.drawPolyline(points);
    }
    const auto wmf = ReadWmf(metafile.Bytes());
    ASSERT_TRUE(wmf);
    const auto polylines = RecordsOf(*wmf, Polyline);
    // 20000 points end up in three Polyline records whose counts sum to 20002.
    ASSERT_EQ(polylines.size(), 3u);
    int total = 0;
    for (const WmfRecord& record : polylines)
        total += I16(record.params, 0);
    EXPECT_EQ(total, 20000 + 2); // each further record repeats the last point
    const WmfRecord& second = polylines[1];
    // The second record's first x equals that of point 7999, the last point of the first record,
    // so the records join without a gap.
    EXPECT_EQ(I16(second.params, 2), I16(polylines[0].params, 2 + 4 * 7999));
}

// Two visible columns of 100 rows with values c·20 + r % 50, and two items on axis 0 whose colour
// values the pen checks below expect to find again.
class GraphPictureTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        settings().VisibleColumns = 2;
        Fill(
            100, 2, [](int c, int r) { return c * 20 + r % 50; }, 2);
        document().SetItem(0, ItemChannel, 0, 0x0000FF, 1, true, 0, QStringLiteral("Temp"));
        document().SetItem(1, ItemChannel, 1, 0x00FF00, 1, true, 0, QStringLiteral("Hum"));
    }
    // The returned PictureFunction prepares the graph for the painter's device and size, then
    // paints it fully. A false from either step is returned as false.
    PictureFunction Painter() {
        return [this](QPainter& painter, int width, int height) {
            return graph_.Prepare(&document(), painter.device(), width, height, true) &&
                   graph_.Paint(painter, QRect(0, 0, width, height), true, true);
        };
    }
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    cGraph graph_;
};

TEST_F(GraphPictureTest, GraphMetafileHoldsCurvesAxesAndLegend) {
    const QByteArray bytes = PaintMetafile(Painter(), 640, 400);
    ExpectSoundMetafile(bytes, 640, 400);
    const auto wmf = ReadWmf(bytes);
    ASSERT_TRUE(wmf);
    // A whole graph needs more than ten text records: axis labels, time labels and the legend.
    EXPECT_GT(RecordsOf(*wmf, TextOut).size(), 10u);
    bool hasLegend = false;
    for (const WmfRecord& text : RecordsOf(*wmf, TextOut))
        hasLegend |= text.params.contains("(Y1)");
    EXPECT_TRUE(hasLegend);
    // Each curve is drawn in its item's colour with a pen two units wide.
    std::set<std::uint32_t> curvePens;
    // Pens two units wide are taken as curve pens, and their colours must include both items'
    // values.
    for (const WmfRecord& pen : RecordsOf(*wmf, CreatePen))
        if (I16(pen.params, 2) == 2)
            curvePens.insert(U32(pen.params, 6));
    EXPECT_TRUE(curvePens.count(0x0000FFu));
    EXPECT_TRUE(curvePens.count(0x00FF00u));
}

TEST_F(GraphPictureTest, PictureFilesGetTheirExtensionsAndDecode) {
    // The header shows the time to the second: a picture painted just before
    // and one just after the bitmap, one of them in the bitmap's second.
    const QImage before = PaintPicture(Painter(), 320, 200).convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(ExportPictureBmp(Painter(), 320, 200, Path("g")));
    const QImage after = PaintPicture(Painter(), 320, 200).convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(ExportPictureJpeg(Painter(), 320, 200, Path("g")));
    ASSERT_TRUE(ExportPictureWmf(Painter(), 320, 200, Path("g")));
    const QImage bmp = QImage::fromData(ReadFile(Path("g.bmp")), "BMP");
    EXPECT_EQ(bmp.size(), QSize(320, 200));
    EXPECT_EQ(QImage::fromData(ReadFile(Path("g.jpg")), "JPEG").size(), QSize(320, 200));
    ExpectSoundMetafile(ReadFile(Path("g.wmf")), 320, 200);
    // The bitmap is the screen picture: the same pixels as painting an image.
    const QImage pixels = bmp.convertToFormat(QImage::Format_RGB32);
    // The bitmap must equal one of the two pictures, depending on which second its header showed.
    EXPECT_TRUE(pixels == before || pixels == after);
}

TEST_F(GraphPictureTest, FailedPaintingOrWritingWritesNoFile) {
    const PictureFunction failing = [](QPainter&, int, int) { return false; };
    EXPECT_FALSE(ExportPictureBmp(failing, 10, 10, Path("f")));
    EXPECT_FALSE(ExportPictureJpeg(failing, 10, 10, Path("f")));
    EXPECT_FALSE(ExportPictureWmf(failing, 10, 10, Path("f")));
    // A width of 0 fails even with a working painter.
    EXPECT_FALSE(ExportPictureBmp(Painter(), 0, 10, Path("f")));
    // No file whose name contains "f." may have been written by the failing calls.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).filter(QStringLiteral("f.")).size(), 0);
    // A target directory that does not exist makes the metafile export fail.
    EXPECT_FALSE(ExportPictureWmf(Painter(), 100, 100, Path("missing/f")));
}

} // namespace
