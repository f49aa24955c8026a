// How port names become device paths, how open failures read, how ports and
// adapters are named and listed.
#include "transport/PosixLineSettings.h"
#include "transport/SerialPortList.h"
#include "transport/cLibFtdiD2xx.h"
#include "transport/cSystemPorts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace {

TEST(SystemPorts, PortNamesMapToDevicePaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("defaults.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // COM1 under [App] must be ignored; com3 is lower case with spaces around '='; COM4 has an
    // empty value.
    file.write("[App]\nCOM1=/dev/wrong\n[ports]\ncom3 = /dev/ttyUSB0\nCOM4=\n");
    file.close();
    const cSystemPorts fromIni(ini);
    const cSystemPorts fromMap(QMap<QString, QString>{{"com2", "/dev/rfcomm0"}});
    const cSystemPorts noIni(dir.filePath(QStringLiteral("missing.ini")));
    // An empty path in a case means DevicePath must refuse the name and give a reason.
    const struct Case {
        const char* name;
        const cSystemPorts& ports;
        const char* port;
        const char* path; // empty: refused
    } cases[] = {
        {"MappedInThePortsSection", fromIni, "COM3", "/dev/ttyUSB0"},
        {"AnyCase", fromIni, "com3", "/dev/ttyUSB0"},
        {"OtherSectionsDoNotCount", fromIni, "COM1", "/dev/ttyS0"},
        {"EmptyValueFallsBack", fromIni, "COM4", "/dev/ttyS3"},
        {"UnmappedFallsBack", fromIni, "COM16", "/dev/ttyS15"},
        {"MissingIniFallsBack", noIni, "COM2", "/dev/ttyS1"},
        {"MapGivenDirectly", fromMap, "COM2", "/dev/rfcomm0"},
        {"PathAsItStands", fromIni, "/dev/pts/7", "/dev/pts/7"},
        {"ComZeroIsNoPort", fromIni, "COM0", ""},
        {"ComWithoutNumber", fromIni, "COM", ""},
        {"ComWithTrailingText", fromIni, "COM3x", ""},
        {"RelativePath", fromIni, "ttyUSB0", ""},
        {"Empty", fromIni, "", ""},
    };
    // The unmapped cases fall back to COMn as /dev/ttyS(n-1), e.g. COM16 gives /dev/ttyS15 and
    // COM2 gives /dev/ttyS1, so COM0 has no device.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        const QString path = c.ports.DevicePath(QString::fromLatin1(c.port), reason);
        EXPECT_EQ(path, QString::fromLatin1(c.path));
        // A reason is given exactly when no path is returned.
        EXPECT_EQ(reason.isEmpty(), !path.isEmpty()) << reason.toStdString();
    }
}

// The dialout hint appears only for a denied /dev/ttyUSB0 and not for a pseudo terminal; ENOENT
// and EIO read alike, while EBUSY and EWOULDBLOCK differ.
TEST(SystemPorts, FailureReasonsSayWhyInPlainWords) {
    const struct Case {
        int error;
        const char* path;
        const char* says;
        bool dialoutHint;
    } cases[] = {
        {EACCES, "/dev/ttyUSB0", "permission denied on /dev/ttyUSB0", true},
        {EACCES, "/dev/pts/3", "permission denied on /dev/pts/3", false},
        {ENOENT, "/dev/ttyUSB9", "no such device: /dev/ttyUSB9", false},
        {EIO, "/dev/ttyS3", "no such device: /dev/ttyS3", false},
        {EBUSY, "/dev/ttyS0", "/dev/ttyS0 is busy: another program holds the port", false},
        {EWOULDBLOCK, "/dev/ttyS0", "/dev/ttyS0 is busy", false},
        {ENOTTY, "/dev/null", "/dev/null is not a serial device", false},
        {ENOMEM, "/dev/ttyS0", "/dev/ttyS0 cannot be opened: ", false},
    };
    for (const Case& c : cases) {
        const QString reason = cSystemPorts::FailureReason(c.error, QString::fromLatin1(c.path));
        SCOPED_TRACE(reason.toStdString());
        // Only the start is checked, so text may follow, as the generic "cannot be opened: " case
        // needs.
        EXPECT_TRUE(reason.startsWith(QString::fromLatin1(c.says)));
        EXPECT_EQ(
            reason.contains(QLatin1String("sudo usermod -aG dialout $USER, then log in again")),
            c.dialoutHint);
    }
}

