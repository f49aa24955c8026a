/*
 * Simulates a USB bus of FTDI adapters for tests, on the tick source given at construction. The
 * bus keeps one slot per location id, holding the adapter, its line state, a log of calls and the
 * plug count it was plugged with. ListDevices takes a snapshot of the plug order, Open turns a
 * list index into a location through that snapshot, and OpenByLocation marks the slot open and
 * hands out a handle. Every handle call finds its slot again by location and plug count, writes a
 * line to the slot's log and can be made to fail by name. All of this runs under one mutex; reads
 * drop it before they sleep.
 */
#include "transport/cSimulatedUsbBus.h"

#include "transport/FtdiEeprom.h"
#include "transport/cDeviceSide.h"
#include "transport/cTicks.h"

#include <algorithm>

// An open handle to one simulated adapter. It finds its adapter again on
// every call, so a pulled adapter fails instead of answering.
class cSimulatedUsbDevice final : public cD2xxDevice {
public:
    using Slot = cSimulatedUsbBus::Slot;
    using LineState = cSimulatedUsbBus::LineState;

    // plug is the slot's plug count at open time, so the handle belongs to that one plugging and
    // not to a later adapter at the same location.
    cSimulatedUsbDevice(cSimulatedUsbBus& bus, std::uint32_t location, std::uint64_t plug)
        : bus_(bus), location_(location), plug_(plug) {}

    // Frees the slot for the next open and logs Close only while the same plugging is still there;
    // after an unplug nothing is recorded.
    ~cSimulatedUsbDevice() override {
        std::lock_guard lock(bus_.mutex_);
        if (Slot* slot = bus_.Find(location_, plug_)) {
            slot->line.open = false;
            slot->calls.append(QStringLiteral("Close"));
        }
    }

