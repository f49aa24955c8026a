/*
 * Checks the byte stream that TXLSfile builds: cells added with AddNumber and AddText, Clear, and
 * Write to a file. One test compares a whole written file against bytes assembled with Words and
 * DoubleBytes. The others parse the in-memory buffer from Dispatcher() with ReadBiffRecords or
 * ReadBiffCells. Cell addresses are passed column first, then row, counted from 1, and are stored
 * counted from 0.
 */
#include "views/TXLSfile.h"

#include "ExportReaders.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace exportreaders;

// Each 16-bit value becomes two bytes, low byte first, so 0x0809 becomes 09 08 and 15 becomes 0F
// 00.
QByteArray Words(std::initializer_list<std::uint16_t> words) {
    QByteArray bytes;
    for (std::uint16_t w : words) {
        bytes.append(char(w & 0xFF));
        bytes.append(char(w >> 8));
    }
    return bytes;
}

QByteArray DoubleBytes(double value) {
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8); // the test machine is little-endian
    return bytes;
}

// The expected stream is two fixed records, then the cells in the order they were added, then
// record 0x000A with an empty body.
TEST(XlsFile, WritesRecordsInTheDocumentedLayout) {
    QTemporaryDir dir;
    TXLSfile xls;
    xls.FileName = dir.filePath("t.xls");
    ASSERT_TRUE(xls.AddNumber(2, 3, 12.5));
    ASSERT_TRUE(xls.AddText(1, 1, QStringLiteral("Grüße")));
    ASSERT_TRUE(xls.Write());

    QByteArray expected;
    expected += Words({0x0809, 6, 0, 0x0010, 0});
    expected += Words({0x0000, 8, 0, 1000, 0, 100});
    // Number cell: row 2, column 1 (stored from 0), attributes 0 0 0, value.
    expected += Words({0x0003, 15, 2, 1}) + QByteArray(3, '\0') + DoubleBytes(12.5);
    // Text cell: length byte and the Windows-1252 bytes, no terminator.
    expected += Words({0x0004, 8 + 5, 0, 0}) + QByteArray(3, '\0') + char(5) +
                QByteArray("Gr\xFC\xDF"
                           "e");
    expected += Words({0x000A, 0});

    QFile file(xls.FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing hex strings with spaces makes a mismatch readable byte by byte in the failure
    // output.
    EXPECT_EQ(file.readAll().toHex(' '), expected.toHex(' '));
}

// Clear removes the cell but keeps the two fixed records and the closing 0x000A record.
TEST(XlsFile, ClearStartsOverWithTheTwoFixedRecords) {
    TXLSfile xls;
    xls.AddNumber(1, 1, 1.0);
    xls.Clear();
    const auto records = ReadBiffRecords(xls.Dispatcher().Bytes());
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    EXPECT_EQ((*records)[0].number, 0x0809);
    EXPECT_EQ((*records)[1].number, 0x0000);
    EXPECT_EQ((*records)[2].number, 0x000A);
}

// 300 characters of é are cut to 255 bytes. An empty string still makes a cell, with empty text.
// AddText(2, 1) lands at key {0, 1}.
TEST(XlsFile, TextIsCutAt255BytesWithMatchingLengthFields) {
    TXLSfile xls;
    const QString longText = QString(300, QChar(0x00E9)); // é: one byte in the file
    xls.AddText(1, 1, longText);
    xls.AddText(2, 1, QString());
    const auto cells = ReadBiffCells(xls.Dispatcher().Bytes());
    ASSERT_TRUE(cells);
    EXPECT_EQ(std::get<QByteArray>(cells->at({0, 0})), QByteArray(255, '\xE9'));
    EXPECT_EQ(std::get<QByteArray>(cells->at({0, 1})), QByteArray());
}

// Both axes accept 1 through 65536 and refuse 0 and 65537. The two fitting cases each add a number
// and a text record, so the total is 2 fixed + 4 cells + 1 end. Record 2 is the first cell, from
// AddNumber(1, 65536).
TEST(XlsFile, AddressesOutside16BitsAreRefused) {
    TXLSfile xls;
    const struct {
        int column, row;
        bool fits;
    } cases[] = {{1, 65536, true},  {65536, 1, true}, {1, 65537, false},
                 {65537, 1, false}, {0, 1, false},    {1, 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(xls.AddNumber(c.column, c.row, 1.0), c.fits) << c.column << "," << c.row;
        EXPECT_EQ(xls.AddText(c.column, c.row, "x"), c.fits) << c.column << "," << c.row;
    }
    const auto records = ReadBiffRecords(xls.Dispatcher().Bytes());
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size(), 2u + 4u + 1u);
    EXPECT_EQ(U16((*records)[2].body, 0), 65535); // row 65536 stored as 65535
}

// The temporary folder exists but its "missing" subfolder does not, so Write must report failure.
TEST(XlsFile, WriteIntoAMissingFolderFails) {
    QTemporaryDir dir;
    TXLSfile xls;
    xls.FileName = dir.filePath("missing/t.xls");
    EXPECT_FALSE(xls.Write());
}

} // namespace
