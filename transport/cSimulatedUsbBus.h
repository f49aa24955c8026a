// FTDI adapters in memory, for tests and for trying the program without
// hardware: each has its device-list entry, an EEPROM and, behind it, a
// simulated logger (a cDeviceSide). Adapters can be plugged in and pulled
// out while the program runs; an open handle to a pulled adapter fails.
//
// Time runs on the cTicks given: bytes written reach the logger at once, a
// read takes what the logger has sent at once, and a read that finds nothing
// lets its whole time-out pass on that clock (in tests a virtual one).
//
// Every call on an adapter is recorded as a line of text ("SetBaudRate 4800",
// "SetDataCharacteristics 8 1 N", "SetRts 1", "Purge 1 1", ...) so tests can
// check what a driver did and in which order; reads are not recorded. Any
// call, the listing and the open can be made to fail on request.
#pragma once

#include "transport/cD2xx.h"

#include <QStringList>

#include <map>
#include <mutex>

class cDeviceSide;
class cTicks;

class cSimulatedUsbBus final : public cD2xx {
public:
    struct Adapter {
        FtDeviceInfo info;
        FtEepromData eeprom;
        cDeviceSide* endpoint = nullptr; // the logger behind it; none: silent
    };

    // The line as the adapter was last set.
    struct LineState {
        bool open = false;
        int baud = 9600;
        int dataBits = 8;
        int stopBits = 1;
        char parity = 'N';
        bool flowControlNone = false;
        bool rts = false;
        std::uint8_t latencyMs = 16;
        int readTimeoutMs = 0;
        int writeTimeoutMs = 0;
        std::uint32_t usbInSize = 4096;
        std::uint32_t usbOutSize = 4096;
    };

    // The bus must outlive every device opened on it.
    explicit cSimulatedUsbBus(cTicks& ticks);
    ~cSimulatedUsbBus() override;

    // Plugs an adapter in behind the others (its location id must be new);
    // false when the location is taken.
    bool Plug(const Adapter& adapter);
    // Pulls the adapter out; an open handle to it fails from then on.
    bool Unplug(std::uint32_t locationId);

    // With a reason, the listing or every open fails with it; empty: works.
    void FailListing(const QString& reason);
    void FailOpen(const QString& reason);
    // The named call ("SetUsbParameters", "SetBaudRate", ...) returns false
    // on every adapter until FailCall is called again with an empty name.
    void FailCall(const QString& name);

    QStringList Calls(std::uint32_t locationId) const;
    void ClearCalls(std::uint32_t locationId);
    LineState Line(std::uint32_t locationId) const;
    FtEepromData Eeprom(std::uint32_t locationId) const;

    bool ListDevices(std::vector<FtDeviceInfo>& devices, QString& reason) override;
    std::unique_ptr<cD2xxDevice> Open(int index, QString& reason) override;
    std::unique_ptr<cD2xxDevice> OpenByLocation(std::uint32_t locationId, QString& reason) override;

private:
    friend class cSimulatedUsbDevice;

    struct Slot {
        Adapter adapter;
        LineState line;
        QStringList calls;
        std::uint64_t plugCount = 0; // tells a replugged adapter from the one opened
    };

    // The slot of an open device, or nullptr when it was pulled out (the
    // caller holds mutex_).
    Slot* Find(std::uint32_t locationId, std::uint64_t plugCount);
    // Records a call; false when it was asked to fail (mutex_ held).
    bool Record(Slot& slot, const QString& name, const QString& arguments = QString());

    cTicks& ticks_;
    mutable std::mutex mutex_;
    std::vector<std::uint32_t> order_; // plug order of the locations
    std::map<std::uint32_t, Slot> slots_;
    std::vector<std::uint32_t> lastListing_;
    std::uint64_t plugs_ = 0;
    QString listFailure_;
    QString openFailure_;
    QString failingCall_;
};
