// revode-cli export run as a process on the demonstration recording: every
// format is written where asked, the block and CSV options take effect, and
// bad requests are usage errors.
#include "views/ExportReaders.h"

#include <QTemporaryDir>

#include "CliRunner.h"

#include <gtest/gtest.h>

namespace {

using namespace clitest;

using namespace exportreaders;

class ExportCommand : public ::testing::Test {
protected:
    // revode-cli demo makes the recording once for the whole suite, and every test exports from
    // it. The folder is held by pointer in a static member and deleted in TearDownTestSuite.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        demo_ = dir_->filePath(QStringLiteral("demo.zlv"));
        ASSERT_EQ(RunTrimmed({"demo", "-o", demo_}).status, 0);
    }
    static void TearDownTestSuite() { delete dir_; }
    static QString Path(const char* name) { return dir_->filePath(QString::fromLatin1(name)); }
    CliRun Export(const QStringList& args) {
        return RunTrimmed(QStringList{"export", demo_} + args);
    }

    static QTemporaryDir* dir_;
    static QString demo_;
};

QTemporaryDir* ExportCommand::dir_ = nullptr;
QString ExportCommand::demo_;

TEST_F(ExportCommand, CsvBlockAndOptions) {
    const CliRun run =
        Export({"--format", "csv", "-o", Path("t"), "--columns", "1:2", "--rows", "0:1",
                "--delimiter", ";", "--decimal", ",", "--no-system-datetime", "--enclose-numbers"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The printed path is the name given with .csv added.
    EXPECT_EQ(run.out, Path("t.csv"));
    const QStringList lines = QString::fromUtf8(ReadFile(Path("t.csv"))).split("\r\n");
    // The demonstration comment lines, four header lines, two rows, the end.
    ASSERT_GE(lines.size(), 7);
    // Only the last seven lines are checked; the demonstration's comment lines come before them.
    const QStringList table = lines.mid(lines.size() - 7);
    // The header starts with an empty cell above the date column, and each line ends with a
    // separator.
    EXPECT_EQ(table[0], QStringLiteral(";\"Temperature\";\"Humidity\";"));
    EXPECT_TRUE(table[2].startsWith(";\"") && table[2].contains(',')) << table[2].toStdString();
    // DateFormat and TimeFormat of the settings: milliseconds included.
    EXPECT_TRUE(table[4].startsWith(QStringLiteral("2024-05-06 00:00:00000;\"")))
        << table[4].toStdString();
    // Date cell, two value cells and the closing separator make three semicolons.
    EXPECT_EQ(table[4].count(';'), 3);
    // The file ends with CR LF, so splitting leaves an empty last element.
    EXPECT_EQ(table[6], QString());
}

TEST_F(ExportCommand, SpreadsheetAsTextHoldsTheBlock) {
    const CliRun run = Export(
        {"--format", "xls-text", "-o", Path("s.XLS"), "--columns", "1:2", "--rows", "10:12"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The name is kept as given, upper-case extension included.
    EXPECT_EQ(run.out, Path("s.XLS"));
    const auto cells = ReadBiffCells(ReadFile(Path("s.XLS")));
    ASSERT_TRUE(cells);
    // 1 + 4 × 2 + 3 × 3 = 18 cells: one more cell, four header rows of two cells, and three rows
    // (10 to 12) of a date and two values.
    EXPECT_EQ(cells->size(), 1u + 4 * 2 + 3 * 3);
    EXPECT_EQ(std::get<QByteArray>(cells->at({1, 1})), QByteArray("Temperature"));
    // Cell (5, 0) is the date of recording row 10: 01:40, where row 0 in the CSV test starts at
    // 00:00.
    EXPECT_EQ(std::get<QByteArray>(cells->at({5, 0})), QByteArray("2024-05-06 01:40:00000"));
    // In this text form a value cell also holds bytes, not a number.
    EXPECT_TRUE(std::holds_alternative<QByteArray>(cells->at({7, 2})));
}

TEST_F(ExportCommand, PicturesOfTheGraph) {
    const struct {
        const char* format;
        const char* file;
        QByteArray magic;
    } cases[] = {{"bmp", "g.bmp", "BM"},
                 {"jpg", "g.jpg", QByteArray::fromHex("ffd8ff")},
                 {"wmf", "g.wmf", QByteArray::fromHex("d7cdc69a")}};
    for (const auto& c : cases) {
        // The base name g gets each format's extension, and each file must start with the
        // signature from the case table.
        const CliRun run = Export({"--format", c.format, "-o", Path("g"), "--size", "320x200"});
        ASSERT_EQ(run.status, 0) << c.format << run.err.toStdString();
        EXPECT_EQ(run.out, Path(c.file));
        EXPECT_TRUE(ReadFile(Path(c.file)).startsWith(c.magic)) << c.format;
    }
    // In a BMP the width is the 32-bit value at byte 18, so the --size width 320 must appear
    // there.
    EXPECT_EQ(U32(ReadFile(Path("g.bmp")), 18), 320u);
}

TEST_F(ExportCommand, BadRequests) {
    const struct {
        QStringList args;
        int status;
    } cases[] = {
        {{"--format", "pdf", "-o", Path("x")}, 2},
        {{"--format", "csv"}, 2},
        {{"--format", "csv", "-o", Path("x"), "--rows", "5:3"}, 2},
        {{"--format", "csv", "-o", Path("x"), "--rows", "0:2016"}, 2},
        {{"--format", "csv", "-o", Path("x"), "--columns", "1:289"}, 2},
        {{"--format", "csv", "-o", Path("x"), "--delimiter", ";;"}, 2},
        {{"--format", "csv", "-o", Path("x"), "--enclose-text", "--no-enclose-text"}, 2},
        {{"--format", "bmp", "-o", Path("x"), "--size", "10x10"}, 2},
        {{"--format", "csv", "-o", Path("missing/x")}, 1},
    };
    // Status 2 marks a malformed, contradictory or out-of-range option. Status 1 marks a run that
    // fails, such as writing into a folder that does not exist.
    for (const auto& c : cases)
        EXPECT_EQ(Export(c.args).status, c.status) << c.args.join(' ').toStdString();
    // A recording that does not exist also fails with status 1.
    EXPECT_EQ(RunTrimmed({"export", Path("none.zlv"), "--format", "csv", "-o", Path("x")}).status,
              1);
}

} // namespace
