/*
 * Owns the device objects of one run and builds the serial transport from the port opener, USB
 * adapters and clock it holds; a static pointer hands the pages the set the program installed.
 */
#include "loggers/cLoggerDevices.h"

#include "transport/VxComm.h"
#include "transport/cDriveScanner.h"
#include "transport/cLibFtdiD2xx.h"
#include "transport/cSerial.h"
#include "transport/cSystemPorts.h"
#include "transport/cTicks.h"

namespace {
cLoggerDevices* gShared = nullptr;
}

cLoggerDevices::cLoggerDevices(const QString& iniPath)
    : cLoggerDevices(std::make_unique<cSystemPorts>(iniPath), std::make_unique<cLibFtdiD2xx>(),
                     SystemTicks()) {}

cLoggerDevices::cLoggerDevices(const QString& iniPath, std::unique_ptr<cD2xx> usb, cTicks& ticks)
    : cLoggerDevices(std::make_unique<cSystemPorts>(iniPath), std::move(usb), ticks) {}

cLoggerDevices::cLoggerDevices(std::unique_ptr<cPortOpener> ports, std::unique_ptr<cD2xx> usb,
                               cTicks& ticks)
    : ports_(std::move(ports)), usb_(std::move(usb)), ticks_(ticks),
      serial_(std::make_unique<cSerial>(ticks_, *ports_, *usb_)),
      drives_(std::make_unique<cDriveScanner>()) {}

// Clears the shared pointer only when it points here, so Shared() never returns this destroyed
// set.
cLoggerDevices::~cLoggerDevices() {
    if (gShared == this)
        gShared = nullptr;
}

VxComm& cLoggerDevices::Vx() {
    // call_once makes the VX interface on first use, and only once even when several threads ask
    // at the same time.
    std::call_once(vxMade_, [this] { vx_ = std::make_unique<VxComm>(); });
    return *vx_;
}

cLoggerDevices* cLoggerDevices::Shared() {
    return gShared;
}

void cLoggerDevices::SetShared(cLoggerDevices* devices) {
    gShared = devices;
}
