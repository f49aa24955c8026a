// Opening the port at the start of a serial logger operation, with the
// failure lines every page shows: the documented message, then a line that
// says why in plain words.
#pragma once

#include "loggers/LoggerUi.h"

#include <QString>

class cSerial;

struct PortRequest {
    QString port; // CommPortName at the start of the operation
    QString mode; // the family's mode string
    int language = 0;
    // Whether a failure is shown (a few operations end silently) and in
    // which colour the memo then turns.
    bool showFailure = true;
    bool failureTurnsMemoRed = false;
};

// True when the port is open. Otherwise the memo is cleared and shows the
// failure lines (unless showFailure is off).
bool OpenLoggerPort(cSerial& serial, LoggerUi& ui, const PortRequest& request);