TEST(SystemPorts, OpenSaysWhyItFailed) {
    // COM5 maps to /dev/null, a path that exists but is no serial device.
    cSystemPorts ports(QMap<QString, QString>{{"COM5", "/dev/null"}});
    const struct Case {
        const char* port;
        const char* says;
    } cases[] = {
        {"/dev/revode-no-such-tty", "no such device"},
        {"COM5", "/dev/null is not a serial device"},
        {"/tmp", "/tmp is not a serial device"},
        {"LPT1", "is not a port"},
    };
    for (const Case& c : cases) {
        QString reason;
        EXPECT_EQ(ports.Open(QString::fromLatin1(c.port), reason), nullptr);
        EXPECT_TRUE(reason.contains(QLatin1String(c.says))) << reason.toStdString();
    }
}

// Digit runs compare as numbers: ttyS2 comes before ttyS10 and ttyUSB1 before ttyUSB12.
TEST(SystemPorts, PortListIsSortedNaturally) {
    const QStringList sorted{"/dev/ttyACM0", "/dev/ttyS2",   "/dev/ttyS10",
                             "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB12"};
    for (qsizetype i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_TRUE(NaturalLess(sorted[i], sorted[i + 1])) << sorted[i].toStdString();
        EXPECT_FALSE(NaturalLess(sorted[i + 1], sorted[i])) << sorted[i].toStdString();
    }
    // Equal names are not less than each other.
    EXPECT_FALSE(NaturalLess("/dev/ttyS1", "/dev/ttyS1"));
    // What this machine lists varies, so only the order and absolute paths are checked.
    const std::vector<SerialPortEntry> ports = SerialPortList(); // whatever this machine has
    for (std::size_t i = 0; i + 1 < ports.size(); ++i)
        EXPECT_FALSE(NaturalLess(ports[i + 1].path, ports[i].path));
    for (const SerialPortEntry& port : ports)
        EXPECT_TRUE(port.path.startsWith('/')) << port.path.toStdString();
}

// 460800 against 461538 differs by 738, about 0.16%, and passes; 250000 against 256000 differs by
// 2.4% and fails.
TEST(SystemPorts, RateCheckAllowsOnlySmallDeviations) {
    EXPECT_TRUE(posixline::SameRate(250000, 250000));
    EXPECT_TRUE(posixline::SameRate(460800, 461538)); // what a divider makes
    EXPECT_FALSE(posixline::SameRate(250000, 256000));
    EXPECT_FALSE(posixline::SameRate(460800, 9600)); // a driver that kept its old rate
    EXPECT_FALSE(posixline::SameRate(4800, 0));
}

// The bus fills the top byte, then one nibble per port in order: bus 3 with ports 1 and 4 gives
// 0x03140000, and bus 255 with six ports gives 0xFF142F37.
TEST(FtdiAdapters, LocationIdPacksBusAndPortPath) {
    const std::uint8_t ports[] = {1, 4, 2, 15, 3, 7, 5};
    EXPECT_EQ(cLibFtdiD2xx::LocationId(3, ports, 0), 0x03000000u);
    EXPECT_EQ(cLibFtdiD2xx::LocationId(3, ports, 2), 0x03140000u);
    EXPECT_EQ(cLibFtdiD2xx::LocationId(255, ports, 6), 0xFF142F37u);
    // Only six ports fit, so a seventh is dropped and the result equals the six-port one.
    EXPECT_EQ(cLibFtdiD2xx::LocationId(1, ports, 7), cLibFtdiD2xx::LocationId(1, ports, 6));
    // The expected chip type codes are taken as they stand; an unlisted device version gives 3.
    EXPECT_EQ(cLibFtdiD2xx::ChipType(0x0600, true), 5u);
    EXPECT_EQ(cLibFtdiD2xx::ChipType(0x0200, false), 1u);
    EXPECT_EQ(cLibFtdiD2xx::ChipType(0x1234, true), 3u);
}

// Whatever is plugged in here: the listing works or says why, lists only the
// FTDI vendor, and an adapter that is not there cannot be opened.
TEST(FtdiAdapters, ListingAndOpeningWithoutTheAdapter) {
    // Runs against the real library, so each check holds whether or not an adapter is plugged in.
    cLibFtdiD2xx usb;
    std::vector<FtDeviceInfo> devices;
    QString reason;
    if (usb.ListDevices(devices, reason)) {
        for (const FtDeviceInfo& device : devices)
            EXPECT_EQ(device.id >> 16, 0x0403u);
    } else {
        EXPECT_FALSE(reason.isEmpty());
    }
    reason.clear();
    // A location expected to be absent must fail with a reason.
    EXPECT_EQ(usb.OpenByLocation(0xFEFFFFFF, reason), nullptr);
    EXPECT_FALSE(reason.isEmpty());
    reason.clear();
    // An index equal to the listing size lies one past its end.
    EXPECT_EQ(usb.Open(int(devices.size()), reason), nullptr);
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
