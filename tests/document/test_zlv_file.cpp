/*
 * Tests how cFile reads, repairs, writes and reports on its data files. Each test builds a byte
 * image from the helpers in DocumentFixtures.h (V6Header, Record, PutV5Item, PutV6Item and the
 * offset constants), writes it into the test folder with WriteFile and Path, and opens it with a
 * fresh cFile. Save tests then read the written bytes back and compare them with the expected
 * header fields and records. Write failures are injected through cSafeFileWriter::InjectFault, and
 * FaultGuard clears each one when its scope ends. The last test compares a document opened from a
 * filepreload reading with one that opened the file itself.
 */
#include "DocumentFixtures.h"

#include "document/FilePreload.h"
#include "document/cFile.h"
#include "document/cSafeFileWriter.h"
#include "settings/LString.h"

#include <QFileInfo>

#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixtures;

namespace {

// Written as a row time and as a channel value; RecordAreaKeepsOnlyValuesOfRows expects both to
// load as 0.0, and AFileReadAheadOpensAsTheFileItself stores it in every channel 1 value.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Resets an injected write failure when a test ends.
struct FaultGuard {
    // The Write cases below pass a byte count in `after`, up to one less than the full file size,
    // so a fault can land in the header, among the rows or on the final byte.
    FaultGuard(cSafeFileWriter::Fault fault, std::int64_t after = 0) {
        cSafeFileWriter::InjectFault(fault, after);
    }
    // Resetting in the destructor means a fault armed in one loop pass never reaches the next
    // Save, and it is also cleared when a failed ASSERT leaves the test early.
    ~FaultGuard() { cSafeFileWriter::InjectFault(cSafeFileWriter::Fault::None); }
};

} // namespace

using ZlvFile = DocumentTest;

TEST_F(ZlvFile, MagicMustMatchIncludingItsZeroByte) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool opens;
    };
    QByteArray badTerminator = V6Header();
    // Byte 7 is the zero that ends the eight-byte magic; replacing it must make the file fail to
    // open.
    badTerminator[7] = 'x';
    QByteArray wrongLetter = V6Header();
    wrongLetter[0] = 'v';
    // A zero-filled header of exactly V5HeaderSize with the version 5 magic at offset 0 and no
    // records; the cases below expect it to open, while one byte less does not.
    QByteArray v5 = QByteArray(V5HeaderSize, '\0');
    PutBytes(v5, 0, QByteArray("Rizodu5", 8));
    // "seven bytes" lacks the terminating zero, and "magic only" has the full magic but no header
    // after it, so both fail; a complete header of either version opens even with no rows.
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"seven bytes", QByteArray("Voduzo6", 7), false},
        {"magic only", QByteArray("Voduzo6", 8), false},
        {"header one byte short", V6Header().left(V6HeaderSize - 1), false},
        {"non-zero eighth byte", badTerminator, false},
        {"wrong letter", wrongLetter, false},
        {"version 5 magic with version 5 header", v5, true},
        {"version 5 magic, short header", v5.left(V5HeaderSize - 1), false},
        {"version 6 header", V6Header(), true},
    };
    // Each case overwrites the same file and opens it with a new cFile, so no state carries over
    // from the previous case.
    for (const Case& c : cases) {
        WriteFile(Path("case.zlv"), c.bytes);
        cFile file;
        EXPECT_EQ(file.Open(Path("case.zlv")), c.opens) << c.name;
    }
    // An empty path and a path that does not exist must both make Open return false.
    cFile file;
    EXPECT_FALSE(file.Open(QString()));
    EXPECT_FALSE(file.Open(Path("missing.zlv")));
}

// A failed open must not rename the document: a later Save would otherwise
// write the old data over the file the user just failed to open.
TEST_F(ZlvFile, FailedOpenKeepsNameDataAndSavedFlag) {
    cFile file;
    file.SetTime(0, 10.0);
    file.SetValue(0, 0, 1.5);
    file.SetRowCount(1);
    ASSERT_TRUE(file.SaveAs(Path("mine")));
    // This edit leaves the document unsaved, so the checks below also prove that a failed Open
    // does not set Saved back to true.
    file.SetValue(0, 0, 2.5);
    WriteFile(Path("other.zlv"), QByteArray("garbage that is no data file"));
    EXPECT_FALSE(file.Open(Path("other.zlv")));
    EXPECT_EQ(file.FileName, Path("mine.zlv"));
    EXPECT_FALSE(file.Saved);
    EXPECT_EQ(file.GetValue(0, 0), 2.5);
    EXPECT_EQ(file.GetRowCount(), 1);
}

