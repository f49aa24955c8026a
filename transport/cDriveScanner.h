// The drives of this computer as the logger pages look for them. On Linux
// the drive letters of a desktop system become the mounted file systems:
// every file system mounted from a block device, read from
// /proc/self/mountinfo, with the volume label of its device (libblkid).
// Removable media come first, then the other drives, each group ordered by
// mount point. Network and pseudo file systems are skipped, and so is a
// medium whose mount point cannot be reached any more (pulled out since the
// table was read): silently, as a drive without a medium is.
//
// Folders named with --drive stand in for drives, ahead of the real ones, so
// that a page can be tried on a folder (a simulated logger, a copy of a
// memory card).
#pragma once

#include "transport/MountInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

struct DriveEntry {
    QString root;  // mount point or stand-in folder, without a trailing "/"
    QString label; // volume label (empty when none); a stand-in's folder name
    bool removable = false;
    bool standIn = false;
};

// Where a scan takes its facts from; tests give their own.
struct DriveSources {
    std::function<QByteArray()> mountInfo;
    // The volume label of a mounted file system's device; empty when it has
    // none or the device cannot be read.
    std::function<QString(const MountEntry&)> label;
    std::function<bool(const MountEntry&)> removable;
};

// The system's own: /proc/self/mountinfo, libblkid and sysfs.
DriveSources SystemDriveSources();

// Whether the mount is one of a drive: a file system on a block device
// (not a network or pseudo file system) mounted as a whole.
bool IsDriveMount(const MountEntry& entry);

class cDriveScanner {
public:
    cDriveScanner();
    explicit cDriveScanner(DriveSources sources);

    void SetSources(DriveSources sources);
    // Folders that stand in for drives (missing ones are skipped at a scan).
    void SetStandIns(const QStringList& folders);
    QStringList StandIns() const;

    // Stand-ins first, then removable media, then the other drives.
    std::vector<DriveEntry> Scan();

private:
    using LabelCache = std::map<std::tuple<int, unsigned, unsigned>, QString>;
    // The label of a mount, from the cache when known; what is used goes
    // into `kept`.
    QString Label(const MountEntry& entry, LabelCache& kept);

    mutable std::mutex mutex_;
    DriveSources sources_;
    QStringList standIns_;
    // Labels by mount: a label is read once per mount, a new medium in the
    // same slot is a new mount.
    LabelCache labels_;
};
