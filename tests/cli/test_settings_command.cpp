// revode-cli settings run as a process against --ini files.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace clitest;

struct SettingsRun {
    int status = -1;
    QStringList lines;
    QString err;
};

// Runs revode-cli settings and keeps only the non-empty lines of stdout, so contains() matches
// whole key=value lines.
SettingsRun RunSettings(const QStringList& args) {
    const CliRun run = RunCli(QStringList{"settings"} + args);
    return {run.status, run.out.split('\n', Qt::SkipEmptyParts), run.err};
}

QString WriteIni(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath("settings.ini");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

} // namespace

// Values out of range are replaced in the printed list: VisibleChannels 70 becomes 8 and Language
// 3 becomes 1, while VisibleColumns 288 is kept.
TEST(SettingsCommand, AppliesRangeRulesToTheIniFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray text = "[App]\nVisibleChannels=70\nLanguage=3\nVisibleColumns=288\n"
                            "TimeFormat=hh:nn:ss\n";
    const QString path = WriteIni(dir, text);
    const SettingsRun run = RunSettings({"--ini", path});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // TimeHasMilliseconds is not in the file; it is printed as 0 here, and as 1 in the next test,
    // where TimeFormat is absent.
    for (const char* line : {"VisibleChannels=8", "Language=1", "VisibleColumns=288",
                             "TimeFormat=hh:nn:ss", "TimeHasMilliseconds=0"})
        EXPECT_TRUE(run.lines.contains(QString::fromLatin1(line))) << line;
    // Order: written keys first, the computed values last.
    EXPECT_EQ(run.lines.first(), QStringLiteral("AppName=Revode"));
    EXPECT_TRUE(run.lines.last().startsWith("ProgramFolder="));
    // Nothing is written back.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing the whole file with the original text shows the command leaves the ini unchanged.
    EXPECT_EQ(file.readAll(), text);
}

TEST(SettingsCommand, MissingLanguageReadsAsGerman) {
    QTemporaryDir dir;
    const SettingsRun run = RunSettings({"--ini", WriteIni(dir, "[App]\nVisibleChannels=70\n")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.lines.contains("Language=0"));
    EXPECT_TRUE(run.lines.contains("TimeHasMilliseconds=1"));
}

// A missing file and a folder given as --ini are runtime errors (1); --ini without a value, an
// unknown option and a stray argument are usage errors (2).
TEST(SettingsCommand, BadInputAndBadUsage) {
    QTemporaryDir dir;
    EXPECT_EQ(RunSettings({"--ini", dir.filePath("none.ini")}).status, 1);
    EXPECT_EQ(RunSettings({"--ini", dir.path()}).status, 1);
    EXPECT_EQ(RunSettings({"--ini"}).status, 2);
    EXPECT_EQ(RunSettings({"--bogus"}).status, 2);
    EXPECT_EQ(RunSettings({"extra"}).status, 2);
}
