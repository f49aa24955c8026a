/*
 * Finds a block device's volume label and whether it is removable. VolumeLabel first reads the
 * label from the file system header with libblkid. Only when the device cannot be opened does it
 * scan /dev/disk/by-label for a link to the same device and undo udev's "\xNN" escapes in the
 * link's name. IsRemovableDevice maps a major:minor pair to its sysfs folder and checks the
 * removable flags of the device and of its parent disk, or a USB part in its path.
 */
#include "transport/VolumeLabel.h"

#include "common/FileNameCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <blkid/blkid.h>

namespace {

const QString ByLabelFolder = QStringLiteral("/dev/disk/by-label");
const QString SysBlockDevices = QStringLiteral("/sys/dev/block/%1:%2");
const QString UsbPathPart = QStringLiteral("/usb");
constexpr int HexEscapeLength = 4; // "\xNN"

// `opened` separates "no label" from "cannot read", so a readable device without a label returns
// empty and never falls back to udev.
QString ProbedLabel(const QByteArray& device, bool& opened) {
    opened = false;
    blkid_probe probe = blkid_new_probe_from_filename(device.constData());
    if (!probe)
        return QString();
    opened = true;
    blkid_probe_enable_superblocks(probe, 1);
    // Only the label is asked for. A failed probe or a missing LABEL value leaves the result
    // empty.
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL);
    QString label;
    const char* value = nullptr;
    if (blkid_do_safeprobe(probe) == 0 &&
        blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0 && value)
        label = QString::fromUtf8(value);
    blkid_free_probe(probe);
    return label;
}

QString PublishedLabel(const QString& devicePath) {
    // Both sides are resolved through their links, so a by-label link matches the device even when
    // `devicePath` is itself a link.
    const QString device = QFileInfo(devicePath).canonicalFilePath();
    const QDir folder(ByLabelFolder);
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files)) {
        if (link.canonicalFilePath() == device)
            return UnescapeUdevLabel(link.fileName());
    }
    return QString();
}

// True only when the file opens and its first byte is '1'.
bool ReadsOne(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(1) == "1";
}

} // namespace

QString VolumeLabel(const QString& devicePath) {
    bool opened = false;
    const QString label = ProbedLabel(EncodeFileName(devicePath), opened);
    return opened ? label : PublishedLabel(devicePath);
}

bool IsRemovableDevice(unsigned major, unsigned minor) {
    // "/sys/dev/block/8:17" resolves to the device's own sysfs folder. It is empty when no such
    // device exists.
    const QString device = QFileInfo(SysBlockDevices.arg(major).arg(minor)).canonicalFilePath();
    if (device.isEmpty())
        return false;
    // A partition's own folder has no "removable"; its disk's folder has.
    const QString disk = QFileInfo(device).path();
    return ReadsOne(device + QStringLiteral("/removable")) ||
           ReadsOne(disk + QStringLiteral("/removable")) || device.contains(UsbPathPart);
}

QString UnescapeUdevLabel(const QString& name) {
    QByteArray bytes;
    const QByteArray raw = EncodeFileName(name);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        bool ok = false;
        // Needs four characters, "\x" plus two hex digits. A non-hex pair fails toInt, so the
        // backslash is copied as it stands.
        const int value = raw[i] == '\\' && i + HexEscapeLength <= raw.size() && raw[i + 1] == 'x'
                              ? raw.mid(i + 2, 2).toInt(&ok, 16)
                              : 0;
        if (ok) {
            bytes.append(char(value));
            // The loop's ++i supplies the fourth step: "MY\x20DISK" gives "MY DISK".
            i += HexEscapeLength - 1;
        } else {
            bytes.append(raw[i]);
        }
    }
    // The unescaped bytes are read as UTF-8.
    return QString::fromUtf8(bytes);
}
