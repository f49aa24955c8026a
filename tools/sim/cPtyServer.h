// Serves a simulated logger on a pseudo-terminal: the program under test
// opens the device path as it would a serial port; what it writes reaches
// the logger with the rate it set on its side, and what the logger sends is
// written back, as fast as the terminal takes it or, paced, at the line's
// byte rate (a tenth of the baud rate per second, like a real line).
//
// The desktop program opens and closes the port for every operation; the
// master stays valid meanwhile. While nobody holds the device path, what the
// logger still had to send is dropped, as it would be on a cable nobody
// listens to.
#pragma once

#include "cCommandLog.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

class cDeviceSide;

class cPtyServer {
public:
    cPtyServer() = default;
    ~cPtyServer();
    cPtyServer(const cPtyServer&) = delete;
    cPtyServer& operator=(const cPtyServer&) = delete;

    // Creates the pseudo-terminal; false with the reason in plain words.
    bool Open(QString& error);
    // The device path the program under test opens ("/dev/pts/N").
    const QString& DevicePath() const { return devicePath_; }

    void SetPaced(bool paced) { paced_ = paced; }
    // Commands are read from `commands` after every piece received and the
    // new ones written to the log.
    bool OpenLog(const QString& path, std::function<std::vector<QByteArray>()> commands);

    // Serves `logger` until `stop` turns true; false when the terminal
    // failed in a way that cannot be waited out.
    bool Serve(cDeviceSide& logger, const std::atomic<bool>& stop);

private:
    using Clock = std::chrono::steady_clock;

    bool ReceiveFromComputer(cDeviceSide& logger);
    void SendToComputer(cDeviceSide& logger);
    // Paced sending: starts a burst at the line's present rate when none runs
    // (or the rate changed), then how many bytes are due now and how long
    // until the next one is.
    void KeepPace();
    std::size_t BytesDue() const;
    int MsToNextByte() const;
    void Dropped(cDeviceSide& logger);

    int master_ = -1;
    QString devicePath_;
    bool paced_ = false;
    cCommandLog log_;
    std::function<std::vector<QByteArray>()> commands_;
    // Bytes taken from the logger that the terminal has not accepted yet.
    QByteArray outbox_;
    // Paced sending: bytes sent since the burst began at that rate.
    bool inBurst_ = false;
    int burstRate_ = 0;
    Clock::time_point burstStart_;
    long long burstSent_ = 0;
};
