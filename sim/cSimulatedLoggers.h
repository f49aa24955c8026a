// Simulated loggers on a simulated USB bus, so that the desktop program
// (revode --simulate FAMILY) and revode-cli (--simulate) can be tried
// without hardware. kvr4xx: three loggers of the family, one per record
// layout (a KVR470, a KVRPQB climate station and a KVR4XX). kvr410: a KVR410
// behind the loggers' USB adapter (0403:CA80), the port "USB" of its page.
// The loggers live as long as this object; the bus must not outlive it.
#pragma once

#include "transport/cSimulatedUsbBus.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class cDeviceSide;
class cTicks;

class cSimulatedLoggers {
public:
    // The families with simulated loggers.
    static QStringList Families();
    static bool Known(const QString& family);

    // The loggers of a known family (any case); `now` is their clock (day
    // count), their recordings end shortly before it.
    cSimulatedLoggers(const QString& family, double now);
    ~cSimulatedLoggers();

    cSimulatedLoggers(const cSimulatedLoggers&) = delete;
    cSimulatedLoggers& operator=(const cSimulatedLoggers&) = delete;

    // A bus on the clock given with every logger plugged in.
    std::unique_ptr<cSimulatedUsbBus> Bus(cTicks& ticks);

private:
    void AddKVR4xx(double now);
    void AddKVR410(double now);

    std::vector<std::unique_ptr<cDeviceSide>> loggers_;
    std::vector<cSimulatedUsbBus::Adapter> adapters_;
};
