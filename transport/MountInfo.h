// The mount table of this process as the kernel gives it in
// /proc/self/mountinfo: one line per mount, "ID PARENT MAJ:MIN ROOT
// MOUNT-POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER-OPTIONS". Blanks, tabs,
// newlines and backslashes inside paths come as octal escapes ("\040").
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct MountEntry {
    int id = 0;         // the mount's own number; a new mount gets a new one
    unsigned major = 0; // device number of the file system
    unsigned minor = 0;
    QString root;       // folder of the file system mounted here ("/" for all of it)
    QString mountPoint; // where it is mounted
    QString fsType;     // "vfat", "ext4", "nfs4", "fuse.sshfs" ...
    QString source;     // "/dev/sdb1", "server:/export", "tmpfs" ...
};

// Every well-formed line of text, in the kernel's order; lines that do not
// have the fields above are skipped.
std::vector<MountEntry> ParseMountInfo(const QByteArray& text);

// A path of the table with its octal escapes undone.
QString UnescapeMountPath(const QByteArray& field);