// A file that cannot be loaded says what is wrong with it; one cut short
// inside its rows loads the complete rows before the cut and says where.
TEST_F(ZlvFile, DamagedFilesSayWhatIsWrong) {
    using Kind = cFileError::Kind;
    // Each record is 12 bytes: one kind-1 time record and two kind-2 channel records make a
    // 36-byte row. Row r holds r in channel 0 and -r in channel 1, so GetValue(1, 1) is -1.0 in
    // any file that keeps row 1.
    QByteArray rows; // three rows of channels 0 and 1: 36 bytes a row
    for (int row = 0; row < 3; ++row)
        rows += Record(1, 0, 36000.0 + row) + Record(2, 0, row) + Record(2, 1, -row);
    QByteArray version7 = V6Header();
    // Byte 6 is the version digit inside the magic, so this gives a well-formed header that names
    // version 7.
    version7[6] = '7';
    const QString cutInRow3 =
        QStringLiteral("The file ends inside row 3 — the rows before it were read.");
    struct Case {
        const char* name;
        QByteArray bytes;
        Kind kind;
        int rowsLoaded; // -1: not opened
        QString text;
    };
    // 2*36+30 stops 6 bytes into the third record of row 3, 2*36+24 stops after its second record,
    // and 2*36 stops right after row 2. With V6Header(3) announcing three rows, all three open
    // with rows 1 and 2 and report row 3.
    const Case cases[] = {
        {"empty", QByteArray(), Kind::HeaderCutShort, -1,
         QStringLiteral("The file ends inside its header; it is incomplete.")},
        {"text", QByteArray("Cellar temperatures, May\n"), Kind::NotDataFile, -1,
         QStringLiteral("This is not a Revode data file.")},
        {"version 7", version7, Kind::UnsupportedVersion, -1,
         QStringLiteral("Version 7 is not supported.")},
        {"header cut", V6Header(3).left(V6HeaderSize - 1), Kind::HeaderCutShort, -1,
         QStringLiteral("The file ends inside its header; it is incomplete.")},
        {"cut inside a record of row 3", V6Header(3) + rows.left(2 * 36 + 30), Kind::RowsCutShort,
         2, cutInRow3},
        {"cut between the records of row 3", V6Header(3) + rows.left(2 * 36 + 24),
         Kind::RowsCutShort, 2, cutInRow3},
        {"cut after row 2", V6Header(3) + rows.left(2 * 36), Kind::RowsCutShort, 2, cutInRow3},
        {"whole", V6Header(3) + rows, Kind::None, 3, QString()},
    };
    for (const Case& c : cases) {
        WriteFile(Path("case.zlv"), c.bytes);
        cFile file;
        // A file cut inside its rows still opens, so Open's result is true exactly for the cases
        // that give a row count.
        EXPECT_EQ(file.Open(Path("case.zlv")), c.rowsLoaded >= 0) << c.name;
        EXPECT_EQ(file.LastError().kind, c.kind) << c.name;
        EXPECT_EQ(FileErrorText(file.LastError(), LString::English), c.text) << c.name;
        if (c.rowsLoaded >= 0) {
            EXPECT_EQ(file.GetRowCount(), c.rowsLoaded) << c.name;
            EXPECT_EQ(file.GetValue(1, 1), -1.0) << c.name;
        } else {
            // For a file that fails to open, the error records the path that was tried.
            EXPECT_EQ(file.LastError().path, Path("case.zlv")) << c.name;
        }
    }
    cFile file;
    EXPECT_FALSE(file.Open(Path("missing.zlv")));
    // For a missing file the reason follows a colon; the same error also renders in German through
    // FileErrorText.
    EXPECT_EQ(FileErrorText(file.LastError(), LString::English),
              QStringLiteral("The file cannot be read: the file does not exist."));
    EXPECT_EQ(FileErrorText(file.LastError(), LString::German),
              QStringLiteral("Die Datei kann nicht gelesen werden: die Datei existiert nicht."));
}

