// The serial devices of the system behind the port names of the logger pages.
// "COMn" (n >= 1) opens the path given by key COMn of section [Ports] of the
// working defaults.ini when it is there, else /dev/ttyS<n-1>; a name starting
// with "/" is a device path; any other name is refused with a reason.
#pragma once

#include "transport/cPortOpener.h"

#include <QMap>
#include <QString>

class cSystemPorts final : public cPortOpener {
public:
    // The INI section that maps "COMn" to a device path.
    static constexpr const char* PortsSection = "Ports";

    // Reads the [Ports] section of iniPath at every open, so an edited file
    // counts at once; an empty or missing file maps nothing.
    explicit cSystemPorts(const QString& iniPath);
    // The mapping given directly: "COMn" (any case) to a device path.
    explicit cSystemPorts(const QMap<QString, QString>& comPaths);

    std::unique_ptr<cByteLink> Open(const QString& portName, QString& reason) override;

    // The device path a port name stands for; empty (with the reason) for a
    // name that is neither "COMn" nor a path.
    QString DevicePath(const QString& portName, QString& reason) const;

    // n of "COMn" (any case, n >= 1); 0 for any other name.
    static int ComNumber(const QString& portName);
    // The path "COMn" opens when [Ports] does not name one.
    static QString DefaultComPath(int comNumber);
    // Why opening path failed, in plain words, from its errno value.
    static QString FailureReason(int error, const QString& path);

private:
    QString MappedPath(int comNumber) const;

    QString iniPath_;
    QMap<QString, QString> comPaths_; // keys in upper case
};
