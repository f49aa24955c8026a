// Whether a logger operation is running anywhere in the process. Only one may
// run at a time (they share the serial port and the USB bus), so every page
// and every main window disables what would start another one while this
// says busy.
#pragma once

#include <QObject>

class cDeviceActivity : public QObject {
    Q_OBJECT

public:
    static cDeviceActivity& Instance();

    bool Busy() const { return busy_; }
    // False when an operation is already running.
    bool Begin();
    void End();

signals:
    void busyChanged(bool busy);

private:
    bool busy_ = false;
};