TEST_F(ZlvFile, Version5IsConvertedAndSavedAsVersion6) {
    QByteArray b(V5HeaderSize, '\0');
    PutBytes(b, 0, QByteArray("Rizodu5", 8));
    // The checks below map the fields in order to ItemKind, Source, Colour, Visible, Digits and
    // Axis, with the title last.
    PutV5Item(b, 0, {2, 3, 0x0000FF, 1, 2, 1, 0, QByteArray("Temp")});
    // Item 287 is the last of the 288 items. Its three raw title bytes must load as the characters
    // checked below and be written back unchanged.
    PutV5Item(b, 287, {3, 7, 0x00FF00, 0, 4, 3, 0, QByteArray("\xE4u\x80", 3)});
    // Axis i gets minimum -10*i, maximum 50+i, i digits and name "Axis" plus the i-th letter; for
    // example, axis 2 has minimum -20 and axis 3 has maximum 53 and name "AxisD".
    for (int axis = 0; axis < 4; ++axis) {
        PutF64(b, V5AxisMinAt + 8 * axis, -10.0 * axis);
        PutF64(b, V5AxisMaxAt + 8 * axis, 50.0 + axis);
        PutI32(b, V5AxisDigitsAt + 4 * axis, axis);
        PutBytes(b, V5AxisNamesAt + 32 * axis, QByteArray("Axis") + char('A' + axis));
    }
    b[V5ColoredAt] = 0;
    PutI32(b, V5ViewStartAt, 1);
    PutI32(b, V5ViewEndAt, 2);
    // The header claims 99 rows, but only two rows follow, and GetRowCount below is 2.
    PutI32(b, V5RowCountAt, 99);
    b += Record(1, 0, 36000.5) + Record(2, 3, 21.25) + Record(1, 0, 36000.75) + Record(2, 3, 22.5);
    WriteFile(Path("old.zlv"), b);

    cFile file;
    ASSERT_TRUE(file.Open(Path("old.zlv")));
    EXPECT_EQ(file.LoadedVersion(), 5);
    const ItemDesc& first = file.GetItem(0);
    EXPECT_EQ(first.ItemKind, 2);
    EXPECT_EQ(first.Source, 3);
    EXPECT_EQ(first.Colour, 0x0000FFu);
    EXPECT_EQ(first.Visible, 1);
    EXPECT_EQ(first.Digits, 2);
    EXPECT_EQ(first.Axis, 1);
    EXPECT_EQ(first.Title, QStringLiteral("Temp"));
    EXPECT_EQ(file.GetItem(287).Title, QString::fromUtf8("\u00E4u\u20AC"));
    // Every one of the 288 items loads with width 112, the same width that
    // OutOfRangeWidthsAreRepaired expects for repaired values.
    for (int i = 0; i < 288; ++i)
        ASSERT_EQ(file.GetItem(i).Width, 112) << i;
    EXPECT_EQ(file.GetAxisMin(2), -20.0);
    EXPECT_EQ(file.GetAxisMax(3), 53.0);
    EXPECT_EQ(file.GetAxisDigits(1), 1);
    EXPECT_EQ(file.GetAxisName(3), QStringLiteral("AxisD"));
    EXPECT_FALSE(file.GetColoredTable());
    EXPECT_EQ(file.GetViewStart(), 1);
    EXPECT_EQ(file.GetViewEnd(), 2);
    EXPECT_EQ(file.GetRowCount(), 2);
    EXPECT_EQ(file.GetValue(3, 0), 21.25);
    EXPECT_TRUE(file.GetDescription().isEmpty());
    EXPECT_TRUE(file.GetComment().isEmpty());

    ASSERT_TRUE(file.SaveAs(Path("new.zlv")));
    const QByteArray saved = ReadFile(Path("new.zlv"));
    // The header plus four 12-byte records: two time records and two channel 3 records. No other
    // channel has data, so no other channel writes records.
    ASSERT_EQ(saved.size(), V6HeaderSize + 4 * 12); // 2 rows with channel 3
    EXPECT_EQ(saved.left(8), QByteArray("Voduzo6", 8));
    // The first record after the header begins with its 16-bit kind, 1 for a row time.
    EXPECT_EQ(GetI16(saved, V6HeaderSize), 1);
    // The title sits 28 bytes into its item. The same three bytes are written back, followed by a
    // zero.
    EXPECT_EQ(saved.mid(V6ItemsAt + 287 * V6ItemSize + 28, 4), QByteArray("\xE4u\x80\0", 4));
}

