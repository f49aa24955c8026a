/*
 * Turns a logger page's port name into a device path and opens it as a POSIX serial link, putting
 * an open failure's errno into plain words. DevicePath tries the COMn form first: it looks the
 * number up in the INI file when one was given, reloading it at every call, or else in the map
 * given to the constructor. When neither names a path it uses /dev/ttyS<n-1>. Names starting with
 * a slash pass through unchanged.
 */
#include "transport/cSystemPorts.h"

#include "transport/cPosixSerialLink.h"

#include "common/cIniFile.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace {

const QString DialoutHint = QStringLiteral(
    "; the user must be in the dialout group: add yourself with: sudo usermod -aG dialout "
    "$USER, then log in again");

// Terminal devices belong to the dialout group on Debian; pseudo-terminals
// and other paths do not.
bool IsTtyDevice(const QString& path) {
    return path.startsWith(QLatin1String("/dev/tty"));
}

QString ComKey(int comNumber) {
    return QStringLiteral("COM%1").arg(comNumber);
}

} // namespace

cSystemPorts::cSystemPorts(const QString& iniPath) : iniPath_(iniPath) {}

cSystemPorts::cSystemPorts(const QMap<QString, QString>& comPaths) {
    for (auto it = comPaths.begin(); it != comPaths.end(); ++it)
        comPaths_.insert(it.key().toUpper(), it.value());
}

int cSystemPorts::ComNumber(const QString& portName) {
    // Allows up to nine digits with no leading zero, so "COM0" and "COM01" give 0, and toInt
    // always fits an int: the largest, COM999999999, is below 2^31.
    static const QRegularExpression pattern(QStringLiteral("^COM([1-9][0-9]{0,8})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(portName);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString cSystemPorts::DefaultComPath(int comNumber) {
    // COM1 maps to /dev/ttyS0 and COM3 to /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}

QString cSystemPorts::MappedPath(int comNumber) const {
    if (!iniPath_.isEmpty()) {
        cIniFile ini;
        // An unreadable INI file maps nothing, so DevicePath falls back to the default path.
        if (!ini.Load(iniPath_))
            return QString();
        return ini.ReadString(QLatin1String(PortsSection), ComKey(comNumber), QString());
    }
    // Keys were upper-cased at construction and ComKey builds upper case, so "com2" given to the
    // constructor is found as COM2; a value of only spaces counts as unmapped.
    return comPaths_.value(ComKey(comNumber)).trimmed();
}

QString cSystemPorts::DevicePath(const QString& portName, QString& reason) const {
    if (const int comNumber = ComNumber(portName); comNumber > 0) {
        const QString mapped = MappedPath(comNumber);
        return mapped.isEmpty() ? DefaultComPath(comNumber) : mapped;
    }
    if (portName.startsWith(QLatin1Char('/')))
        return portName;
    reason = QStringLiteral("\"%1\" is not a port: give COM1, COM2, ... or a device path such "
                            "as /dev/ttyUSB0")
                 .arg(portName);
    return QString();
}

std::unique_ptr<cByteLink> cSystemPorts::Open(const QString& portName, QString& reason) {
    const QString path = DevicePath(portName, reason);
    if (path.isEmpty())
        return nullptr;
    int error = 0;
    std::unique_ptr<cPosixSerialLink> link = cPosixSerialLink::Open(path, error);
    // reason is written only on failure, and only here or in DevicePath.
    if (!link)
        reason = FailureReason(error, path);
    return link;
}

QString cSystemPorts::FailureReason(int error, const QString& path) {
    switch (error) {
    case EACCES:
    case EPERM:
        // The dialout hint is added only for /dev/tty* paths; other paths get the bare message.
        return QStringLiteral("permission denied on %1").arg(path) +
               (IsTtyDevice(path) ? DialoutHint : QString());
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
        return QStringLiteral("no such device: %1").arg(path);
    case EBUSY:
    case EWOULDBLOCK:
        return QStringLiteral("%1 is busy: another program holds the port").arg(path);
    case ENOTTY:
    case EISDIR:
    case ENOTDIR:
        return QStringLiteral("%1 is not a serial device").arg(path);
    default:
        return QStringLiteral("%1 cannot be opened: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(error)));
    }
}
