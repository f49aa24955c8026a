// Line settings of an open serial device through the kernel's termios2
// calls, which take any rate as a number (250000, 460800, ...). Kept apart
// from <termios.h>: the kernel's own termios headers clash with it.
#pragma once

#include "transport/SerialMode.h"

namespace posixline {

// The largest difference between the rate asked for and the rate the device
// reports that still counts as that rate, in per mille. Serial lines work
// with a few percent; a larger difference is another rate.
constexpr int MaxRateDeviationPerMille = 20;

// Puts the device into raw mode (no echo, no line editing, no character
// translation, no flow control, reads that never block) with the rate, data
// bits, parity and stop bits of `mode`, then reads the settings back. False
// when the device refuses them or reports different ones; `actualBaud` is the
// rate it reports (0 when it could not be read).
bool Apply(int fd, const SerialMode& mode, int& actualBaud);

// True when `actual` is close enough to `wanted` to be the same rate.
bool SameRate(int wanted, int actual);

} // namespace posixline
