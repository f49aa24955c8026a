// The VX recording (DATA) turned into rows: a sequence of 10-byte records,
// each a 16-bit type and 8 bytes. A time record starts a new row (its
// channel 8 holds the current marker number, 1 until a marker record sets
// another), value records fill channels of the row, an end record (0xFFFF)
// ends the recording.
#pragma once

#include "loggers/cReadOut.h"

#include <cstddef>
#include <cstdint>

namespace vx {

class cVxCurves;

// A reading the logger stored as NaN, in the document.
constexpr double NotANumberValue = -1000.0;
// An infinite reading, in the document.
constexpr double InfiniteValue = 0.0;
// The channel that carries the marker number.
constexpr int MarkerChannel = 8;

struct DataWalk {
    cReadOut rows;
    // Value records before the first time record: they belong to no row and
    // are left out.
    std::size_t orphanValues = 0;
};

// Walks `size` bytes of DATA (whole records only). With curves, the values
// of channels 0..13 pass through them.
DataWalk WalkData(const std::uint8_t* data, std::size_t size, const cVxCurves* curves);

// Day count of a DATA time stamp (seconds and 32-bit fraction since
// 2000-01-01 00:00:00).
double DataTime(std::uint32_t seconds, std::uint32_t fraction);

} // namespace vx
