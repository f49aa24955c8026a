// The KVR410's row of the ASCII family.
#include "loggers/kvr410/KVR410Protocol.h"
#include "loggers/kvr410/KVR410Stream.h"
#include "loggers/kvr410/cKVR410Driver.h"

namespace kvr410 {

namespace {

using ascii::StatusStep;

constexpr std::uint32_t PickerDelayMs = 100;
constexpr std::uint32_t StatusDelayMs = 150;

constexpr ascii::TimedStep StatusSteps[] = {
    {StatusStep::Greeting, 0},
    {StatusStep::Version, 0},
    {StatusStep::Interval, 0},
    {StatusStep::StartStop, PickerDelayMs},
    {StatusStep::Date, StatusDelayMs},
    {StatusStep::Time, StatusDelayMs},
    {StatusStep::Display, StatusDelayMs},
    {StatusStep::Battery, StatusDelayMs},
    {StatusStep::Configuration, StatusDelayMs},
    {StatusStep::UsedMemory, StatusDelayMs},
    {StatusStep::TotalMemory, StatusDelayMs},
};

} // namespace

// The configuration comes from the sensor switches; "R0" after the read-out
// goes without delay.
const ascii::FamilyTable Family{
    .name = "KVR410",
    .versionRequest = std::string_view("\0\0P\r", 4),
    .startStopVersion = StartStopVersion,
    .status = StatusSteps,
    .versionBeforeSetUp = true,
    .minimumIntervalSeconds = MinimumIntervalSeconds,
    .readOut = {StatusDelayMs, StatusDelayMs, StatusDelayMs},
    .channelsPerBlock = ChannelsPerLogger,
    .stream = &StreamLayout,
};

} // namespace kvr410
