#include "loggers/kvr410/KVR410Stream.h"

#include "common/base/DayTime.h"
#include "loggers/ascii/AsciiStream.h"
#include "loggers/ascii/AsciiText.h"

#include <cmath>
#include <optional>
#include <vector>

namespace kvr410 {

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
// The state channel records 0 or 1 as a tenth.
constexpr double StateLimit = 0.1;
constexpr double StateScale = 10.0;

// The channels of a record's values in reading order, by configuration.
std::vector<Channel> ValueChannels(int configuration) {
    switch (configuration) {
    case 20:
        return {T1, F1, State};
    case 23:
        return {T3, T4, T1, F1, State};
    case 28:
        return {T1, F1, State, T2, F2};
    case 31:
        return {T3, T4, T1, F1, State, T2, F2};
    default:
        return {}; // other configurations store only the time
    }
}

double StateValue(double value) {
    if (!(value > 0.0))
        return 0.0; // negative or not a number
    return std::min(value, StateLimit) * StateScale;
}

// Time of the last record from the header; nullopt when it is not valid.
std::optional<double> HeaderTime(std::span<const std::uint8_t> stream, std::size_t p,
                                 const StreamFacts& facts) {
    const std::uint8_t* data = stream.data();
    const std::size_t n = stream.size();
    daytime::DateTimeParts parts;
    parts.hour = ascii::LeadingInt(data, n, p + HourOffset);
    parts.minute = ascii::LeadingInt(data, n, p + MinuteOffset);
    parts.second = p + SecondOffset < n ? ascii::LeadingInt(data, n, p + SecondOffset) : 0;
    if (!daytime::IsValidTime(parts.hour, parts.minute, parts.second, 0))
        return std::nullopt;
    const double timeOfDay =
        (parts.hour * 3600.0 + parts.minute * 60.0 + parts.second) / SecondsPerDay;
    if (!facts.startStop || p + YearOffset >= n)
        return facts.loggerDate + timeOfDay;
    const int year = HeaderCentury + ascii::LeadingInt(data, n, p + YearOffset);
    const int month = ascii::LeadingInt(data, n, p + MonthOffset);
    const int day = ascii::LeadingInt(data, n, p + DayOffset);
    if (!daytime::IsValidDate(year, month, day))
        return std::nullopt;
    return double(daytime::DaysFromCivil(year, month, day)) + timeOfDay;
}

void StoreRecord(const std::uint8_t* data, std::size_t begin, std::size_t end,
                 const std::vector<Channel>& channels, int base, std::size_t row, cReadOut& rows) {
    const auto values = ascii::RecordValues(data, begin, end);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const double value = channels[i] == State ? StateValue(values[i]) : values[i];
        rows.SetValue(base + channels[i], row, value);
    }
}

} // namespace

DecodedStream DecodeStream(std::span<const std::uint8_t> stream, const StreamFacts& facts) {
    DecodedStream decoded;
    if (facts.intervalSeconds == 0 || facts.configuration < MinConfiguration ||
        facts.configuration > MaxConfiguration)
        return decoded;
    const ascii::StreamIndex index =
        ascii::IndexStream(stream.data(), stream.size(), ascii::HeaderRule::First, RecordIndexSize);
    decoded.recordsFound = index.recordsFound;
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
    const double step = facts.intervalSeconds / SecondsPerDay;
    // Records past the index were received after the indexed ones: step back
    // over them so that every indexed record keeps its own time.
    for (std::size_t k = index.recordsFound; k > index.records.size(); --k)
        *time -= step;
    decoded.recordsCut = index.recordsFound > index.records.size();
    const std::vector<Channel> channels = ValueChannels(facts.configuration);
    decoded.rows.Resize(index.records.size());
    for (std::size_t k = index.records.size(); k-- > 0;) {
        decoded.rows.SetTime(k, *time);
        StoreRecord(stream.data(), index.records[k] + 1, ascii::RecordEnd(index, k), channels,
                    facts.channelBase, k, decoded.rows);
        *time -= step;
    }
    decoded.outcome = StreamOutcome::Rows;
    return decoded;
}

} // namespace kvr410
