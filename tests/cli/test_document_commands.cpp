// revode-cli info, dump, convert and import run as processes on data files
// built byte by byte.
#include "document/ZlvBytes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "CliRunner.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

using namespace clitest;

// Two rows, channels 0 and 5, an item on each, one formula item, texts.
QByteArray SampleZlv() {
    // The tests below show what these fields become: item 0 is titled Temp, with colour 0x0000FF
    // and width 90, and item 2 is a formula item of kind 3.
    QByteArray b = V6Header(2);
    PutV6Item(b, 0, {2, 0, 0x0000FF, 1, 2, 0, 90, "Temp"});
    PutV6Item(b, 1, {2, 5, 0x00FF00, 0, 1, 3, 112, "Feuchte \xB0"});
    PutV6Item(b, 2, {3, 0, 0xFF0000, 1, 3, 2, 100, "Doppelt"});
    // All four axes get the same range and one digit, with the names Y1 to Y4.
    for (int axis = 0; axis < 4; ++axis) {
        PutF64(b, V6AxisMinAt + 8 * axis, -10.0);
        PutF64(b, V6AxisMaxAt + 8 * axis, 0.1);
        PutI32(b, V6AxisDigitsAt + 4 * axis, 1);
        PutBytes(b, V6AxisNamesAt + 32 * axis, QByteArray("Y") + char('1' + axis));
    }
    PutBytes(b, V6DescriptionAt, "Lager 3");
    // The info test expects these single bytes, 0xB0 here and 0xFC in the comment, as ° and ü.
    PutBytes(b, V6CommentAt, "K\xFChlung");
    PutI32(b, V6ViewEndAt, 1);
    // Each row is a time record followed by one value record per channel. At 12 bytes a record,
    // the file grows by 36 bytes a row.
    b += Record(1, 0, 45000.5) + Record(2, 0, 21.5) + Record(2, 5, 55.25);
    b += Record(1, 0, 45000.75) + Record(2, 0, -3.125) + Record(2, 5, 1.0 / 3);
    return b;
}

class DocumentCommands : public ::testing::Test {
protected:
    // The settings give the date and time formats for the text output, a Formula1 used by the
    // formula item, and Channel1's name, which item 0 (source 0) shows as its sourceName.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ini_ = dir_.filePath("settings.ini");
        Write(ini_, "[App]\nDateFormat=dd.mm.yyyy\nTimeFormat=hh:nn:ss\n"
                    "[Formulas]\nFormula1=M1*2\n[ChannelNames]\nChannel1=Innen\n");
        Write(Path("sample.zlv"), SampleZlv());
    }
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir_;
    QString ini_;
};

} // namespace

TEST_F(DocumentCommands, InfoJsonDescribesHeaderItemsAndTimes) {
    const CliRun run = RunCli({"info", Path("sample.zlv"), "--json", "--ini", ini_});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject info = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(info["version"].toInt(), 6);
    EXPECT_EQ(info["rowCount"].toInt(), 2);
    // 45000.5 is noon and 45000.75 is 18:00 in the text fields.
    EXPECT_EQ(info["firstTime"]["dayCount"].toDouble(), 45000.5);
    EXPECT_EQ(info["firstTime"]["text"].toString(), QStringLiteral("15.03.2023 12:00:00"));
    EXPECT_EQ(info["lastTime"]["text"].toString(), QStringLiteral("15.03.2023 18:00:00"));
    EXPECT_EQ(info["description"].toString(), QStringLiteral("Lager 3"));
    EXPECT_EQ(info["comment"].toString(), QString::fromUtf8("Kühlung"));
    EXPECT_EQ(info["coloredTable"].toBool(), true);
    EXPECT_EQ(info["viewEnd"].toInt(), 1);
    const QJsonArray axes = info["axes"].toArray();
    ASSERT_EQ(axes.size(), 4);
    EXPECT_EQ(axes[3]["name"].toString(), QStringLiteral("Y4"));
    EXPECT_EQ(axes[3]["max"].toDouble(), 0.1); // full precision
    const QJsonArray items = info["items"].toArray();
    ASSERT_EQ(items.size(), 3); // empty items are left out
    EXPECT_EQ(items[0]["title"].toString(), QStringLiteral("Temp"));
    EXPECT_EQ(items[0]["colour"].toString(), QStringLiteral("0x0000FF"));
    EXPECT_EQ(items[0]["sourceName"].toString(), QStringLiteral("Innen"));
    // An item's range comes from its channel's data: channel 0 holds 21.5 and -3.125.
    EXPECT_EQ(items[0]["min"].toDouble(), -3.125);
    EXPECT_EQ(items[0]["max"].toDouble(), 21.5);
    EXPECT_EQ(items[0]["width"].toInt(), 90);
    EXPECT_EQ(items[1]["title"].toString(), QString::fromUtf8("Feuchte °"));
    EXPECT_EQ(items[1]["max"].toDouble(), 55.25);
    EXPECT_EQ(items[2]["index"].toInt(), 2);
    EXPECT_EQ(items[2]["kind"].toInt(), 3);
    // 43 is twice channel 0's largest value, 21.5.
    EXPECT_EQ(items[2]["max"].toDouble(), 43.0); // formula M1*2, range from 0

    // Without --json the same facts are printed as lines.
    const CliRun text = RunCli({"info", Path("sample.zlv"), "--ini", ini_});
    ASSERT_EQ(text.status, 0);
    EXPECT_TRUE(text.out.contains("rows: 2\n"));
    EXPECT_TRUE(text.out.contains("first time: 45000.5 (15.03.2023 12:00:00)\n"));
    EXPECT_TRUE(text.out.contains("item 0: kind 2 source 0 title \"Temp\" colour 0x0000FF"));
}

