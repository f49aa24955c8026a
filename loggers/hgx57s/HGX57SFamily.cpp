// The HGX57S's row of the ASCII family.
#include "loggers/hgx57s/HGX57SFamily.h"
#include "loggers/hgx57s/HGX57SStream.h"

namespace hgx57s {

namespace {

using ascii::StatusStep;

constexpr std::uint32_t ReadOutDelayMs = 300; // interval and date before a read-out
// The sensor configuration every set-up writes.
constexpr int Configuration = 8;

// No display, battery or configuration requests, and no waits.
constexpr ascii::TimedStep StatusSteps[] = {
    {StatusStep::Greeting, 0},    {StatusStep::Version, 0}, {StatusStep::Interval, 0},
    {StatusStep::Date, 0},        {StatusStep::Time, 0},    {StatusStep::UsedMemory, 0},
    {StatusStep::TotalMemory, 0},
};

} // namespace

// Channels 0 and 1, no channel offset, no display word; no "P7" before the
// stream.
const ascii::FamilyTable Family{.name = "HGX57S",
                                .status = StatusSteps,
                                .configurationWord = Configuration,
                                .writesDisplay = false,
                                .readOut = {0, ReadOutDelayMs, ReadOutDelayMs},
                                .readsConfiguration = false,
                                .stream = &StreamLayout};

} // namespace hgx57s
