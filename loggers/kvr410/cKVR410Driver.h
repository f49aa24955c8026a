// The KVR410's operations: the ASCII family's driver with the KVR410's table
// (start and stop times, the sensor switches, the display word, the status
// requests with their delays, the seven-channel stream).
#pragma once

#include "loggers/ascii/cAsciiLoggerDriver.h"

namespace kvr410 {

using ascii::Job;
using ascii::LoggerSetup;
using ascii::ReadOutResult;

extern const ascii::FamilyTable Family;

class cKVR410Driver : public ascii::cAsciiLoggerDriver {
public:
    cKVR410Driver(cSerial& serial, LoggerUi& ui) : cAsciiLoggerDriver(Family, serial, ui) {}
};

} // namespace kvr410
