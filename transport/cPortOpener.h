// Turns a port name of the logger pages into an open link: "COMn" to the
// device configured for it, a path to that device. Production opens the
// system's serial devices; tests hand out links to simulated loggers.
#pragma once

#include "transport/cByteLink.h"

#include <QString>

#include <memory>

class cPortOpener {
public:
    virtual ~cPortOpener() = default;
    // The open link, or nullptr with the reason in plain words.
    virtual std::unique_ptr<cByteLink> Open(const QString& portName, QString& reason) = 0;
};
