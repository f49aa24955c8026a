/*
 * Turns a raw read-out stream into timed rows. IndexStream finds the record marks and the header
 * mark, and HeaderTime reads the time of the last record from the header. DecodeStream then walks
 * the indexed records from last to first, stepping the time back by one interval each time. The
 * family layout decides up front whether the facts are decodable, stores each record's values, and
 * may run gap-filling passes once every row is stored. The outcome tells which check stopped the
 * decoding.
 */
#include "loggers/ascii/AsciiRecording.h"

#include "common/base/DayTime.h"
#include "loggers/ascii/AsciiText.h"

#include <optional>

namespace ascii {

namespace {

constexpr int MinConfiguration = 20;
constexpr int MaxConfiguration = 31;
constexpr double SecondsPerDay = 86400.0;
// Offsets of the header fields from its "@": hh:mm:ss dd.mm.yy.
constexpr std::size_t HourOffset = 1;
constexpr std::size_t MinuteOffset = 4;
constexpr std::size_t SecondOffset = 7;
constexpr std::size_t DayOffset = 10;
constexpr std::size_t MonthOffset = 13;
constexpr std::size_t YearOffset = 16;
constexpr int HeaderCentury = 2000;

// Time of the last record from the header; nullopt when it is not valid.
std::optional<double> HeaderTime(std::span<const std::uint8_t> stream, std::size_t p,
                                 const StreamFacts& facts) {
    const std::uint8_t* data = stream.data();
    const std::size_t n = stream.size();
    daytime::DateTimeParts parts;
    parts.hour = LeadingInt(data, n, p + HourOffset);
    parts.minute = LeadingInt(data, n, p + MinuteOffset);
    // A header that ends after the minutes still gives a time, with seconds 0.
    parts.second = p + SecondOffset < n ? LeadingInt(data, n, p + SecondOffset) : 0;
    if (!daytime::IsValidTime(parts.hour, parts.minute, parts.second, 0))
        return std::nullopt;
    // Fraction of a day: 13:45:30 gives 49530 / 86400, about 0.5733.
    const double timeOfDay =
        (parts.hour * 3600.0 + parts.minute * 60.0 + parts.second) / SecondsPerDay;
    // Without start and stop times, or when the stream ends at or before the year field, the date
    // is the logger's own date from its date reply.
    if (!facts.startStop || p + YearOffset >= n)
        return facts.loggerDate + timeOfDay;
    const int year = HeaderCentury + LeadingInt(data, n, p + YearOffset);
    const int month = LeadingInt(data, n, p + MonthOffset);
    const int day = LeadingInt(data, n, p + DayOffset);
    if (!daytime::IsValidDate(year, month, day))
        return std::nullopt;
    return double(daytime::DaysFromCivil(year, month, day)) + timeOfDay;
}

} // namespace

bool KnownConfiguration(const StreamFacts& facts) {
    return facts.configuration >= MinConfiguration && facts.configuration <= MaxConfiguration;
}

DecodedStream DecodeStream(std::span<const std::uint8_t> stream, const StreamFacts& facts,
                           const StreamLayout& layout) {
    DecodedStream decoded;
    if (facts.intervalSeconds == 0 || !layout.decodable(facts))
        return decoded;
    // Only the first RecordIndexSize record marks get positions; the rest are only counted in
    // recordsFound.
    const StreamIndex index =
        IndexStream(stream.data(), stream.size(), layout.header, RecordIndexSize);
    decoded.recordsFound = index.recordsFound;
    // A header mark at position 0 counts the same as a missing one.
    if (!index.header || *index.header == 0) {
        decoded.outcome = StreamOutcome::NoHeader;
        return decoded;
    }
    if (index.records.empty()) {
        decoded.outcome = StreamOutcome::NoRecords;
        return decoded;
    }
    std::optional<double> time = HeaderTime(stream, *index.header, facts);
    if (!time) {
        decoded.outcome = StreamOutcome::BadHeaderTime;
        return decoded;
    }
    // With 60 s the step is 60 / 86400 of a day: three records under a header of 12:00 are timed
    // 11:58, 11:59 and 12:00.
    const double step = facts.intervalSeconds / SecondsPerDay;
    // Records past the index were received after the indexed ones: step back
    // over them so that every indexed record keeps its own time.
    for (std::size_t k = index.recordsFound; k > index.records.size(); --k)
        *time -= step;
    decoded.recordsCut = index.recordsFound > index.records.size();
    decoded.rows.Resize(index.records.size());
    for (std::size_t k = index.records.size(); k-- > 0;) {
        decoded.rows.SetTime(k, *time);
        // A record that starts after the header holds no characters.
        const std::size_t begin = index.records[k] + 1;
        const std::size_t end = begin > *index.header ? begin : RecordEnd(index, k);
        layout.store(RecordValues(stream.data(), begin, end), facts, k, decoded.rows);
        *time -= step;
    }
    if (layout.fillPasses)
        layout.fillPasses(facts, decoded.rows);
    decoded.outcome = StreamOutcome::Rows;
    return decoded;
}

} // namespace ascii
