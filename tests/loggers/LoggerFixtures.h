// What the driver tests share: a recording stand-in for the page (memo, status
// bar, questions answered from a script), a port opener that hands out
// in-memory links to a simulated logger, and a virtual clock.
#pragma once

#include "loggers/LoggerUi.h"
#include "transport/cByteLink.h"
#include "transport/cD2xx.h"
#include "transport/cDeviceSide.h"
#include "transport/cPortOpener.h"
#include "transport/cSerial.h"
#include "transport/cSimulatedLink.h"
#include "transport/cTicks.h"

#include <QStringList>

#include <deque>
#include <memory>

// Remembers what a driver showed; answers questions in the given order
// (No when none is left) and can cancel after a number of progress steps.
class cRecordingUi : public LoggerUi {
public:
    void ClearMemo() override { memo.clear(); }
    void AddMemoLine(const QString& line) override { memo << line; }
    void SetMemoColour(MemoColour colour) override { memoColour = colour; }
    void SetStatusText(const QString& text) override { status << text; }
    void SetProgress(std::int64_t done, std::int64_t) override {
        progress = done;
        ++progressSteps;
    }
    bool Ask(const QString& title, const QString&, bool yesIsDefault) override {
        questions << title;
        defaults << yesIsDefault;
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Inform(const QString&, const QString& text) override { informed << text; }
    bool Cancelled() const override {
        return cancelAfterSteps >= 0 && progressSteps >= cancelAfterSteps;
    }

    QStringList memo;
    QStringList status;
    QStringList questions;
    QList<bool> defaults;
    QStringList informed;
    std::deque<bool> answers;
    MemoColour memoColour = MemoColour::Normal;
    std::int64_t progress = 0;
    int progressSteps = 0;
    int cancelAfterSteps = -1;
};

// Every port name but "missing" reaches the simulated logger.
class cSimulatedPorts : public cPortOpener {
public:
    cSimulatedPorts(cDeviceSide& device, cTicks& ticks) : device_(device), ticks_(ticks) {}
    std::unique_ptr<cByteLink> Open(const QString& portName, QString& reason) override {
        if (portName == QLatin1String("missing")) {
            reason = QStringLiteral("no such device");
            return nullptr;
        }
        return std::make_unique<cSimulatedLink>(device_, ticks_);
    }

private:
    cDeviceSide& device_;
    cTicks& ticks_;
};

// Ports whose driver runs no rate above `fastest`: configuring a faster one
// fails, as a device that refuses the rate does.
class cRateLimitedPorts : public cPortOpener {
public:
    cRateLimitedPorts(cDeviceSide& device, cTicks& ticks, int fastest)
        : device_(device), ticks_(ticks), fastest_(fastest) {}
    std::unique_ptr<cByteLink> Open(const QString&, QString&) override {
        return std::make_unique<cLimitedLink>(device_, ticks_, fastest_);
    }

private:
    class cLimitedLink : public cByteLink {
    public:
        cLimitedLink(cDeviceSide& device, cTicks& ticks, int fastest)
            : link_(device, ticks), fastest_(fastest) {}
        bool Configure(const SerialMode& mode) override {
            return mode.baud <= fastest_ && link_.Configure(mode);
        }
        void Purge() override { link_.Purge(); }
        std::size_t Write(const std::uint8_t* data, std::size_t count, int timeoutMs) override {
            return link_.Write(data, count, timeoutMs);
        }
        std::size_t Read(std::uint8_t* data, std::size_t count, int intervalMs,
                         int totalMs) override {
            return link_.Read(data, count, intervalMs, totalMs);
        }

    private:
        cSimulatedLink link_;
        int fastest_;
    };

    cDeviceSide& device_;
    cTicks& ticks_;
    int fastest_;
};

// A USB bus with no adapter on it.
class cEmptyUsb : public cD2xx {
public:
    bool ListDevices(std::vector<FtDeviceInfo>& devices, QString&) override {
        devices.clear();
        return true;
    }
    std::unique_ptr<cD2xxDevice> Open(int, QString& reason) override {
        reason = QStringLiteral("no adapter");
        return nullptr;
    }
    std::unique_ptr<cD2xxDevice> OpenByLocation(std::uint32_t, QString& reason) override {
        reason = QStringLiteral("no adapter");
        return nullptr;
    }
};

// A serial port on a virtual clock whose other end is `device`.
struct SimulatedSerial {
    explicit SimulatedSerial(cDeviceSide& device) : ports(device, ticks) {}
    cVirtualTicks ticks;
    cSimulatedPorts ports;
    cEmptyUsb usb;
    cSerial serial{ticks, ports, usb};
};
