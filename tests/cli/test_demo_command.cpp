// revode-cli demo run as a process: the recording is written completely and
// identically on every run, and usage errors are reported as such.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace clitest;

constexpr qint64 HeaderBytes = 18664;
constexpr qint64 RecordBytes = 12;
// 14 days every 10 minutes; one time record and two value records per row.
constexpr qint64 DemoRows = 14 * 144;

int RunDemo(const QStringList& args, QString* err = nullptr) {
    const CliRun run = RunCli(QStringList{QStringLiteral("demo")} + args);
    if (err)
        *err = run.err;
    return run.status;
}

} // namespace

TEST(DemoCommand, WritesTheSameCompleteRecordingEveryRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first"));
    const QString second = dir.filePath(QStringLiteral("second.zlv"));
    ASSERT_EQ(RunDemo({QStringLiteral("-o"), first}), 0);
    ASSERT_EQ(RunDemo({QStringLiteral("--output"), second}), 0);

    // ".zlv" is added to a name without it.
    const QByteArray bytes = Read(first + QStringLiteral(".zlv"));
    EXPECT_EQ(bytes.size(), HeaderBytes + DemoRows * 3 * RecordBytes);
    EXPECT_TRUE(bytes.startsWith("Voduzo6"));
    EXPECT_EQ(bytes, Read(second));
}

TEST(DemoCommand, RejectsMissingOrExtraArguments) {
    QTemporaryDir dir;
    QString err;
    EXPECT_EQ(RunDemo({}, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("-o FILE"))) << err.toStdString();
    EXPECT_EQ(
        RunDemo({QStringLiteral("-o"), dir.filePath(QStringLiteral("a")), QStringLiteral("stray")}),
        2);
    EXPECT_EQ(RunDemo({QStringLiteral("-o")}), 2);
}

TEST(DemoCommand, ReportsAnUnwritableTarget) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/folder/demo.zlv"));
    EXPECT_EQ(RunDemo({QStringLiteral("-o"), path}), 1);
    EXPECT_FALSE(QFile::exists(path));
}
