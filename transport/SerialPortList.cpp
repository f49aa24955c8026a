#include "transport/SerialPortList.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace {

// The value of the digit run at `pos`; moves pos behind it.
qulonglong DigitRun(const QString& text, qsizetype& pos) {
    qulonglong value = 0;
    for (; pos < text.size() && text.at(pos).isDigit(); ++pos)
        value = value * 10 + qulonglong(text.at(pos).digitValue());
    return value;
}

} // namespace

bool NaturalLess(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const qulonglong left = DigitRun(a, i);
            const qulonglong right = DigitRun(b, j);
            if (left != right)
                return left < right;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b; // equal by value ("ttyS01", "ttyS1"): any fixed order
}

// QSerialPortInfo reads the system's device database: it leaves out ttys
// without a device behind them (the many /dev/ttyS* without a UART).
std::vector<SerialPortEntry> SerialPortList() {
    std::vector<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.push_back({info.systemLocation(), info.description()});
    std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return NaturalLess(a.path, b.path);
    });
    return ports;
}
