/*
 * Exercises cIniFile, which holds settings text in memory, is filled by SetText or Load, and is
 * written back with Save or SaveAs. Reads match sections and keys regardless of case, take the
 * first section and the first key of a name, and fall back to the given default. Writes replace
 * the value in place, or add a line after the section's last key, or add a new section at the end,
 * leaving comments, blank lines and line endings as they were. Load detects the encoding and byte
 * order marks, and Save writes the same bytes back when nothing changed; a failed save leaves the
 * old file.
 */
#include "common/cIniFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An unreadable file compares equal to an empty array.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and every byte was written.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Parses text without touching the disk; the cIniFile is returned by value.
cIniFile FromText(const char* text) {
    cIniFile ini;
    ini.SetText(QString::fromUtf8(text));
    return ini;
}

} // namespace

TEST(IniFile, ReadsWithWindowsProfileRules) {
    const cIniFile ini = FromText("; comment=1\n"
                                  "[App]\n"
                                  "  Language = 2  \n"
                                  "Formula=TAUPUNKT(M1,M2)\n"
                                  "Quoted=\"a, b\"\n"
                                  "Hex=0x1F\n"
                                  "Dollar=$10\n"
                                  "Bad=12abc\n"
                                  "Huge=99999999999\n"
                                  "Flag=true\n"
                                  "Empty=\n"
                                  "language=7\n"
                                  "#Hidden=1\n"
                                  "[ Other ]\n"
                                  "Language=9\n"
                                  "[app]\n"
                                  "Second=1\n");
    EXPECT_EQ(ini.ReadInteger("APP", "LANGUAGE", -1), 2); // first key of the first section
    EXPECT_EQ(ini.ReadString("App", "Formula", ""), QStringLiteral("TAUPUNKT(M1,M2)"));
    EXPECT_EQ(ini.ReadString("App", "Quoted", ""), QStringLiteral("\"a, b\""));
    // The 0x and $ prefixes are hexadecimal, so 0x1F and $10 give 31 and 16. Trailing letters, a
    // number as large as 99999999999, or an empty value give the default.
    EXPECT_EQ(ini.ReadInteger("App", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("App", "Dollar", 0), 16);
    EXPECT_EQ(ini.ReadInteger("App", "Bad", 5), 5);
    EXPECT_EQ(ini.ReadInteger("App", "Huge", 5), 5);
    EXPECT_EQ(ini.ReadInteger("App", "Empty", 5), 5);
    // Flag=true and the non-zero Hex read as true; Bad, not a number, leaves the default false.
    EXPECT_TRUE(ini.ReadBool("App", "Flag", false));
    EXPECT_TRUE(ini.ReadBool("App", "Hex", false));
    EXPECT_FALSE(ini.ReadBool("App", "Bad", false));
    // A key with an empty value exists, so ReadString gives the empty string, not the default.
    EXPECT_EQ(ini.ReadString("App", "Empty", "x"), QString());
    EXPECT_EQ(ini.ReadString("App", "Missing", "x"), QStringLiteral("x"));
    EXPECT_FALSE(ini.HasKey("App", "comment"));
    EXPECT_FALSE(ini.HasKey("App", "#Hidden"));
    // Section names are trimmed inside the brackets, so [ Other ] is found as other.
    EXPECT_EQ(ini.ReadInteger("other", "Language", 0), 9);
    EXPECT_FALSE(ini.HasKey("App", "Second")); // a repeated section is not read
}

TEST(IniFile, WritesInPlaceKeepingEverythingElse) {
    cIniFile ini = FromText("; settings\r\n"
                            "[App]\r\n"
                            "Language = 0\r\n"
                            "; keep me\r\n"
                            "Formula=TAUPUNKT(M1,M2)\r\n"
                            "\r\n"
                            "[Formulas]\r\n"
                            "Formula9=M1*2\r\n");
    // The key keeps its own spelling and the space before '='; only the text after '=' is
    // replaced.
    ini.WriteInteger("app", "language", 2);
    ini.WriteString("App", "DateFormat", "dd.mm.yyyy");
    ini.WriteBool("Formulas", "Flag", true);
    ini.WriteString("KVR", "Key", "a=b, \"c\"");
    // A new key goes after the section's last key line and before the blank line. A new section
    // goes at the end, and new lines follow the file's CRLF endings.
    EXPECT_EQ(ini.Text(), QStringLiteral("; settings\r\n"
                                         "[App]\r\n"
                                         "Language =2\r\n"
                                         "; keep me\r\n"
                                         "Formula=TAUPUNKT(M1,M2)\r\n"
                                         "DateFormat=dd.mm.yyyy\r\n"
                                         "\r\n"
                                         "[Formulas]\r\n"
                                         "Formula9=M1*2\r\n"
                                         "Flag=1\r\n"
                                         "[KVR]\r\n"
                                         "Key=a=b, \"c\"\r\n"));
    // The value is stored raw, '=' and quotes included, and reads back the same.
    EXPECT_EQ(ini.ReadString("KVR", "Key", ""), QStringLiteral("a=b, \"c\""));
}

TEST(IniFile, WritesIntoAnEmptyFileAndAFileWithoutFinalLineEnd) {
    cIniFile empty;
    empty.WriteString("App", "AppName", "Revode");
    // With no existing lines to follow, lines end in \n.
    EXPECT_EQ(empty.Text(), QStringLiteral("[App]\nAppName=Revode\n"));

    cIniFile open = FromText("[App]\nA=1");
    open.WriteString("App", "B", "2");
    open.WriteString("Next", "C", "line\nbreak");
    // A missing final line end is added before appending, and the newline inside the value becomes
    // a space.
    EXPECT_EQ(open.Text(), QStringLiteral("[App]\nA=1\nB=2\n[Next]\nC=line break\n"));
}

TEST(IniFile, SaveRoundTripKeepsBytesAndEncoding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("defaults.ini");
    // Windows-1252 text ("°C" with byte 0xB0) stays Windows-1252.
    const QByteArray original("[ChannelNames]\r\nChannel1=Temp \xB0"
                              "C\r\n; note\r\n");
    ASSERT_TRUE(WriteBytes(path, original));
    cIniFile ini;
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.ReadString("ChannelNames", "Channel1", ""), QStringLiteral("Temp °C"));
    // An unchanged save writes the original bytes back. The later addition is encoded as the
    // single byte 0xB0 and ends in CRLF like the other lines.
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadBytes(path), original);
    ini.WriteString("ChannelNames", "Channel2", QStringLiteral("Feuchte °"));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadBytes(path), original + QByteArray("Channel2=Feuchte \xB0\r\n"));
    // UTF-8 with a byte order mark stays so.
    const QByteArray utf8("\xEF\xBB\xBF[A]\nName=\xC2\xB0\n");
    ASSERT_TRUE(WriteBytes(path, utf8));
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.ReadString("A", "Name", ""), QStringLiteral("°"));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadBytes(path), utf8);
}

