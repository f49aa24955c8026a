// The serial devices the system reports (ports of the computer, USB serial
// adapters, modems), for the port box and `revode-cli ports`.
#pragma once

#include <QString>

#include <vector>

struct SerialPortEntry {
    QString path;        // "/dev/ttyUSB0"
    QString description; // "FT232R USB UART"; may be empty
};

// Every serial device with a device behind it, sorted by path with numbers
// in their natural order (ttyS2 before ttyS10).
std::vector<SerialPortEntry> SerialPortList();

// Natural order of two texts: runs of digits compare by their value.
bool NaturalLess(const QString& a, const QString& b);
