#include "transport/cDriveScanner.h"

#include "transport/VolumeLabel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>

namespace {

const QString MountInfoPath = QStringLiteral("/proc/self/mountinfo");
const QString DevicePrefix = QStringLiteral("/dev/");
const QString WholeFileSystem = QStringLiteral("/");

// File systems that live on another computer: never a drive, and touching
// one that hangs would hang the scan. Their sources are no block devices
// either; the list keeps the rule explicit.
const QStringList NetworkTypes{
    QStringLiteral("nfs"),        QStringLiteral("nfs4"),      QStringLiteral("cifs"),
    QStringLiteral("smb3"),       QStringLiteral("smbfs"),     QStringLiteral("ncpfs"),
    QStringLiteral("afs"),        QStringLiteral("ceph"),      QStringLiteral("glusterfs"),
    QStringLiteral("9p"),         QStringLiteral("lustre"),    QStringLiteral("davfs"),
    QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.s3fs"), QStringLiteral("fuse.rclone"),
};

QByteArray ReadMountInfo() {
    QFile file(MountInfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // A proc file has no size; read until its end.
    return file.readAll();
}

// Trailing slashes are cut, but a lone "/" stays, so the root file system keeps its path; for
// example "/media/x//" becomes "/media/x".
QString WithoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool Reachable(const QString& folder) {
    return QFileInfo(folder).isDir();
}

void SortByRoot(std::vector<DriveEntry>& drives) {
    // Removable entries sort first; the stable sort keeps equal roots in the order the table gave
    // them.
    std::stable_sort(drives.begin(), drives.end(), [](const DriveEntry& a, const DriveEntry& b) {
        if (a.removable != b.removable)
            return a.removable;
        return a.root < b.root;
    });
}

} // namespace

DriveSources SystemDriveSources() {
    return {ReadMountInfo, [](const MountEntry& entry) { return VolumeLabel(entry.source); },
            [](const MountEntry& entry) { return IsRemovableDevice(entry.major, entry.minor); }};
}

bool IsDriveMount(const MountEntry& entry) {
    // A mount whose root inside its file system is not "/" shows only a subfolder of the device,
    // as a bind mount does, and is skipped.
    return entry.source.startsWith(DevicePrefix) && !NetworkTypes.contains(entry.fsType) &&
           entry.root == WholeFileSystem;
}

cDriveScanner::cDriveScanner() : cDriveScanner(SystemDriveSources()) {}

cDriveScanner::cDriveScanner(DriveSources sources) : sources_(std::move(sources)) {}

void cDriveScanner::SetSources(DriveSources sources) {
    std::lock_guard lock(mutex_);
    sources_ = std::move(sources);
    // New sources may label devices differently, so no cached label is kept.
    labels_.clear();
}

void cDriveScanner::SetStandIns(const QStringList& folders) {
    std::lock_guard lock(mutex_);
    standIns_.clear();
    for (const QString& folder : folders)
        standIns_ << WithoutTrailingSlash(QDir::cleanPath(QDir(folder).absolutePath()));
}

QStringList cDriveScanner::StandIns() const {
    std::lock_guard lock(mutex_);
    return standIns_;
}

std::vector<DriveEntry> cDriveScanner::Scan() {
    std::lock_guard lock(mutex_);
    std::vector<DriveEntry> drives;
    for (const QString& folder : standIns_) {
        if (Reachable(folder))
            drives.push_back({folder, QFileInfo(folder).fileName(), false, true});
    }
    std::vector<DriveEntry> mounted;
    std::set<std::pair<unsigned, unsigned>> seen;
    LabelCache labels;
    const QByteArray table = sources_.mountInfo ? sources_.mountInfo() : QByteArray();
    for (const MountEntry& entry : ParseMountInfo(table)) {
        // A device mounted twice is one drive, at its first mount point.
        if (!IsDriveMount(entry) || !seen.insert({entry.major, entry.minor}).second)
            continue;
        if (!Reachable(entry.mountPoint))
            continue;
        // Without a removable source every mounted drive counts as fixed.
        const bool removable = sources_.removable && sources_.removable(entry);
        mounted.push_back(
            {WithoutTrailingSlash(entry.mountPoint), Label(entry, labels), removable, false});
    }
    // Mounts that are gone take their labels with them.
    labels_ = std::move(labels);
    SortByRoot(mounted);
    drives.insert(drives.end(), mounted.begin(), mounted.end());
    return drives;
}

QString cDriveScanner::Label(const MountEntry& entry, LabelCache& kept) {
    const auto key = std::make_tuple(entry.id, entry.major, entry.minor);
    if (const auto found = labels_.find(key); found != labels_.end()) {
        // A cached label is copied into kept so that it survives the replacement of the cache at
        // the end of Scan.
        kept[key] = found->second;
        return found->second;
    }
    const QString label = sources_.label ? sources_.label(entry) : QString();
    // No label yet may mean a device not readable yet: asked again next time.
    if (!label.isEmpty())
        kept[key] = label;
    return label;
}