TEST_F(DocumentCommands, DumpPrintsChannelsWithDataAtFullPrecision) {
    const CliRun run = RunCli({"dump", Path("sample.zlv"), "--ini", ini_});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Only channels with data appear. 1/3 is printed as 0.33333333333333331, enough digits to read
    // the same double back.
    EXPECT_EQ(run.out, QStringLiteral("row\ttime\tM0\tM5\n"
                                      "0\t45000.5\t21.5\t55.25\n"
                                      "1\t45000.75\t-3.125\t0.33333333333333331\n"));
    // --count is clipped at the end: from row 1 only one row remains, plus the header line.
    const CliRun window = RunCli({"dump", Path("sample.zlv"), "--from", "1", "--count", "5"});
    ASSERT_EQ(window.status, 0);
    EXPECT_EQ(window.out.split('\n', Qt::SkipEmptyParts).size(), 2);
    EXPECT_TRUE(window.out.contains("\n1\t45000.75\t"));
}

TEST_F(DocumentCommands, ConvertRoundTripIsByteIdentical) {
    // Version 5 in, version 6 out; then version 6 written by the program
    // converts to the same bytes.
    QByteArray v5(V5HeaderSize, '\0');
    // A version-5 file is a zeroed header of V5HeaderSize with the magic at byte 0 and one item.
    PutBytes(v5, 0, QByteArray("Rizodu5", 8));
    PutV5Item(v5, 0, {2, 0, 0x123456, 1, 2, 0, 0, "Temp"});
    // The channel 9 record has no item but is still written, so the output holds all three
    // records.
    v5 += Record(1, 0, 45000.5) + Record(2, 0, 21.5) + Record(2, 9, 4.0);
    Write(Path("old.zlv"), v5);
    const CliRun first = RunCli({"convert", Path("old.zlv"), "-o", Path("first"), "--ini", ini_});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(first.out.trimmed(), Path("first.zlv"));
    const QByteArray written = Read(Path("first.zlv"));
    // V6HeaderSize plus 3 records × 12 bytes.
    EXPECT_EQ(written.size(), V6HeaderSize + 3 * 12);

    const CliRun second =
        RunCli({"convert", Path("first.zlv"), "-o", Path("second.zlv"), "--ini", ini_});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_EQ(Read(Path("second.zlv")), written);

    // Converted without --ini, the hand-built sample comes back byte for byte.
    const CliRun sample = RunCli({"convert", Path("sample.zlv"), "-o", Path("s2.zlv")});
    ASSERT_EQ(sample.status, 0);
    EXPECT_EQ(Read(Path("s2.zlv")), SampleZlv());
}

TEST_F(DocumentCommands, ImportWritesTheDataFileBesideTheSource) {
    // One column, then a time and a value. The import writes run.zlv beside run.mrt and prints its
    // path.
    QByteArray mrt = MrtHeader();
    PutColumn(mrt, 0, {2, 90, 2, "Innen", 0xFF, 1, 1, 1});
    mrt += MrtTime(4) + MrtValue(3, 21.5f);
    Write(Path("run.mrt"), mrt);
    const CliRun run = RunCli({"import", Path("run.mrt"), "--ini", ini_});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), Path("run.zlv"));
    const CliRun dump = RunCli({"dump", Path("run.zlv"), "--ini", ini_});
    // 36161.000011574077 is one second (1/86400 of a day) after the start of day 36161.
    EXPECT_EQ(dump.out, QStringLiteral("row\ttime\tM1\n0\t36161.000011574077\t21.5\n"));
}

