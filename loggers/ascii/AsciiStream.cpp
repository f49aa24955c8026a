/*
 * Scans a raw stream for record and header marks and reads the signed tenths of one record.
 * IndexStream produces the positions that RecordEnd and RecordValues take as bounds. A record runs
 * from just after its mark to the next indexed mark; the last indexed record runs to
 * lastRecordEnd.
 */
#include "loggers/ascii/AsciiStream.h"

#include "loggers/ascii/AsciiText.h"

namespace ascii {

namespace {

// A value's text at the most: the sign and seven characters.
constexpr std::size_t ValueTextLength = 8;
constexpr double Tenth = 0.1;

bool IsDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

bool EndsRecord(std::uint8_t c) {
    return c == HeaderMark || c == '\r' || c == RecordMark || c == 0;
}

} // namespace

StreamIndex IndexStream(const std::uint8_t* data, std::size_t n, HeaderRule rule,
                        std::size_t capacity) {
    StreamIndex index;
    std::optional<std::size_t> firstBeyondCapacity;
    for (std::size_t i = 0; i < n; ++i) {
        if (data[i] == RecordMark) {
            if (index.records.size() < capacity)
                index.records.push_back(i);
            else if (!firstBeyondCapacity)
                firstBeyondCapacity = i;
            // Counted even past capacity, so the caller can tell how many records were dropped.
            ++index.recordsFound;
        } else if (data[i] == HeaderMark) {
            index.header = i;
            if (rule == HeaderRule::First)
                break;
        }
    }
    // When records lie beyond capacity, the last indexed one ends at the first dropped mark, not
    // at the header.
    index.lastRecordEnd = firstBeyondCapacity ? *firstBeyondCapacity : index.header.value_or(n);
    return index;
}

std::size_t RecordEnd(const StreamIndex& index, std::size_t k) {
    return k + 1 < index.records.size() ? index.records[k + 1] : index.lastRecordEnd;
}

std::array<double, MaxRecordValues> RecordValues(const std::uint8_t* data, std::size_t begin,
                                                 std::size_t end) {
    std::array<double, MaxRecordValues> values{};
    std::size_t count = 0;
    std::size_t i = begin;
    while (i < end && count < MaxRecordValues) {
        const std::uint8_t c = data[i];
        if (EndsRecord(c))
            break;
        if (c != '+' && c != '-') {
            ++i; // "x" and anything else is passed over
            continue;
        }
        const std::size_t windowEnd = std::min(end, i + ValueTextLength);
        std::size_t digitsEnd = i + 1;
        while (digitsEnd < windowEnd && IsDigit(data[digitsEnd]))
            ++digitsEnd;
        if (digitsEnd == i + ValueTextLength) {
            i = digitsEnd; // seven digits after the sign: not a value
            continue;
        }
        // "+0215-0012" yields 21.5 and then -1.2; a sign with no digit after it stores 0 and still
        // takes one of the 16 slots.
        values[count++] = LeadingInt(data, digitsEnd, i) * Tenth;
        i = digitsEnd;
    }
    return values;
}

} // namespace ascii
