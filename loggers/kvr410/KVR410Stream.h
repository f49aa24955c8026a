// Decoding the KVR410's recording stream into rows: records are timed
// backwards from the header's time of the last record, one interval apart,
// and their values go to the channel block of the sensor configuration.
#pragma once

#include "loggers/cReadOut.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kvr410 {

// Capacities of the read-out: the raw stream and the record index.
constexpr std::size_t RawBufferSize = 1048576;
constexpr std::size_t RecordIndexSize = 524288;

// Logger channels in the channel block (document channel = base + offset).
enum Channel { T1 = 0, F1 = 1, T3 = 2, T4 = 3, State = 4, T2 = 5, F2 = 6 };
constexpr int ChannelsPerLogger = 7;

// What the decoding needs besides the stream.
struct StreamFacts {
    double loggerDate = 0; // the logger's date at midnight (day count)
    int configuration = 0; // sensor configuration word, 20..31
    int intervalSeconds = 0;
    bool startStop = false; // a logger with start and stop times (header with a date)
    int channelBase = 0;    // first document channel of the block
};

enum class StreamOutcome {
    Rows,          // rows were decoded
    NotDecodable,  // interval 0 or a configuration outside 20..31
    NoRecords,     // no record mark before the header
    NoHeader,      // no header mark, or one at the very start
    BadHeaderTime, // the header's time or date is not a valid one
};

struct DecodedStream {
    StreamOutcome outcome = StreamOutcome::NotDecodable;
    cReadOut rows;
    // Records found beyond the record index: only the first RecordIndexSize
    // are decoded (each at its right time).
    bool recordsCut = false;
    std::size_t recordsFound = 0;
};

DecodedStream DecodeStream(std::span<const std::uint8_t> stream, const StreamFacts& facts);

} // namespace kvr410
