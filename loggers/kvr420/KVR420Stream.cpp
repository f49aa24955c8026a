#include "loggers/kvr420/KVR420Stream.h"

#include <iterator>
#include <vector>

namespace kvr420 {

namespace {

// The channel of a record's first five values, in reading order; the fifth
// is stored as read.
constexpr Channel ValueChannels[] = {Third, Fourth, T1, F1, Fifth};

void StoreRecord(const ascii::Values& values, const StreamFacts& facts, std::size_t row,
                 cReadOut& rows) {
    for (std::size_t i = 0; i < std::size(ValueChannels); ++i)
        rows.SetValue(facts.channelBase + ValueChannels[i], row, values[i]);
}

// First every row whose five values are all 0, then every row whose fifth
// value is 0, takes the five values of the first later row that has some.
void AddFillPasses(const StreamFacts& facts, cReadOut& rows) {
    std::vector<int> block;
    for (int channel = 0; channel < ChannelsPerLogger; ++channel)
        block.push_back(facts.channelBase + channel);
    rows.AddFillPass({block, block});
    rows.AddFillPass({{facts.channelBase + Fifth}, block});
}

} // namespace

const ascii::StreamLayout StreamLayout{ascii::HeaderRule::Last, ascii::KnownConfiguration,
                                       StoreRecord, AddFillPasses};

} // namespace kvr420
