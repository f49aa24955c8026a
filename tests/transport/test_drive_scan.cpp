// Finding drives: the mount table as the kernel writes it, the rules of
// which mounts are drives, removable media first, labels read once per
// mount, a medium pulled out between two scans, folders standing in for
// drives. Temporary folders play the mount points.
#include "transport/MountInfo.h"
#include "transport/VolumeLabel.h"
#include "transport/cDriveScanner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>

namespace {

// Each kernel line holds id, parent, major:minor, root, mount point and options, then a variable
// number of optional fields up to "-", then the type and source. Lines that do not parse, blank
// lines and a line without a source are dropped, leaving 3 entries. Escapes are three octal
// digits: \134 is a backslash and \011 a tab, while "\12", with only two digits, stays as written.
// Udev labels use \x with hex instead.
TEST(MountInfo, LinesBecomeEntriesWithTheirEscapesUndone) {
    const QByteArray table =
        "36 35 98:0 / /mnt1 rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
        "41 28 8:17 / /media/user/MY\\040DISK rw,nosuid shared:7 unbindable - vfat /dev/sdb1 rw\n"
        "42 28 8:18 /sub /srv/bind rw - ext4 /dev/sdb2 rw\n"
        "garbage line\n"
        "43 28 0:50 / /net rw - nfs4\n" // no source field: not well-formed
        "\n";
    const std::vector<MountEntry> entries = ParseMountInfo(table);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, 36);
    EXPECT_EQ(entries[0].major, 98u);
    EXPECT_EQ(entries[0].fsType, "ext3");
    EXPECT_EQ(entries[1].mountPoint, "/media/user/MY DISK");
    EXPECT_EQ(entries[1].source, "/dev/sdb1");
    EXPECT_EQ(entries[1].minor, 17u);
    EXPECT_EQ(entries[2].root, "/sub");
    EXPECT_EQ(UnescapeMountPath("a\\134b\\011c\\12"), "a\\b\tc\\12");
    EXPECT_EQ(UnescapeUdevLabel("MY\\x20DISK"), "MY DISK");
}

// The scanner gets three callbacks: the mount table, a label reader that counts its calls per
// mount id, and a removability test keyed on the source device.
class DriveScan : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // A folder that plays a mount point.
    QString Mount(const char* name) {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    // Spaces in the mount point become \040, as the kernel writes them. The parent id is always
    // 28.
    static QByteArray Line(int id, const char* device, const QString& mountPoint, const char* type,
                           const char* source, const char* root = "/") {
        return QByteArray::number(id) + " 28 " + device + " " + root + " " +
               mountPoint.toUtf8().replace(" ", "\\040") + " rw shared:1 - " + type + " " + source +
               " rw\n";
    }
    cDriveScanner Scanner() {
        return cDriveScanner(DriveSources{
            [this] { return table_; },
            [this](const MountEntry& entry) {
                ++labelReads_[entry.id];
                return labels_.value(entry.source);
            },
            [this](const MountEntry& entry) { return removable_.contains(entry.source); }});
    }
    // Each drive becomes "folder=label", so one comparison checks order, membership and labels.
    static QStringList Roots(const std::vector<DriveEntry>& drives) {
        QStringList roots;
        for (const DriveEntry& drive : drives)
            roots << QDir(drive.root).dirName() + QLatin1Char('=') + drive.label;
        return roots;
    }

    QTemporaryDir dir_;
    QByteArray table_;
    QMap<QString, QString> labels_;
    QStringList removable_;
    std::map<int, int> labelReads_;
};

