// The device objects of one program run: the serial transport (the system's
// ports, or links the caller gives) and the USB adapters (libftdi1, or a
// simulated bus). The desktop program installs one set for all its pages;
// the command-line tool makes its own; tests make one of simulated devices.
#pragma once

#include <QString>

#include <memory>
#include <mutex>

class VxComm;
class cD2xx;
class cDriveScanner;
class cPortOpener;
class cSerial;
class cTicks;

class cLoggerDevices {
public:
    // The system's serial ports (COMn mapped through the [Ports] section of
    // iniPath) and its real USB adapters.
    explicit cLoggerDevices(const QString& iniPath);
    // The system's serial ports with the USB adapters given (a simulated bus
    // on its clock).
    cLoggerDevices(const QString& iniPath, std::unique_ptr<cD2xx> usb, cTicks& ticks);
    cLoggerDevices(std::unique_ptr<cPortOpener> ports, std::unique_ptr<cD2xx> usb, cTicks& ticks);
    ~cLoggerDevices();

    cLoggerDevices(const cLoggerDevices&) = delete;
    cLoggerDevices& operator=(const cLoggerDevices&) = delete;

    cSerial& Serial() { return *serial_; }
    cD2xx& Usb() { return *usb_; }
    cTicks& Ticks() { return ticks_; }
    // The drives the drive loggers are looked for on (with the stand-in
    // folders of --drive), and the one VX interface of the run (made on
    // first use: its buffers take 8 MiB).
    cDriveScanner& Drives() { return *drives_; }
    VxComm& Vx();

    // The set the pages use; nullptr until the program installs one.
    static cLoggerDevices* Shared();
    static void SetShared(cLoggerDevices* devices);

private:
    std::unique_ptr<cPortOpener> ports_;
    std::unique_ptr<cD2xx> usb_;
    cTicks& ticks_;
    std::unique_ptr<cSerial> serial_;
    std::unique_ptr<cDriveScanner> drives_;
    std::once_flag vxMade_;
    std::unique_ptr<VxComm> vx_;
};