// A doubled byte order mark, UTF-16 in either byte order (with or without a
// mark): the first section is read, and the file is written back in its own
// encoding with its marks, byte for byte.
TEST(IniFile, ByteOrderMarksAndUtf16) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("defaults.ini");
    const QString text = QStringLiteral("[App]\r\nName=Grüße €\r\n");
    // QStringEncoder adds no byte order mark by default, so each case prepends U+FEFF itself where
    // it wants one.
    const auto utf16 = [](const QString& s, bool bigEndian) {
        return QStringEncoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE)(s).
        operator QByteArray();
    };
    const QString name = QStringLiteral("Grüße €");
    const struct {
        const char* name;
        QByteArray bytes;
        QString value;
    } cases[] = {
        {"doubled UTF-8 mark", "\xEF\xBB\xBF\xEF\xBB\xBF" + text.toUtf8(), name},
        {"Windows-1252 after a doubled mark", "\xEF\xBB\xBF\xEF\xBB\xBF[App]\r\nName=\xFC\r\n",
         QStringLiteral("ü")},
        {"UTF-16 little-endian with mark", utf16(QChar(0xFEFF) + text, false), name},
        {"UTF-16 big-endian with mark", utf16(QChar(0xFEFF) + text, true), name},
        {"UTF-16 little-endian, doubled mark", utf16(QString(2, QChar(0xFEFF)) + text, false),
         name},
        {"UTF-16 little-endian without mark", utf16(text, false), name},
        {"UTF-16 big-endian without mark", utf16(text, true), name},
    };
    for (const auto& c : cases) {
        // Each encoding must read the value and save unchanged to the same bytes. It must also
        // still read back a new key after an edit, a save and a reload.
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        cIniFile ini;
        ASSERT_TRUE(ini.Load(path)) << c.name;
        EXPECT_EQ(ini.ReadString("App", "Name", ""), c.value) << c.name;
        ASSERT_TRUE(ini.Save()) << c.name;
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.name;
        ini.WriteString("App", "Language", "2");
        ASSERT_TRUE(ini.Save()) << c.name;
        ASSERT_TRUE(ini.Load(path)) << c.name;
        EXPECT_EQ(ini.ReadInteger("App", "Language", 0), 2) << c.name;
    }
    // An odd number of bytes is no UTF-16: read as Windows-1252, kept as is.
    const QByteArray odd = utf16(QChar(0xFEFF) + text, false) + 'x';
    ASSERT_TRUE(WriteBytes(path, odd));
    cIniFile ini;
    ASSERT_TRUE(ini.Load(path));
    EXPECT_FALSE(ini.HasSection("App"));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadBytes(path), odd);
}

