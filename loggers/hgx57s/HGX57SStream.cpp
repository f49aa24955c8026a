#include "loggers/hgx57s/HGX57SStream.h"

namespace hgx57s {

namespace {

// Every interval decodes; there is no configuration.
bool Decodable(const StreamFacts&) {
    return true;
}

// Values past the second are ignored.
void StoreRecord(const ascii::Values& values, const StreamFacts&, std::size_t row, cReadOut& rows) {
    rows.SetValue(First, row, values[0]);
    rows.SetValue(Second, row, values[1]);
}

// A row whose two values are 0 takes those of the first later row with one.
void AddFillPasses(const StreamFacts&, cReadOut& rows) {
    rows.AddFillPass({{First, Second}, {First, Second}});
}

} // namespace

const ascii::StreamLayout StreamLayout{ascii::HeaderRule::Last, Decodable, StoreRecord,
                                       AddFillPasses};

} // namespace hgx57s