TEST_F(ZlvFile, OutOfRangeWidthsAreRepaired) {
    // Widths from 1 to 512 are kept, while 0, negative values and anything above 512 load as 112.
    const std::pair<int, int> widths[] = {{0, 112},   {-5, 112}, {600, 112}, {513, 112},
                                          {512, 512}, {1, 1},    {200, 200}};
    QByteArray b = V6Header();
    for (int i = 0; i < int(std::size(widths)); ++i)
        PutV6Item(b, i, {2, i, 0, 1, 1, 0, widths[i].first, "w"});
    WriteFile(Path("w.zlv"), b);
    cFile file;
    ASSERT_TRUE(file.Open(Path("w.zlv")));
    for (int i = 0; i < int(std::size(widths)); ++i)
        EXPECT_EQ(file.GetItem(i).Width, widths[i].second) << widths[i].first;
}

TEST_F(ZlvFile, RecordAreaKeepsOnlyValuesOfRows) {
    // Trace: the 99.0 before the first row is dropped. Row 0 gets time 36000 and channel 0 = 1.0.
    // Channels 64 and -1 and the kind 3 record are skipped. Row 1 gets time 0.0 from NaN and
    // channel 1 = 5.0. Row 2 gets time 36000.5 and channel 0 = 6.0. The 7-byte remainder is not a
    // row, which leaves three rows.
    QByteArray b = V6Header(10); // the header's row count is not used
    b += Record(2, 0, 99.0);     // before the first row
    b += Record(1, 0, 36000.0);
    b += Record(2, 0, 1.0);
    b += Record(2, 64, 2.0);
    b += Record(2, -1, 3.0);
    b += Record(3, 1, 4.0);
    b += Record(1, 0, NaN);
    b += Record(2, 63, NaN);
    b += Record(2, 1, 5.0);
    // The channel number in a row record is not stored as a value, so channel 7 stays empty
    // (Count(7) is 0).
    b += Record(1, 7, 36000.5); // the channel of a row record is ignored
    b += Record(2, 0, 6.0);
    b += Record(1, 0, 36001.0).left(7); // cut in the middle
    WriteFile(Path("r.zlv"), b);

    cFile file;
    ASSERT_TRUE(file.Open(Path("r.zlv")));
    EXPECT_EQ(file.GetRowCount(), 3);
    EXPECT_EQ(file.GetTime(0), 36000.0);
    EXPECT_EQ(file.GetTime(1), 0.0); // NaN time loads as 0.0
    EXPECT_EQ(file.GetTime(2), 36000.5);
    EXPECT_EQ(file.GetValue(0, 0), 1.0);
    EXPECT_EQ(file.GetValue(0, 2), 6.0);
    EXPECT_EQ(file.GetValue(1, 0), 0.0); // kind 3 skipped
    EXPECT_EQ(file.GetValue(1, 1), 5.0);
    // Channel 63 has a value only in row 1, yet its count is 2: row 0 is filled as well. The
    // stored NaN reads as 0.0, so its maximum is a number.
    EXPECT_EQ(file.GetDatas().Count(63), 2);
    EXPECT_EQ(file.GetValue(63, 1), 0.0);
    EXPECT_FALSE(std::isnan(file.GetChannelMax(63)));
    EXPECT_EQ(file.GetChannelMax(0), 6.0); // ranges computed on load
    EXPECT_EQ(file.GetDatas().Count(7), 0);
}