// Lookups go through an index built once per read; writes that insert lines
// keep it right for every section below them.
TEST(IniFile, IndexFollowsInsertedLines) {
    // The lowercase [a] repeats [A] and is never read; writes to "a" go to the first [A].
    cIniFile ini = FromText("[A]\nx=1\n\n[B]\ny=2\n[a]\nz=3\n[C]\nw=4");
    ini.WriteString("a", "New", "5");    // inserted after x=1, before the blank line
    ini.WriteString("B", "y", "20");     // in place
    ini.WriteString("D", "v", "6");      // a new section at the end
    ini.WriteString("B", "Second", "7"); // after y, before the duplicate [a]
    ini.WriteString("A", "k=ey", "8");   // the line reads back as key "k"
    EXPECT_EQ(ini.Text(), QStringLiteral("[A]\nx=1\nNew=5\nk=ey=8\n\n[B]\ny=20\nSecond=7\n"
                                         "[a]\nz=3\n[C]\nw=4\n[D]\nv=6\n"));
    // Reparsing the edited text builds a fresh index, and both objects must answer every read
    // alike.
    cIniFile fresh = FromText(ini.Text().toUtf8().constData());
    for (const cIniFile* file : {&ini, &fresh}) {
        EXPECT_EQ(file->ReadInteger("A", "new", 0), 5);
        EXPECT_EQ(file->ReadInteger("b", "Y", 0), 20);
        EXPECT_EQ(file->ReadInteger("B", "second", 0), 7);
        EXPECT_EQ(file->ReadInteger("C", "w", 0), 4);
        EXPECT_EQ(file->ReadInteger("D", "v", 0), 6);
        // A key ends at the first '=', so k=ey=8 is key k with value ey=8.
        EXPECT_EQ(file->ReadString("A", "k", ""), QStringLiteral("ey=8"));
        EXPECT_FALSE(file->HasKey("A", "z")); // in the second [a]: never read
        EXPECT_FALSE(file->HasKey("A", "k=ey"));
    }
}

TEST(IniFile, FailedSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    cIniFile ini = FromText("[App]\nLanguage=2\n");
    // No folder for the temporary file.
    EXPECT_FALSE(ini.SaveAs(dir.filePath("missing/defaults.ini")));
    EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
    // The rename fails (a folder is in the way): nothing is left behind.
    ASSERT_TRUE(QDir(dir.path()).mkpath("busy/inner"));
    // A folder stands at the target path, so the save fails, and the listing must show no
    // temporary file left behind.
    EXPECT_FALSE(ini.SaveAs(dir.filePath("busy")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"busy"});
    // A folder without write permission (ignored when running as root).
    const QString path = dir.filePath("defaults.ini");
    ASSERT_TRUE(WriteBytes(path, "[App]\nLanguage=1\n"));
    // Write permission is restored right after the save so the temporary directory can still be
    // removed.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool saved = ini.SaveAs(path);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only a failed save is checked, and the old bytes must be unchanged.
    if (!saved) {
        EXPECT_EQ(ReadBytes(path), QByteArray("[App]\nLanguage=1\n"));
    }
}

TEST(IniFile, LoadFailures) {
    QTemporaryDir dir;
    cIniFile ini;
    // A missing file and a folder both fail to load, and the object then answers reads with the
    // defaults.
    EXPECT_FALSE(ini.Load(dir.filePath("none.ini")));
    EXPECT_FALSE(ini.Load(dir.path())); // a folder
    EXPECT_EQ(ini.ReadInteger("App", "Language", 4), 4);
}
