// What the KVR410 sends differently from the other loggers of the ASCII
// family: the version request with its two leading 0 bytes, start and stop
// times from firmware 62 on and the 10-second shortest interval.
#pragma once

#include "loggers/ascii/AsciiProtocol.h"

namespace kvr410 {

using ascii::ConfigurationWord;
using ascii::FastBaud;
using ascii::Hours;
using ascii::LineMode;
using ascii::Minutes;
using ascii::Seconds;
using ascii::SlowBaud;

// Loggers from this firmware version on keep start and stop times.
constexpr int StartStopVersion = 62;
// The shortest interval the set-up sends in seconds.
constexpr int MinimumIntervalSeconds = 10;
// The version request starts with two 0 bytes.
inline const QByteArray VersionRequest = QByteArray("\0\0P\r", 4);

} // namespace kvr410
