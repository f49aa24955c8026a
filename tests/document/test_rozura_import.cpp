/*
 * Tests the import of rozura .mrt recordings into a cFile. Header fields become axis names, axis
 * limits, the view and the table colouring. Column descriptors become items with remapped channel
 * numbers, and time and value records become rows. The converted document is then written next to
 * the source as .zlv. SampleMrt builds a file with the MrtHeader, PutColumn, MrtTime and MrtValue
 * fixtures. The tests check the converted fields, the path and channel-map rules, the refusal of
 * damaged files without writing a target, the error kinds and texts, and that a failed write keeps
 * an existing target intact.
 */
#include "DocumentFixtures.h"

#include "common/base/DayTime.h"
#include "document/RozuraImport.h"
#include "document/cFile.h"
#include "document/cSafeFileWriter.h"
#include "settings/LString.h"

#include <QFileInfo>

using namespace fixtures;

using RozuraImport = DocumentTest;

namespace {

// Imported row times are days counted from this start; the second time record, MrtTime(4), reads
// back as one second after it.
const double Start1999 = double(daytime::DaysFromCivil(1999, 1, 1));

QByteArray SampleMrt() {
    QByteArray b = MrtHeader();
    PutBytes(b, MrtLeftNameAt,
             QByteArray("Temperatur \xB0"
                        "C"));
    PutBytes(b, MrtRightNameAt, QByteArray("Feuchte"));
    PutF32(b, MrtLeftMinAt, -20.5f);
    PutF32(b, MrtLeftMaxAt, 40.0f);
    PutF32(b, MrtRightMinAt, 0.0f);
    PutF32(b, MrtRightMaxAt, 100.0f);
    PutI32(b, MrtViewStartAt, 1);
    PutI32(b, MrtViewEndAt, 2);
    b[MrtColoredAt] = 1;
    // The first field of each column is its type, which decides the item: 2 gives a channel, 3 a
    // formula and 0 an empty item, while types 1 and 7 take no item.
    PutColumn(b, 0, {2, 90, 3, "Innen", 0x0000FF, 1, 1, 2});
    PutColumn(b, 1, {1, 90, 0, "skipped", 0, 1, 1, 1}); // not taken over
    PutColumn(b, 2, {3, 100, 4, "Taupunkt", 0x00FF00, 2, 0, 3});
    // The 40-character name checks the cut to 31 characters, and source 12 lies past the channel
    // map.
    PutColumn(b, 3, {2, 80, 12, QByteArray(40, 'x'), 0, 1, 1, 1});
    PutColumn(b, 4, {2, 80, -3, "negative", 0, 1, 1, 1});
    PutColumn(b, 5, {0, 70, 0, "", 0, 1, 0, 0});
    PutColumn(b, 6, {7, 70, 0, "type 7", 0, 1, 0, 0}); // not taken over
    b += MrtTime(0);
    b += MrtValue(2, 21.5f);
    b += MrtValue(1, 50.0f);
    // Value records carry a type as well: type 9 is dropped, and type 8 is stored unchanged as
    // channel 8.
    b += MrtValue(9, 1.0f); // ignored
    b += MrtTime(4);
    b += MrtValue(2, 22.0f);
    b += MrtValue(8, 3.0f);
    b += MrtTime(8).left(3); // cut record: ignored
    return b;
}

} // namespace