TEST_F(ZlvFile, SaveAsAddsTheExtensionOnlyWhenAbsent) {
    struct Case {
        const char* given;
        const char* written;
    };
    // "a.zlv.bak" is kept as given although it does not end in .zlv, while "b.ZLV" still gets .zlv
    // appended, so the upper-case extension does not count.
    const Case cases[] = {{"run1", "run1.zlv"},
                          {"a.zlv.bak", "a.zlv.bak"},
                          {"b.ZLV", "b.ZLV.zlv"},
                          {"c.zlv", "c.zlv"}};
    for (const Case& c : cases) {
        cFile file;
        ASSERT_TRUE(file.SaveAs(Path(c.given))) << c.given;
        EXPECT_EQ(file.FileName, Path(c.written));
        EXPECT_TRUE(QFileInfo::exists(Path(c.written))) << c.written;
    }
    cFile file;
    EXPECT_FALSE(file.SaveAs(QString()));
    // A new document has no file name, so Save fails until a SaveAs succeeds.
    EXPECT_FALSE(file.Save()); // no name yet
}

TEST_F(ZlvFile, TwoRowsOfChannels0And5AreSixRecords) {
    cFile file;
    file.SetTime(0, 36000.25);
    file.SetTime(1, 36000.5);
    file.SetValue(0, 0, 1.0);
    file.SetValue(5, 0, 2.0);
    // Channel 5 has a value only in row 0; row 1 still writes a record for it, with 0.0. Channels
    // 1 to 4 write nothing.
    file.SetValue(0, 1, 3.0); // channel 5 is shorter: row 1 writes 0.0
    file.SetRowCount(2);
    ASSERT_TRUE(file.SaveAs(Path("two.zlv")));
    EXPECT_TRUE(file.Saved);
    const QByteArray saved = ReadFile(Path("two.zlv"));
    QByteArray expected = Record(1, 0, 36000.25) + Record(2, 0, 1.0) + Record(2, 5, 2.0) +
                          Record(1, 0, 36000.5) + Record(2, 0, 3.0) + Record(2, 5, 0.0);
    ASSERT_EQ(saved.size(), V6HeaderSize + 6 * 12);
    EXPECT_EQ(saved.mid(V6HeaderSize), expected);
    // The header's row count holds the two rows written.
    EXPECT_EQ(GetI16(saved, V6RowCountAt), 2);
}

