#include "loggers/kvr410/KVR410Stream.h"

#include <cmath>
#include <span>

namespace kvr410 {

namespace {

// The state channel records 0 or 1 as a tenth.
constexpr double StateLimit = 0.1;
constexpr double StateScale = 10.0;

// The channels of a record's values in reading order, by configuration.
std::span<const Channel> ValueChannels(int configuration) {
    static constexpr Channel Internal[] = {T1, F1, State};
    static constexpr Channel Ntc[] = {T3, T4, T1, F1, State};
    static constexpr Channel Probe[] = {T1, F1, State, T2, F2};
    static constexpr Channel All[] = {T3, T4, T1, F1, State, T2, F2};
    switch (configuration) {
    case 20:
        return Internal;
    case 23:
        return Ntc;
    case 28:
        return Probe;
    case 31:
        return All;
    default:
        return {}; // other configurations store only the time
    }
}

double StateValue(double value) {
    if (!(value > 0.0))
        return 0.0; // negative or not a number
    return std::min(value, StateLimit) * StateScale;
}

void StoreRecord(const ascii::Values& values, const StreamFacts& facts, std::size_t row,
                 cReadOut& rows) {
    const std::span<const Channel> channels = ValueChannels(facts.configuration);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const double value = channels[i] == State ? StateValue(values[i]) : values[i];
        rows.SetValue(facts.channelBase + channels[i], row, value);
    }
}

} // namespace

const ascii::StreamLayout StreamLayout{ascii::HeaderRule::First, ascii::KnownConfiguration,
                                       StoreRecord, nullptr};

DecodedStream DecodeStream(std::span<const std::uint8_t> stream, const StreamFacts& facts) {
    return ascii::DecodeStream(stream, facts, StreamLayout);
}

} // namespace kvr410