TEST_F(DocumentCommands, BadInputAndUsage) {
    Write(Path("bad.zlv"), "Voduzo6x and more");
    Write(Path("notes.mrt"), "shopping list");
    QByteArray version7 = SampleZlv();
    // Byte 6 holds the version digit, as the "Version 7" message shows.
    version7[6] = '7';
    Write(Path("v7.zlv"), version7);
    struct Case {
        QStringList args;
        int status;
        QString says; // the reason, after the file's path
    };
    const QString notData = Path("bad.zlv") + ": This is not a Revode data file.";
    // An empty says matches any stderr, so those cases check only the status and that stderr is
    // not empty. Status 1 is a file error and 2 a usage error. Importing sample.zlv looks for
    // sample.zlv.mrt, because .mrt is appended.
    const Case cases[] = {
        {{"info", Path("bad.zlv")}, 1, notData},
        {{"info", Path("v7.zlv")}, 1, Path("v7.zlv") + ": Version 7 is not supported."},
        {{"info", Path("missing.zlv")},
         1,
         Path("missing.zlv") + ": The file cannot be read: the file does not exist."},
        {{"dump", Path("bad.zlv")}, 1, QString()},
        {{"convert", Path("bad.zlv"), "-o", Path("out.zlv")}, 1, notData},
        {{"convert", Path("sample.zlv"), "-o", Path("no/folder/out.zlv")},
         1,
         Path("no/folder/out.zlv") + ": The file cannot be written: the folder does not exist."},
        {{"import", Path("sample.zlv")},
         1,
         Path("sample.zlv.mrt") + ": The file cannot be read: the file does not exist."},
        {{"import", Path("notes.mrt")},
         1,
         Path("notes.mrt") + ": This is not a rozura file (.mrt)."},
        {{"info", Path("sample.zlv"), "--ini", Path("missing.ini")}, 1, QString()},
        {{"info"}, 2, QString()},
        {{"dump", Path("sample.zlv"), "--from", "-1"}, 2, QString()},
        {{"dump", Path("sample.zlv"), "--count", "many"}, 2, QString()},
        {{"convert", Path("sample.zlv")}, 2, QString()},
        {{"info", Path("sample.zlv"), "--bogus"}, 2, QString()},
    };
    // Every case must print nothing on stdout and something on stderr.
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }
    // The failed convert from bad.zlv must not have created its target.
    EXPECT_FALSE(QFile::exists(Path("out.zlv")));
}

// A file cut short loads its complete rows; the command goes on and warns.
TEST_F(DocumentCommands, CutFilesAreReadUpToTheCutWithAWarning) {
    // Cutting 5 bytes ends the file inside the last record of row 2, so only row 1 is complete.
    Write(Path("cut.zlv"), SampleZlv().chopped(5));
    const CliRun info = RunCli({"info", Path("cut.zlv"), "--json", "--ini", ini_});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(info.out.toUtf8()).object()["rowCount"].toInt(), 1);
    // The command still succeeds, and the warning, prefixed with the program name, is the whole of
    // stderr.
    EXPECT_EQ(info.err, "revode-cli: " + Path("cut.zlv") +
                            ": The file ends inside row 2 — the rows before it were read.\n");

    QByteArray mrt = MrtHeader();
    // Two full rows, then the first 2 bytes of a third time record.
    mrt += MrtTime(4) + MrtValue(3, 21.5f) + MrtTime(8) + MrtValue(3, 22.0f) + MrtTime(12).left(2);
    Write(Path("cut.mrt"), mrt);
    const CliRun import = RunCli({"import", Path("cut.mrt"), "--ini", ini_});
    ASSERT_EQ(import.status, 0) << import.err.toStdString();
    EXPECT_TRUE(import.err.contains(Path("cut.mrt") + ": The file ends inside row 3"))
        << import.err.toStdString();
}

// A headless tool prints only its own messages; Qt's notes (such as the
// missing runtime folder) appear only with --verbose.
TEST_F(DocumentCommands, QtNotesOnlyWithVerbose) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without XDG_RUNTIME_DIR, Qt prints a note about the runtime folder; removing it provokes
    // that note.
    environment.remove("XDG_RUNTIME_DIR");
    // Runs with the changed environment and returns only stderr; each run must still exit with 0.
    auto run = [&](const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(REVODE_CLI), args);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0);
        return QString::fromUtf8(process.readAllStandardError());
    };
    // Without --verbose stderr stays empty.
    EXPECT_EQ(run({"info", Path("sample.zlv"), "--ini", ini_}), QString());
    EXPECT_TRUE(
        run({"info", Path("sample.zlv"), "--ini", ini_, "--verbose"}).contains("XDG_RUNTIME_DIR"));
}