    // The rate is stored even when it is refused: SetBaudRate(0) logs "SetBaudRate 0", sets
    // line.baud to 0 and returns false.
    bool SetBaudRate(int baud) override {
        return Change("SetBaudRate", QString::number(baud), [&](LineState& line) {
            line.baud = baud;
            return baud > 0;
        });
    }
    bool SetDataCharacteristics(int dataBits, int stopBits, char parity) override {
        const QString arguments =
            QStringLiteral("%1 %2 %3").arg(dataBits).arg(stopBits).arg(QLatin1Char(parity));
        return Change("SetDataCharacteristics", arguments, [&](LineState& line) {
            line.dataBits = dataBits;
            line.stopBits = stopBits;
            line.parity = parity;
            return true;
        });
    }
    bool SetFlowControlNone() override {
        return Change("SetFlowControlNone", QString(), [](LineState& line) {
            line.flowControlNone = true;
            return true;
        });
    }
    bool SetRts(bool raised) override {
        return Change("SetRts", QString::number(int(raised)), [&](LineState& line) {
            line.rts = raised;
            return true;
        });
    }
    // Only the receive flag acts, by emptying the endpoint; the transmit flag appears only in the
    // log.
    bool Purge(bool receive, bool transmit) override {
        std::lock_guard lock(bus_.mutex_);
        Slot* slot = bus_.Find(location_, plug_);
        if (!slot || !bus_.Record(*slot, QStringLiteral("Purge"),
                                  QStringLiteral("%1 %2").arg(int(receive)).arg(int(transmit))))
            return false;
        if (receive && slot->adapter.endpoint)
            slot->adapter.endpoint->Discard();
        return true;
    }
    bool SetTimeouts(int readMs, int writeMs) override {
        return Change("SetTimeouts", QStringLiteral("%1 %2").arg(readMs).arg(writeMs),
                      [&](LineState& line) {
                          line.readTimeoutMs = readMs;
                          line.writeTimeoutMs = writeMs;
                          return true;
                      });
    }
    // Runs through Change, so a read of the timer is logged and FailCall can fail it like a
    // setter.
    bool GetLatencyTimer(std::uint8_t& ms) override {
        return Change("GetLatencyTimer", QString(), [&](LineState& line) {
            ms = line.latencyMs;
            return true;
        });
    }
    // A zero latency is stored but reported as refused.
    bool SetLatencyTimer(std::uint8_t ms) override {
        return Change("SetLatencyTimer", QString::number(ms), [&](LineState& line) {
            line.latencyMs = ms;
            return ms > 0;
        });
    }
    bool SetUsbParameters(std::uint32_t inSize, std::uint32_t outSize) override {
        return Change("SetUsbParameters", QStringLiteral("%1 %2").arg(inSize).arg(outSize),
                      [&](LineState& line) {
                          line.usbInSize = inSize;
                          line.usbOutSize = outSize;
                          return true;
                      });
    }
    // False only when the adapter is gone; an empty read still returns true once the SetTimeouts
    // read time-out has passed on the ticks, with a negative one counting as 0. Read is never
    // logged, so FailCall cannot fail it.
    bool Read(std::uint8_t* data, std::size_t count, std::size_t& got) override {
        got = 0;
        int timeoutMs = 0;
        {
            std::lock_guard lock(bus_.mutex_);
            Slot* slot = bus_.Find(location_, plug_);
            if (!slot)
                return false;
            timeoutMs = slot->line.readTimeoutMs;
            got = Take(*slot, data, count);
        }
        // The sleep comes after the lock is released, so other callers of the bus are not held up
        // for the simulated time.
        if (got == 0 && count > 0)
            bus_.ticks_.SleepMs(std::uint32_t(std::max(timeoutMs, 0)));
        return true;
    }
    // A pulled adapter reads as empty here and still spends totalMs, where Read would fail at
    // once.
    std::size_t ReadWithGaps(std::uint8_t* data, std::size_t count, int, int totalMs) override {
        std::size_t got = 0;
        {
            std::lock_guard lock(bus_.mutex_);
            Slot* slot = bus_.Find(location_, plug_);
            if (slot)
                got = Take(*slot, data, count);
        }
        if (got == 0 && count > 0)
            bus_.ticks_.SleepMs(std::uint32_t(std::max(totalMs, 0)));
        return got;
    }
    // The endpoint gets the bytes at the stored rate; without an endpoint every byte still counts
    // as written.
    bool Write(const std::uint8_t* data, std::size_t count, std::size_t& written) override {
        written = 0;
        std::lock_guard lock(bus_.mutex_);
        Slot* slot = bus_.Find(location_, plug_);
        if (!slot || !bus_.Record(*slot, QStringLiteral("Write"), QString::number(count)))
            return false;
        if (slot->adapter.endpoint)
            slot->adapter.endpoint->Receive(data, count, slot->line.baud);
        written = count;
        return true;
    }
    // Hands back the whole stored EEPROM data, image and strings alike.
    bool ReadEeprom(FtEepromData& data) override {
        std::lock_guard lock(bus_.mutex_);
        Slot* slot = bus_.Find(location_, plug_);
        if (!slot || !bus_.Record(*slot, QStringLiteral("ReadEeprom")))
            return false;
        data = slot->adapter.eeprom;
        return true;
    }
    // Stores the strings (and rewrites them in the image when it holds
    // valid ones); the device list shows them at once, as after replugging.
    bool ProgramEeprom(const FtEepromData& data) override {
        std::lock_guard lock(bus_.mutex_);
        Slot* slot = bus_.Find(location_, plug_);
        if (!slot || !bus_.Record(*slot, QStringLiteral("ProgramEeprom")))
            return false;
        FtEepromData& eeprom = slot->adapter.eeprom;
        // The image is rewritten only when there is one; if the strings cannot be put into it, the
        // call fails before any stored string changes, though it stays in the log.
        if (!eeprom.image.empty()) {
            const auto image = ftdieeprom::WithStrings(
                eeprom.image, {data.manufacturer, data.description, data.serialNumber}, false);
            if (!image)
                return false;
            eeprom.image = *image;
        }
        eeprom.manufacturer = data.manufacturer;
        eeprom.manufacturerId = data.manufacturerId;
        eeprom.description = data.description;
        eeprom.serialNumber = data.serialNumber;
        // The device info changes too, so the next ListDevices shows the new strings without a
        // replug.
        slot->adapter.info.description = data.description;
        slot->adapter.info.serialNumber = data.serialNumber;
        return true;
    }

private:
    // The shared path of most handle calls: find the slot, log the call, stop on a failing name;
    // apply runs on the line state under the lock only when both pass, and its result is the
    // call's result.
    template <typename Apply> bool Change(const char* name, const QString& arguments, Apply apply) {
        std::lock_guard lock(bus_.mutex_);
        Slot* slot = bus_.Find(location_, plug_);
        if (!slot || !bus_.Record(*slot, QLatin1String(name), arguments))
            return false;
        return apply(slot->line);
    }

    // No endpoint, or a zero count, gives 0 bytes.
    static std::size_t Take(Slot& slot, std::uint8_t* data, std::size_t count) {
        return slot.adapter.endpoint && count > 0 ? slot.adapter.endpoint->Take(data, count) : 0;
    }

    cSimulatedUsbBus& bus_;
    std::uint32_t location_;
    // Together with location_ this names one plugging of an adapter.
    std::uint64_t plug_;
};

cSimulatedUsbBus::cSimulatedUsbBus(cTicks& ticks) : ticks_(ticks) {}

cSimulatedUsbBus::~cSimulatedUsbBus() = default;

// A second adapter at a taken location is refused. Each plug draws a new count: plugging at one
// location gives 1, unplugging and plugging again gives 2, and a handle opened with 1 then finds
// no slot.
bool cSimulatedUsbBus::Plug(const Adapter& adapter) {
    std::lock_guard lock(mutex_);
    const std::uint32_t location = adapter.info.locationId;
    if (slots_.count(location) != 0)
        return false;
    Slot& slot = slots_[location];
    slot.adapter = adapter;
    slot.plugCount = ++plugs_;
    order_.push_back(location);
    return true;
}