TEST_F(RozuraImport, ConvertsHeaderColumnsAndRecords) {
    WriteFile(Path("run.mrt"), SampleMrt());
    cFile file;
    // The import converts and saves in one step, so FileName switches to the .zlv target and the
    // document counts as saved.
    ASSERT_TRUE(file.ImportRozura(Path("run.mrt")));
    EXPECT_EQ(file.FileName, Path("run.zlv"));
    EXPECT_TRUE(file.Saved);
    EXPECT_EQ(file.GetRowCount(), 2);

    // The left axis name goes to axis 0 and the right one to axis 3. Axes 1 and 2 get an empty
    // name and a limit of 0, not the Y defaults of a new document.
    EXPECT_EQ(file.GetAxisName(0), QString::fromUtf8("Temperatur °C"));
    EXPECT_EQ(file.GetAxisName(3), QStringLiteral("Feuchte"));
    EXPECT_EQ(file.GetAxisName(1), QString());
    EXPECT_EQ(file.GetAxisMin(0), -20.5);
    EXPECT_EQ(file.GetAxisMax(3), 100.0);
    EXPECT_EQ(file.GetAxisMax(1), 0.0);
    for (int axis = 0; axis < 4; ++axis)
        EXPECT_EQ(file.GetAxisDigits(axis), 2);
    EXPECT_EQ(file.GetViewStart(), 1);
    EXPECT_EQ(file.GetViewEnd(), 2);
    EXPECT_TRUE(file.GetColoredTable());

    // Types 2, 1, 3, 2, 2, 0, 7: the type 1 and type 7 columns take no item.
    const ItemDesc& channel = file.GetItem(0);
    EXPECT_EQ(channel.ItemKind, ItemChannel);
    EXPECT_EQ(channel.Source, 1); // sibling channel 3 is channel 1
    EXPECT_EQ(channel.Title, QStringLiteral("Innen"));
    EXPECT_EQ(channel.Colour, 0x0000FFu);
    EXPECT_EQ(channel.Axis, 0);
    EXPECT_EQ(channel.Visible, 1);
    EXPECT_EQ(channel.Digits, 2);
    EXPECT_EQ(channel.Width, 90);
    const ItemDesc& formula = file.GetItem(1);
    EXPECT_EQ(formula.ItemKind, ItemFormula);
    EXPECT_EQ(formula.Source, 4); // formula numbers are not mapped
    EXPECT_EQ(formula.Axis, 3);   // any axis byte but 1 is the right axis
    EXPECT_EQ(formula.Width, 100);
    EXPECT_EQ(file.GetItem(2).Source, 12); // 9 and above unchanged
    EXPECT_EQ(file.GetItem(2).Title, QString(31, QLatin1Char('x')));
    EXPECT_EQ(file.GetItem(3).ItemKind, ItemEmpty); // negative channel
    // A type 0 column gives an empty item but still passes on its width, 70.
    EXPECT_EQ(file.GetItem(4).ItemKind, ItemEmpty);
    EXPECT_EQ(file.GetItem(4).Width, 70);
    // Slots after the five items taken over keep the defaults of an empty slot: 2 digits and width
    // 112.
    for (int i = 5; i < 288; ++i) {
        ASSERT_EQ(file.GetItem(i).ItemKind, ItemEmpty) << i;
        ASSERT_EQ(file.GetItem(i).Digits, 2) << i;
        ASSERT_EQ(file.GetItem(i).Width, 112) << i;
    }

    EXPECT_EQ(file.GetTime(0), Start1999);
    EXPECT_EQ(file.GetTime(1), Start1999 + 1.0 / 86400);
    EXPECT_EQ(file.GetValue(0, 0), 21.5); // type 2 is channel 0
    EXPECT_EQ(file.GetValue(4, 0), 50.0); // type 1 is channel 4
    EXPECT_EQ(file.GetValue(0, 1), 22.0);
    EXPECT_EQ(file.GetValue(8, 1), 3.0); // type 8 taken over unchanged

    // The records as written: the row record carries the map entry of 0.
    const QByteArray zlv = ReadFile(Path("run.zlv"));
    // Each of the two rows writes one time record and two value records of 12 bytes; the type 9
    // value and the cut record write nothing.
    ASSERT_EQ(zlv.size(), V6HeaderSize + 6 * 12);
    EXPECT_EQ(zlv.mid(V6HeaderSize, 24), Record(1, 5, Start1999) + Record(2, 0, 21.5));
    EXPECT_EQ(GetI16(zlv, V6RowCountAt), 2);
}

TEST_F(RozuraImport, PathRulesAndChannelMap) {
    // SourcePath appends .mrt to a bare name. TargetPath drops everything from the first dot of
    // the file name on, so a.mrt.old becomes a.zlv.
    EXPECT_EQ(rozura::SourcePath("/m/run"), QStringLiteral("/m/run.mrt"));
    EXPECT_EQ(rozura::TargetPath("/m/run.mrt"), QStringLiteral("/m/run.zlv"));
    EXPECT_EQ(rozura::TargetPath("/m/a.mrt.old"), QStringLiteral("/m/a.zlv"));
    // MapChannel reorders the first eight rozura channels and passes 8 and 12 through unchanged;
    // column source 3 therefore becomes channel 1.
    const int map[] = {5, 4, 0, 1, 2, 3, 7, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rozura::MapChannel(i), map[i]);
    EXPECT_EQ(rozura::MapChannel(8), 8);
    EXPECT_EQ(rozura::MapChannel(12), 12);

    WriteFile(Path("noext.mrt"), SampleMrt());
    cFile file;
    ASSERT_TRUE(file.ImportRozura(Path("noext"))); // ".mrt" appended
    EXPECT_EQ(file.FileName, Path("noext.zlv"));
}

