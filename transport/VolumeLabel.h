// What the system knows of a mounted medium's device: its volume label and
// whether it is removable.
#pragma once

#include <QString>

// The label of the file system on the block device (libblkid reads it from
// the file system's own header, as udev does). Where the device cannot be
// opened (no permission), the label udev published under /dev/disk/by-label
// is taken. Empty when it has none or nothing can be read.
QString VolumeLabel(const QString& devicePath);

// Whether the device (or the disk it is a partition of) reports removable
// media, or hangs on a USB bus (card readers and sticks that do not report
// it); from sysfs.
bool IsRemovableDevice(unsigned major, unsigned minor);

// A label as udev writes it into a link name ("MY\x20DISK") made plain.
QString UnescapeUdevLabel(const QString& name);