bool cSimulatedUsbBus::Unplug(std::uint32_t locationId) {
    std::lock_guard lock(mutex_);
    if (slots_.erase(locationId) == 0)
        return false;
    // The find cannot miss: Plug and Unplug add and remove a location in slots_ and order_
    // together.
    order_.erase(std::find(order_.begin(), order_.end(), locationId));
    return true;
}

// An empty reason turns the failure off again, here and in FailOpen.
void cSimulatedUsbBus::FailListing(const QString& reason) {
    std::lock_guard lock(mutex_);
    listFailure_ = reason;
}

void cSimulatedUsbBus::FailOpen(const QString& reason) {
    std::lock_guard lock(mutex_);
    openFailure_ = reason;
}

// One name at a time; a call with that name is still logged before it fails.
void cSimulatedUsbBus::FailCall(const QString& name) {
    std::lock_guard lock(mutex_);
    failingCall_ = name;
}

// An unknown location gives an empty list, and in Line and Eeprom default values.
QStringList cSimulatedUsbBus::Calls(std::uint32_t locationId) const {
    std::lock_guard lock(mutex_);
    const auto it = slots_.find(locationId);
    return it == slots_.end() ? QStringList() : it->second.calls;
}

void cSimulatedUsbBus::ClearCalls(std::uint32_t locationId) {
    std::lock_guard lock(mutex_);
    if (const auto it = slots_.find(locationId); it != slots_.end())
        it->second.calls.clear();
}

cSimulatedUsbBus::LineState cSimulatedUsbBus::Line(std::uint32_t locationId) const {
    std::lock_guard lock(mutex_);
    const auto it = slots_.find(locationId);
    return it == slots_.end() ? LineState{} : it->second.line;
}

FtEepromData cSimulatedUsbBus::Eeprom(std::uint32_t locationId) const {
    std::lock_guard lock(mutex_);
    const auto it = slots_.find(locationId);
    return it == slots_.end() ? FtEepromData{} : it->second.adapter.eeprom;
}

// On a listing failure the list stays empty and the previous snapshot for Open remains.
bool cSimulatedUsbBus::ListDevices(std::vector<FtDeviceInfo>& devices, QString& reason) {
    std::lock_guard lock(mutex_);
    devices.clear();
    if (!listFailure_.isEmpty()) {
        reason = listFailure_;
        return false;
    }
    for (const std::uint32_t location : order_)
        devices.push_back(slots_.at(location).adapter.info);
    lastListing_ = order_;
    return true;
}

// The index refers to the last listing, not to the bus as it is now; an adapter pulled since then
// fails in OpenByLocation as not found.
std::unique_ptr<cD2xxDevice> cSimulatedUsbBus::Open(int index, QString& reason) {
    std::uint32_t location = 0;
    {
        std::lock_guard lock(mutex_);
        if (index < 0 || std::size_t(index) >= lastListing_.size()) {
            reason = QStringLiteral("no FTDI adapter at list index %1").arg(index);
            return nullptr;
        }
        location = lastListing_[std::size_t(index)];
    }
    // OpenByLocation takes the lock itself, so it is released first.
    return OpenByLocation(location, reason);
}

std::unique_ptr<cD2xxDevice> cSimulatedUsbBus::OpenByLocation(std::uint32_t locationId,
                                                              QString& reason) {
    std::lock_guard lock(mutex_);
    // An open failure comes first, then a missing adapter, then a busy one.
    if (!openFailure_.isEmpty()) {
        reason = openFailure_;
        return nullptr;
    }
    const auto it = slots_.find(locationId);
    if (it == slots_.end()) {
        reason = QStringLiteral("no FTDI adapter found at location %1").arg(FtHex(locationId));
        return nullptr;
    }
    Slot& slot = it->second;
    // Only one handle per slot at a time; the flag is cleared when that handle is destroyed.
    if (slot.line.open) {
        reason = QStringLiteral("the FTDI adapter is busy: another program holds it");
        return nullptr;
    }
    slot.line.open = true;
    slot.calls.append(QStringLiteral("Open"));
    return std::make_unique<cSimulatedUsbDevice>(*this, locationId, slot.plugCount);
}

// Both keys must match, so a slot replugged at the same location is not found by old handles.
cSimulatedUsbBus::Slot* cSimulatedUsbBus::Find(std::uint32_t locationId, std::uint64_t plugCount) {
    const auto it = slots_.find(locationId);
    return it != slots_.end() && it->second.plugCount == plugCount ? &it->second : nullptr;
}

// The call is logged as "Name arguments", or the bare name without arguments, before the failing
// name is checked.
bool cSimulatedUsbBus::Record(Slot& slot, const QString& name, const QString& arguments) {
    slot.calls.append(arguments.isEmpty() ? name : name + QLatin1Char(' ') + arguments);
    return name != failingCall_;
}
