// The drive scan and the VX files on a real file system: the test makes a
// small image, formats it with the label VXRT7X (FAT where the kernel has
// it, else ext4), loop-mounts it, and looks for it the way the page does:
// /proc/self/mountinfo, libblkid's label, O_DIRECT transfers. It needs root
// and loop devices; elsewhere it is skipped with the reason. Whatever it
// set up is taken down again, also when a check fails.
#include "transport/VolumeLabel.h"
#include "transport/VxComm.h"
#include "transport/cDriveScanner.h"
#include "transport/cUncachedFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <unistd.h>

namespace {

const QString Label = QStringLiteral("VXRT7X");

bool Run(const QString& program, const QStringList& args, QString* out = nullptr) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (out)
        *out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return true;
}

bool KernelHas(const QByteArray& fileSystem) {
    QFile file(QStringLiteral("/proc/filesystems"));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("\t" + fileSystem + "\n");
}

// A labelled image on a loop device, mounted; taken down when it goes.
class cMountedImage {
public:
    ~cMountedImage() {
        if (mounted_)
            Run(QStringLiteral("umount"), {mountPoint_});
        if (!loop_.isEmpty())
            Run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
    }

    // Empty when mounted; else why not.
    QString Make(const QTemporaryDir& dir) {
        if (geteuid() != 0)
            return QStringLiteral("loop-mounting an image needs root");
        const bool fat = KernelHas("vfat") && !Find("mkfs.vfat").isEmpty();
        const QString mkfs = Find(fat ? "mkfs.vfat" : "mkfs.ext4");
        if (mkfs.isEmpty() || Find("losetup").isEmpty() || (!fat && !KernelHas("ext4")))
            return QStringLiteral("no mkfs.vfat (dosfstools) or mkfs.ext4, losetup or kernel "
                                  "file system for the image");
        const QString image = dir.filePath(QStringLiteral("drive.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 * 1024 * 1024))
            return QStringLiteral("cannot make the image file");
        file.close();
        const QStringList format =
            fat ? QStringList{"-n", Label, image} : QStringList{"-q", "-F", "-L", Label, image};
        if (!Run(mkfs, format))
            return QStringLiteral("%1 failed").arg(mkfs);
        if (!Run(QStringLiteral("losetup"), {"-f", "--show", image}, &loop_) || loop_.isEmpty())
            return QStringLiteral("no free loop device (losetup -f failed)");
        mountPoint_ = dir.filePath(Label);
        if (!QDir().mkpath(mountPoint_) || !Run(QStringLiteral("mount"), {loop_, mountPoint_}))
            return QStringLiteral("mounting %1 is not allowed here").arg(loop_);
        mounted_ = true;
        fileSystem_ = fat ? QStringLiteral("vfat") : QStringLiteral("ext4");
        return QString();
    }

    const QString& MountPoint() const { return mountPoint_; }
    const QString& Loop() const { return loop_; }
    const QString& FileSystem() const { return fileSystem_; }

private:
    static QString Find(const char* program) {
        return QStandardPaths::findExecutable(QString::fromLatin1(program),
                                              {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    }

    QString loop_;
    QString mountPoint_;
    QString fileSystem_;
    bool mounted_ = false;
};

TEST(RealMount, ALabelledLoopDriveIsFoundAndItsFilesGoPastTheCache) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    cMountedImage drive;
    if (const QString reason = drive.Make(dir); !reason.isEmpty())
        GTEST_SKIP() << "no real file system to mount: " << reason.toStdString();

    EXPECT_EQ(VolumeLabel(drive.Loop()), Label);
    cDriveScanner scanner; // the system's mount table, libblkid and sysfs
    bool found = false;
    for (const DriveEntry& entry : scanner.Scan()) {
        if (entry.root == drive.MountPoint()) {
            found = true;
            EXPECT_EQ(entry.label, Label);
            EXPECT_FALSE(entry.removable) << "a loop device is no removable medium";
        }
    }
    EXPECT_TRUE(found) << drive.FileSystem().toStdString();

    // The six files on the drive, written and read back past the cache.
    for (const char* name : {"CONTROL", "CURRENT", "CAL", "SETTINGS", "TRIGGER", "DATA"}) {
        QFile file(drive.MountPoint() + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(name == QByteArray("DATA") ? 100000 : 32768, char(0x11)));
    }
    cUncachedFile probe;
    ASSERT_TRUE(probe.Open(drive.MountPoint() + QStringLiteral("/CONTROL")));
    EXPECT_TRUE(probe.Direct()) << "this file system takes O_DIRECT";
    probe.Close();
    VxComm comm;
    std::memset(comm.Control(), 0x42, 512);
    ASSERT_TRUE(comm.WriteControl(drive.MountPoint()));
    ASSERT_NE(comm.ReadControl(drive.MountPoint()), nullptr);
    EXPECT_EQ(comm.Control()[511], 0x42);
    ASSERT_TRUE(comm.ReadData(drive.MountPoint(), nullptr).has_value());
    EXPECT_EQ(comm.Data()[99999], 0x11);
    EXPECT_EQ(comm.Data()[100000], 0xFF);
}

} // namespace