TEST_F(RozuraImport, RejectsAnyWrongMagicByteWithoutWritingATarget) {
    // Flipping bit 0x20 in each of the first eight bytes in turn must make the import fail before
    // any .zlv is written.
    for (int at = 0; at < 8; ++at) {
        QByteArray b = SampleMrt();
        b[at] = static_cast<char>(b[at] ^ 0x20);
        WriteFile(Path("bad.mrt"), b);
        cFile file;
        EXPECT_FALSE(file.ImportRozura(Path("bad.mrt"))) << at;
        EXPECT_FALSE(QFileInfo::exists(Path("bad.zlv"))) << at;
    }
    WriteFile(Path("short.mrt"), SampleMrt().left(MrtHeaderSize - 1));
    cFile file;
    EXPECT_FALSE(file.ImportRozura(Path("short.mrt")));
    EXPECT_FALSE(file.ImportRozura(Path("missing.mrt")));
    EXPECT_FALSE(file.ImportRozura(QString()));
    // Only the inputs and the settings file remain in the folder: neither a target nor a temporary
    // file is left behind.
    EXPECT_EQ(Entries(), QStringList({"bad.mrt", "defaults.ini", "short.mrt"}));
}

TEST_F(RozuraImport, RefusedAndCutFilesSayWhy) {
    using Kind = cFileError::Kind;
    // Chopping the cut 3-byte third row and the 6-byte last value of row 2, then appending 4 bytes
    // of a value, ends the file inside row 2's second value, so only row 1 loads.
    QByteArray cutInRow2 = SampleMrt(); // row 2 holds two values like row 1
    cutInRow2.chop(3 + 6);              // the cut third row and row 2's last value
    cutInRow2 += MrtValue(2, 22.0f).left(4);
    QByteArray notMrt = SampleMrt();
    notMrt[0] = 'X';
    struct Case {
        const char* name;
        QByteArray bytes;
        Kind kind;
        int rowsLoaded; // -1: not imported
        QString text;
    };
    const Case cases[] = {
        {"not an mrt file", notMrt, Kind::NotImportFile, -1,
         QStringLiteral("This is not a rozura file (.mrt).")},
        {"header cut", SampleMrt().left(MrtHeaderSize - 1), Kind::HeaderCutShort, -1,
         QStringLiteral("The file ends inside its header; it is incomplete.")},
        {"cut inside row 3", SampleMrt(), Kind::RowsCutShort, 2,
         QStringLiteral("The file ends inside row 3 — the rows before it were read.")},
        {"cut inside row 2", cutInRow2, Kind::RowsCutShort, 1,
         QStringLiteral("The file ends inside row 2 — the rows before it were read.")},
    };
    // A file cut inside its rows still imports the rows before the cut and returns true; a refused
    // file returns false.
    for (const Case& c : cases) {
        WriteFile(Path("case.mrt"), c.bytes);
        QFile::remove(Path("case.zlv"));
        cFile file;
        EXPECT_EQ(file.ImportRozura(Path("case.mrt")), c.rowsLoaded >= 0) << c.name;
        EXPECT_EQ(file.LastError().kind, c.kind) << c.name;
        EXPECT_EQ(file.LastError().path, Path("case.mrt")) << c.name;
        EXPECT_EQ(FileErrorText(file.LastError(), LString::English), c.text) << c.name;
        if (c.rowsLoaded >= 0) {
            EXPECT_EQ(file.GetRowCount(), c.rowsLoaded) << c.name;
        }
    }
    cFile file;
    EXPECT_FALSE(file.ImportRozura(Path("missing.mrt")));
    EXPECT_EQ(file.LastError().reason, cFileError::Reason::FileMissing);
}

TEST_F(RozuraImport, FailedWriteLeavesNoPartialTarget) {
    WriteFile(Path("run.mrt"), SampleMrt());
    WriteFile(Path("run.zlv"), QByteArray("previous"));
    cFile file;
    file.FileName = Path("current.zlv");
    {
        // A write fault is armed for the import's write and disarmed right after, so later writes
        // in the fixture succeed.
        cSafeFileWriter::InjectFault(cSafeFileWriter::Fault::Write, V6HeaderSize + 12);
        EXPECT_FALSE(file.ImportRozura(Path("run.mrt")));
        cSafeFileWriter::InjectFault(cSafeFileWriter::Fault::None);
    }
    // The failed import keeps the previous bytes of run.zlv and leaves FileName as it was.
    EXPECT_EQ(ReadFile(Path("run.zlv")), QByteArray("previous"));
    EXPECT_EQ(file.FileName, Path("current.zlv"));
    EXPECT_EQ(Entries(), QStringList({"defaults.ini", "run.mrt", "run.zlv"}));
}
