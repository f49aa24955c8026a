// The recording stream of the loggers that speak ASCII: records that begin
// with ".", each a run of signed values in tenths ("+0215-0012+1"), ended by
// a header that begins with "@" and gives the time of the last record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ascii {

constexpr std::uint8_t RecordMark = '.';
constexpr std::uint8_t HeaderMark = '@';
// Values read from one record at the most.
constexpr std::size_t MaxRecordValues = 16;

// Which header mark ends the scan.
enum class HeaderRule {
    First, // the scan stops at the first "@"
    Last,  // the scan runs over the whole stream and keeps the last "@"
};

struct StreamIndex {
    // Positions of the record marks, at most the index's capacity.
    std::vector<std::size_t> records;
    // Every record mark found, also those past the capacity.
    std::size_t recordsFound = 0;
    // Where the last indexed record ends: the next record mark past the
    // capacity, else the header mark.
    std::size_t lastRecordEnd = 0;
    std::optional<std::size_t> header;
};

// Indexes the record marks and finds the header mark.
StreamIndex IndexStream(const std::uint8_t* data, std::size_t n, HeaderRule rule,
                        std::size_t capacity);

// The characters of record k: after its mark up to the next mark.
std::size_t RecordEnd(const StreamIndex& index, std::size_t k);

// The values of the record between begin and end (values not present are 0):
// "x" is skipped, "@", CR, "." or a 0 byte ends the record, a sign starts a
// value of at most 8 characters whose digits end at the first non-digit (a
// sign followed by 7 digits is no value and is passed over), anything else
// is skipped.
std::array<double, MaxRecordValues> RecordValues(const std::uint8_t* data, std::size_t begin,
                                                 std::size_t end);

} // namespace ascii
