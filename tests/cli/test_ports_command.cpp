// revode-cli ports run as a process: whatever this machine has plugged in,
// the three lists appear and the COM names follow the --ini file.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace clitest;

// Writes the given text as defaults.ini inside dir and returns its path for --ini.
QString WriteIni(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    Write(path, text);
    return path;
}

// The serial and adapter lists depend on the machine, so only their headings and layout are fixed;
// the COM list follows entirely from the ini.
TEST(PortsCommand, ListsDevicesAdaptersAndComMapping) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini =
        WriteIni(dir, "[App]\nLanguage=1\n[Ports]\nCOM2=/dev/ttyUSB0\nCOM8=/dev/rfcomm0\n");
    const CliRun run = RunCli({QStringLiteral("ports"), QStringLiteral("--ini"), ini});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const qsizetype serial = lines.indexOf(QStringLiteral("Serial devices:"));
    const qsizetype adapters = lines.indexOf(QStringLiteral("FTDI adapters:"));
    const qsizetype com = lines.indexOf(QStringLiteral("COM ports:"));
    const qsizetype drives = lines.indexOf(QStringLiteral("VX loggers:"));
    ASSERT_EQ(serial, 0) << run.out.toStdString();
    // Each heading must have at least one line under it, either a device or "none".
    ASSERT_GT(adapters, serial + 1) << "a device or \"none\" under each heading";
    // The COM list has eight entries, COM1 to COM8, so the next heading sits 9 lines below its
    // own.
    ASSERT_EQ(drives, com + 9) << "the drive loggers follow";
    // Every line between the adapter heading and the COM heading must be an adapter with vendor ID
    // 0x0403 or "none".
    for (qsizetype i = adapters + 1; i < com; ++i)
        EXPECT_TRUE(lines[i].startsWith(QLatin1String("  0x0403")) ||
                    lines[i].startsWith(QLatin1String("  none")))
            << lines[i].toStdString();
    // COM2 and COM8 come from the ini; the others map COMn to /dev/ttyS(n-1), e.g. COM3 to
    // /dev/ttyS2.
    EXPECT_EQ(lines.mid(com + 1, 8),
              (QStringList{"  COM1  /dev/ttyS0", "  COM2  /dev/ttyUSB0", "  COM3  /dev/ttyS2",
                           "  COM4  /dev/ttyS3", "  COM5  /dev/ttyS4", "  COM6  /dev/ttyS5",
                           "  COM7  /dev/ttyS6", "  COM8  /dev/rfcomm0"}));
}

// Language=0 gives German headings. A stray argument is a usage error (2), while an ini file that
// does not exist is a runtime error (1).
TEST(PortsCommand, GermanHeadingsAndUsageErrors) {
    QTemporaryDir dir;
    const QString ini = WriteIni(dir, "[App]\nLanguage=0\n");
    const CliRun german = RunCli({QStringLiteral("ports"), QStringLiteral("--ini"), ini});
    ASSERT_EQ(german.status, 0) << german.err.toStdString();
    EXPECT_TRUE(german.out.startsWith(QStringLiteral("Serielle Geräte:\n")));
    EXPECT_TRUE(german.out.contains(QStringLiteral("\nFTDI-Adapter:\n")));
    EXPECT_EQ(RunCli({QStringLiteral("ports"), QStringLiteral("extra")}).status, 2);
    EXPECT_EQ(RunCli({QStringLiteral("ports"), QStringLiteral("--ini"),
                      dir.filePath(QStringLiteral("missing.ini"))})
                  .status,
              1);
}

} // namespace
