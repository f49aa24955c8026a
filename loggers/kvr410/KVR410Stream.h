// Decoding the KVR410's recording stream: the scan stops at the first "@",
// whose header carries the date on loggers with start and stop times, and a
// record's values go to the channel block by the sensor configuration.
#pragma once

#include "loggers/ascii/AsciiRecording.h"

namespace kvr410 {

using ascii::DecodedStream;
using ascii::RawBufferSize;
using ascii::RecordIndexSize;
using ascii::StreamFacts;
using ascii::StreamOutcome;

// Logger channels in the channel block (document channel = base + offset).
enum Channel { T1 = 0, F1 = 1, T3 = 2, T4 = 3, State = 4, T2 = 5, F2 = 6 };
constexpr int ChannelsPerLogger = 7;

extern const ascii::StreamLayout StreamLayout;

DecodedStream DecodeStream(std::span<const std::uint8_t> stream, const StreamFacts& facts);

} // namespace kvr410