// Only block-device file systems stay: nfs4, cifs, sshfs, tmpfs and proc are dropped, as are the
// second mount of /dev/sdb1 and the bind of the sub-folder /sub. Removable media come first, and
// "stick a" precedes "stick b" although it is later in the table. The system disk has no label, so
// nothing follows its "=".
TEST_F(DriveScan, BlockDeviceFileSystemsOnlyRemovableFirst) {
    table_ = Line(20, "254:0", Mount("system"), "ext4", "/dev/vda") +
             Line(21, "8:17", Mount("stick b"), "vfat", "/dev/sdb1") +
             Line(22, "8:33", Mount("stick a"), "exfat", "/dev/sdc1") +
             Line(23, "0:40", Mount("share"), "nfs4", "server:/export") +
             Line(24, "0:41", Mount("windows"), "cifs", "//server/share") +
             Line(25, "0:42", Mount("ssh"), "fuse.sshfs", "user@host:") +
             Line(26, "0:22", Mount("run"), "tmpfs", "tmpfs") +
             Line(27, "0:21", Mount("proc"), "proc", "proc") +
             Line(28, "8:17", Mount("again"), "vfat", "/dev/sdb1") +        // second mount point
             Line(29, "8:18", Mount("bound"), "ext4", "/dev/sdb2", "/sub"); // a sub-folder
    labels_ = {{"/dev/sdb1", "VXRT7X"}, {"/dev/sdc1", "CARD"}};
    removable_ = {"/dev/sdb1", "/dev/sdc1"};
    EXPECT_EQ(Roots(Scanner().Scan()), (QStringList{"stick a=CARD", "stick b=VXRT7X", "system="}));
}

TEST_F(DriveScan, APulledMediumIsSkippedSilentlyAndLabelsAreReadOncePerMount) {
    const QString stick = Mount("stick");
    table_ = Line(30, "8:17", stick, "vfat", "/dev/sdb1") +
             Line(31, "8:33", Mount("card"), "vfat", "/dev/sdc1");
    labels_ = {{"/dev/sdb1", "VXRT7M"}, {"/dev/sdc1", "CARD"}};
    cDriveScanner scanner = Scanner();
    EXPECT_EQ(Roots(scanner.Scan()), (QStringList{"card=CARD", "stick=VXRT7M"}));
    EXPECT_EQ(Roots(scanner.Scan()), (QStringList{"card=CARD", "stick=VXRT7M"}));
    // Two scans read the label of mount 30 only once.
    EXPECT_EQ(labelReads_[30], 1);

    // Pulled out: the table still names it for a moment, the folder is gone.
    ASSERT_TRUE(QDir(stick).removeRecursively());
    // The table still lists mount 30, but its folder is gone, so it is left out without an error.
    EXPECT_EQ(Roots(scanner.Scan()), QStringList{"card=CARD"});
    // Another medium in the same slot is a new mount: its label is read.
    ASSERT_TRUE(QDir().mkpath(stick));
    labels_["/dev/sdb1"] = "VXRT7X";
    // The new id 32 on the same device and folder counts as a new mount, so its label is read
    // again.
    table_ = Line(32, "8:17", stick, "vfat", "/dev/sdb1");
    EXPECT_EQ(Roots(scanner.Scan()), QStringList{"stick=VXRT7X"});
}

TEST_F(DriveScan, StandInFoldersComeFirstAndMissingOnesAreSkipped) {
    table_ = Line(40, "8:17", Mount("stick"), "vfat", "/dev/sdb1");
    cDriveScanner scanner = Scanner();
    scanner.SetStandIns({Mount("VXRT7M") + QStringLiteral("/"), dir_.filePath("missing")});
    const std::vector<DriveEntry> drives = scanner.Scan();
    EXPECT_EQ(Roots(drives), (QStringList{"VXRT7M=VXRT7M", "stick="}));
    EXPECT_TRUE(drives[0].standIn);
    // The trailing slash passed to SetStandIns is dropped from the root.
    EXPECT_FALSE(drives[0].root.endsWith(QLatin1Char('/')));
}

TEST_F(DriveScan, AnUnreadableTableGivesOnlyTheStandIns) {
    // The length is given explicitly because the data starts with a NUL, which would otherwise end
    // the literal.
    table_ = QByteArray("\0\xff garbage - - -\n", 17);
    EXPECT_TRUE(Scanner().Scan().empty());
}

} // namespace
