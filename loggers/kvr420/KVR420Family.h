// The KVR420's table of the ASCII family: no start and stop times,
// configuration 27, the version request "P\r", delays of its own, a memo
// that turns red on failures, the five-channel stream. Its operations are
// the family's driver (ascii::cAsciiLoggerDriver) with this table.
#pragma once

#include "loggers/ascii/AsciiFamily.h"

namespace kvr420 {

extern const ascii::FamilyTable Family;

} // namespace kvr420