TEST_F(ZlvFile, HeaderAndTextsRoundTrip) {
    cFile file;
    // The arguments map to the checks below: slot 3, kind, source 9, colour, digits 4, not
    // visible, axis 2, title and width 77.
    file.SetItem(3, ItemFormula, 9, 0x123456, 4, false, 2, QString::fromUtf8("Größe €"), 77);
    file.SetDescription(QString::fromUtf8("Kühlhaus"));
    file.SetComment(QStringLiteral("line 1\r\nline 2"));
    file.SetAxisName(1, QStringLiteral("%rH"));
    file.SetAxisMin(1, -12.5);
    file.SetColoredTable(false);
    file.SetViewStart(3);
    file.SetViewEnd(7);
    ASSERT_TRUE(file.SaveAs(Path("h.zlv")));
    const QByteArray bytes = ReadFile(Path("h.zlv"));
    // The title is stored one byte per character with a closing zero, so "Größe €" takes 8 bytes
    // plus the terminator.
    EXPECT_EQ(bytes.mid(V6ItemsAt + 3 * V6ItemSize + 28, 9), QByteArray("Gr\xF6\xDF"
                                                                        "e \x80\0",
                                                                        9));
    EXPECT_EQ(bytes.mid(V6DescriptionAt, 9), QByteArray("K\xFChlhaus\0", 9));

    cFile loaded;
    ASSERT_TRUE(loaded.Open(Path("h.zlv")));
    const ItemDesc& item = loaded.GetItem(3);
    EXPECT_EQ(item.ItemKind, ItemFormula);
    EXPECT_EQ(item.Source, 9);
    EXPECT_EQ(item.Colour, 0x123456u);
    EXPECT_EQ(item.Digits, 4);
    EXPECT_EQ(item.Visible, 0);
    EXPECT_EQ(item.Axis, 2);
    EXPECT_EQ(item.Width, 77);
    EXPECT_EQ(item.Title, QString::fromUtf8("Größe €"));
    EXPECT_EQ(loaded.GetDescription(), QString::fromUtf8("Kühlhaus"));
    EXPECT_EQ(loaded.GetComment(), QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(loaded.GetAxisName(1), QStringLiteral("%rH"));
    EXPECT_EQ(loaded.GetAxisMin(1), -12.5);
    EXPECT_FALSE(loaded.GetColoredTable());
    EXPECT_EQ(loaded.GetViewStart(), 3);
    EXPECT_EQ(loaded.GetViewEnd(), 7);
}

TEST_F(ZlvFile, TemplateGivesAnUnnamedUnsavedDocument) {
    cFile source;
    source.SetAxisName(0, QStringLiteral("T"));
    ASSERT_TRUE(source.SaveAs(Path("standard")));

    cFile file;
    // OpenTemplate loads the content but leaves the name empty and the document unsaved, so a
    // later Save cannot overwrite the template.
    ASSERT_TRUE(file.OpenTemplate(Path("standard.zlv")));
    EXPECT_TRUE(file.FileName.isEmpty());
    EXPECT_FALSE(file.Saved);
    EXPECT_EQ(file.GetAxisName(0), QStringLiteral("T"));

    ASSERT_TRUE(file.Open(Path("standard.zlv")));
    EXPECT_EQ(file.FileName, Path("standard.zlv"));
    EXPECT_TRUE(file.Saved);
    // The file is opened at the path as given; the name gets ".zlv".
    ASSERT_TRUE(QFile::copy(Path("standard.zlv"), Path("plain")));
    ASSERT_TRUE(file.Open(Path("plain")));
    EXPECT_EQ(file.FileName, Path("plain.zlv"));
}

TEST_F(ZlvFile, RowsAcrossReadBlocksLoadExactly) {
    // More than one read block, once in the shape this program writes and
    // once with a header row count that does not match.
    constexpr int rows = 70000;
    cFile file;
    for (int row = 0; row < rows; ++row) {
        // Both values are compared with EXPECT_EQ, so they must survive the save and load exactly;
        // row*0.5 and -row are exact in a double.
        file.SetTime(row, 36000.0 + row / 86400.0);
        file.SetValue(2, row, row * 0.5);
        file.SetValue(9, row, -row);
    }
    file.SetRowCount(rows);
    ASSERT_TRUE(file.SaveAs(Path("big.zlv")));
    QByteArray bytes = ReadFile(Path("big.zlv"));
    // hint.zlv differs only in its header row count of 5. Loading must still read all 70000 rows
    // from the records.
    PutI32(bytes, V6RowCountAt, 5);
    WriteFile(Path("hint.zlv"), bytes);
    for (const char* name : {"big.zlv", "hint.zlv"}) {
        cFile loaded;
        ASSERT_TRUE(loaded.Open(Path(name)));
        EXPECT_EQ(loaded.GetRowCount(), rows);
        EXPECT_EQ(loaded.GetDatas().Count(9), rows);
        // Rows at both ends and a pair of neighbours in the middle are compared exactly in both
        // files.
        for (int row : {0, 1, 66559, 66560, rows - 1}) {
            EXPECT_EQ(loaded.GetTime(row), 36000.0 + row / 86400.0) << name << row;
            EXPECT_EQ(loaded.GetValue(2, row), row * 0.5) << name << row;
            EXPECT_EQ(loaded.GetValue(9, row), -row) << name << row;
        }
    }
}

TEST_F(ZlvFile, FailedSaveLeavesThePreviousFileUntouched) {
    cFile file;
    file.SetTime(0, 36000.0);
    file.SetValue(0, 0, 1.0);
    file.SetRowCount(1);
    ASSERT_TRUE(file.SaveAs(Path("keep.zlv")));
    const QByteArray before = ReadFile(Path("keep.zlv"));
    // Each row has a time record and a channel 0 record, 24 bytes in all, so the full file is
    // V6HeaderSize + 200000*24 bytes.
    for (int row = 1; row < 200000; ++row) {
        file.SetTime(row, 36000.0 + row);
        file.SetValue(0, row, row);
    }
    file.SetRowCount(200000);
    ASSERT_FALSE(file.Saved);

    struct Case {
        const char* name;
        cSafeFileWriter::Fault fault;
        std::int64_t after;
    };
    const Case cases[] = {
        {"create", cSafeFileWriter::Fault::Create, 0},
        {"header write", cSafeFileWriter::Fault::Write, 0},
        {"row write", cSafeFileWriter::Fault::Write, 2 * 1024 * 1024},
        {"last write", cSafeFileWriter::Fault::Write, V6HeaderSize + 200000 * 24 - 1},
        {"sync", cSafeFileWriter::Fault::Sync, 0},
        {"rename", cSafeFileWriter::Fault::Rename, 0},
    };
    for (const Case& c : cases) {
        FaultGuard guard(c.fault, c.after);
        EXPECT_FALSE(file.Save()) << c.name;
        EXPECT_FALSE(file.Saved) << c.name;
        EXPECT_EQ(ReadFile(Path("keep.zlv")), before) << c.name;
        // Apart from defaults.ini, only keep.zlv is in the folder after each failure, so a failed
        // Save leaves no other file behind.
        EXPECT_EQ(Entries(), QStringList({"defaults.ini", "keep.zlv"})) << c.name;
    }
    // The guard has cleared the last fault, so this Save succeeds and writes the full size.
    ASSERT_TRUE(file.Save());
    EXPECT_TRUE(file.Saved);
    EXPECT_EQ(ReadFile(Path("keep.zlv")).size(), V6HeaderSize + 200000 * 24);
}

TEST_F(ZlvFile, SaveIntoAMissingOrReadOnlyFolderFails) {
    cFile file;
    EXPECT_FALSE(file.SaveAs(Path("no/such/folder/x.zlv")));
    // The untouched new document was saved to begin with, and a failed SaveAs does not change
    // that. The missing folders are not created either.
    EXPECT_TRUE(file.Saved); // unchanged from the new document
    EXPECT_FALSE(QFileInfo::exists(Path("no")));

    // Folder permissions do not restrict root, so the read-only part of the test is skipped for
    // root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not stop root";
    const QString folder = Path("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(file.SaveAs(folder + "/x.zlv"));
    const QByteArray before = ReadFile(folder + "/x.zlv");
    // The folder loses its write permission, so the Save below must fail and leave the earlier
    // file as it was.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    file.SetDescription("changed");
    EXPECT_FALSE(file.Save());
    EXPECT_FALSE(file.Saved);
    // Write permission is restored before the file is read for the final check.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadFile(folder + "/x.zlv"), before);
}

// A failed Save As keeps the name of the file last written, so a later
// Save cannot go to a file that was never written, and says why it failed.
TEST_F(ZlvFile, FailedSaveAsKeepsTheNameAndSaysWhy) {
    using Reason = cFileError::Reason;
    cFile file;
    ASSERT_TRUE(file.SaveAs(Path("mine")));
    file.SetDescription("changed");
    struct Case {
        const char* name;
        cSafeFileWriter::Fault fault;
        QString target;
        Reason reason;
        QString text;
    };
    const Case cases[] = {
        {"missing folder", cSafeFileWriter::Fault::None, Path("gone/copy"), Reason::FolderMissing,
         "The file cannot be written: the folder does not exist.\nThe data are not saved."},
        {"refused", cSafeFileWriter::Fault::Create, Path("copy"), Reason::Permission,
         "The file cannot be written: permission denied.\nThe data are not saved."},
        {"disk full", cSafeFileWriter::Fault::Write, Path("copy"), Reason::DiskFull,
         "The file cannot be written: the disk is full.\nThe data are not saved."},
    };
    for (const Case& c : cases) {
        // With Fault::None the missing folder alone causes the failure. For Create and Write, 1000
        // is passed as the `after` value.
        FaultGuard guard(c.fault, 1000);
        EXPECT_FALSE(file.SaveAs(c.target)) << c.name;
        EXPECT_EQ(file.FileName, Path("mine.zlv")) << c.name;
        EXPECT_FALSE(file.Saved) << c.name;
        EXPECT_EQ(file.LastError().kind, cFileError::Kind::CannotWrite) << c.name;
        // The error carries the path with ".zlv" added, which is the file that was attempted and
        // not the document's name.
        EXPECT_EQ(file.LastError().path, c.target + ".zlv") << c.name;
        EXPECT_EQ(file.LastError().reason, c.reason) << c.name;
        EXPECT_EQ(FileErrorText(file.LastError(), LString::English), c.text) << c.name;
    }
    // None of the failed attempts left a copy.zlv or any other file in the folder.
    EXPECT_EQ(Entries(), QStringList({"defaults.ini", "mine.zlv"}));
    ASSERT_TRUE(file.SaveAs(Path("copy")));
    // A successful SaveAs resets the last error to Kind::None.
    EXPECT_EQ(file.LastError().kind, cFileError::Kind::None);
}

TEST_F(ZlvFile, SavedFileKeepsThePermissionsOfThePreviousOne) {
    cFile file;
    ASSERT_TRUE(file.SaveAs(Path("p.zlv")));
    const QByteArray path = QFile::encodeName(Path("p.zlv"));
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    ASSERT_TRUE(file.Save());
    struct stat info;
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    // Masking with 07777 keeps only the permission bits (including setuid, setgid and sticky) and
    // drops the file type bits. Save must reproduce 0640 rather than create the file with default
    // permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ZlvFile, SavingThroughALinkReplacesTheFileItPointsTo) {
    cFile file;
    ASSERT_TRUE(file.SaveAs(Path("real.zlv")));
    ASSERT_TRUE(QFile::link(Path("real.zlv"), Path("link.zlv")));
    ASSERT_TRUE(file.Open(Path("link.zlv")));
    file.SetDescription("through the link");
    ASSERT_TRUE(file.Save());
    // The link is still a link after the Save, and the new content is found in real.zlv.
    EXPECT_TRUE(QFileInfo(Path("link.zlv")).isSymLink());
    cFile loaded;
    ASSERT_TRUE(loaded.Open(Path("real.zlv")));
    EXPECT_EQ(loaded.GetDescription(), QStringLiteral("through the link"));
}

// The file the command line names is read while the program starts; the
// document that takes that reading equals one that opened the file itself,
// also for a file cut short and for one that is no data file. Another path
// opens the usual way.
TEST_F(ZlvFile, AFileReadAheadOpensAsTheFileItself) {
    QByteArray rows;
    // Channel 1 holds NaN in every row, so the channel minimum and maximum compared below must
    // come out the same with both ways of loading.
    for (int row = 0; row < 3; ++row)
        rows += Record(1, 0, 36000.0 + row) + Record(2, 0, row - 1.5) + Record(2, 1, NaN);
    WriteFile(Path("whole.zlv"), V6Header(3) + rows);
    // Cut 6 bytes into the third record of row 3, the same cut as in DamagedFilesSayWhatIsWrong.
    WriteFile(Path("cut.zlv"), V6Header(3) + rows.left(2 * 36 + 30));
    WriteFile(Path("text.zlv"), QByteArray("Cellar temperatures, May\n"));
    for (const char* name : {"whole.zlv", "cut.zlv", "text.zlv", "missing.zlv"}) {
        cFile direct;
        // The direct open runs before Start, so it reads the file itself and not a reading meant
        // for `ahead`.
        const bool opened = direct.Open(Path(name));
        // Start reads the file ahead, and the next Open of the same path takes that reading. A
        // missing file and a text file go through the same path.
        filepreload::Start(Path(name));
        cFile ahead;
        EXPECT_EQ(ahead.Open(Path(name)), opened) << name;
        EXPECT_EQ(ahead.LastError().kind, direct.LastError().kind) << name;
        EXPECT_EQ(ahead.GetRowCount(), direct.GetRowCount()) << name;
        EXPECT_EQ(ahead.FileName, direct.FileName) << name;
        for (int channel : {0, 1, 2}) {
            EXPECT_EQ(ahead.GetChannelMin(channel), direct.GetChannelMin(channel)) << name;
            EXPECT_EQ(ahead.GetChannelMax(channel), direct.GetChannelMax(channel)) << name;
        }
        // Open has taken the reading, so a second Take for the path finds nothing.
        EXPECT_EQ(filepreload::Take(Path(name)), nullptr) << "taken once";
    }
    filepreload::Start(Path("whole.zlv"));
    // A reading started for one path is not handed to another. Discard then drops the unused
    // whole.zlv reading.
    EXPECT_EQ(filepreload::Take(Path("cut.zlv")), nullptr) << "another path";
    filepreload::Discard();
}
