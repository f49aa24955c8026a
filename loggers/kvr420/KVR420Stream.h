// Decoding the KVR420's recording stream: the scan runs over the whole
// stream and the last "@" gives the time of the last record (a time only);
// the first five values of a record go to the five channels of the block,
// and two gap-filling passes run over the document afterwards.
#pragma once

#include "loggers/ascii/AsciiRecording.h"

namespace kvr420 {

using ascii::StreamFacts;

// The channels of the block (document channel = base + channel). A record's
// values come in the order Third, Fourth, T1, F1, Fifth.
enum Channel { T1 = 0, F1 = 1, Third = 2, Fourth = 3, Fifth = 4 };
constexpr int ChannelsPerLogger = 5;

extern const ascii::StreamLayout StreamLayout;

} // namespace kvr420
