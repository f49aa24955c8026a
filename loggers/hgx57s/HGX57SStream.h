// Decoding the HGX57S's recording stream: as the KVR420's (whole-stream scan,
// last "@", a time-only header), with two values a record in channels 0 and
// 1 and one gap-filling pass.
#pragma once

#include "loggers/ascii/AsciiRecording.h"

namespace hgx57s {

using ascii::StreamFacts;

// The document channels of a record's first and second value.
enum Channel { First = 0, Second = 1 };

extern const ascii::StreamLayout StreamLayout;

} // namespace hgx57s
