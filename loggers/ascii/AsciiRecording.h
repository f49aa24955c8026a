// Decoding the recording stream of an ASCII-family logger into rows: records
// are timed backwards from the header's time of the last record, one interval
// apart. What differs by family is a small layout: which header mark ends the
// scan, which facts can be decoded, where a record's values go, and the
// gap-filling passes the rows get when they join the document.
#pragma once

#include "loggers/ascii/AsciiStream.h"
#include "loggers/cReadOut.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ascii {

// Capacities of a read-out: the raw stream and the record index.
constexpr std::size_t RawBufferSize = 1048576;
constexpr std::size_t RecordIndexSize = 524288;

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
    NotDecodable,  // interval 0 or a configuration the family does not decode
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

using Values = std::array<double, MaxRecordValues>;

// A family's part of the decoding.
struct StreamLayout {
    HeaderRule header;
    // Whether a stream with these facts is decoded at all (interval 0 never is).
    bool (*decodable)(const StreamFacts& facts);
    // Stores the values of one record into row `row`.
    void (*store)(const Values& values, const StreamFacts& facts, std::size_t row, cReadOut& rows);
    // Gap-filling passes the rows run over the document; nullptr for none.
    void (*fillPasses)(const StreamFacts& facts, cReadOut& rows);
};

DecodedStream DecodeStream(std::span<const std::uint8_t> stream, const StreamFacts& facts,
                           const StreamLayout& layout);

// Whether a configuration word is one of 20..31.
bool KnownConfiguration(const StreamFacts& facts);

} // namespace ascii
