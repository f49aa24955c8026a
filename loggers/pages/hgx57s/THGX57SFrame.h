// The HGX57S page (mHGX57SFrame, LoggerType 3): port, Read data and the
// logger group with interval, memo, status and set-up; no channel offset,
// no switches, no sensors, no service buttons. The main window's Read data
// command does not start its read-out; the page's own button does.
#pragma once

#include "loggers/pages/ascii/TAsciiLoggerFrame.h"

class THGX57SFrame : public TAsciiLoggerFrame {
    Q_OBJECT

public:
    explicit THGX57SFrame(QWidget* parent = nullptr);
    bool ReadData() override { return false; }

protected:
    PageSettings ReadPageSettings() const override { return {}; }
};
