// The KVR420's row of the ASCII family.
#include "loggers/kvr420/KVR420Family.h"
#include "loggers/kvr420/KVR420Stream.h"

namespace kvr420 {

namespace {

using ascii::StatusStep;

constexpr std::uint32_t SettingsDelayMs = 300; // interval and date in a status read
constexpr std::uint32_t ReadOutDelayMs = 100;  // interval and date before a read-out
constexpr std::uint32_t DeleteDelayMs = 300;
// The sensor configuration every set-up writes.
constexpr int Configuration = 27;

// The reply to "P7" is read and not shown.
constexpr ascii::TimedStep StatusSteps[] = {
    {StatusStep::Greeting, 0},
    {StatusStep::Version, 0},
    {StatusStep::Interval, SettingsDelayMs},
    {StatusStep::Date, SettingsDelayMs},
    {StatusStep::Time, 0},
    {StatusStep::Display, 0},
    {StatusStep::Battery, 0},
    {StatusStep::Configuration, 0},
    {StatusStep::UsedMemory, 0},
    {StatusStep::TotalMemory, 0},
};

} // namespace

// No start and stop times; the set-up asks first.
const ascii::FamilyTable Family{.name = "KVR420",
                                .memoColours = true,
                                .status = StatusSteps,
                                .configurationWord = Configuration,
                                .readOut = {0, ReadOutDelayMs, ReadOutDelayMs},
                                .deleteDelayMs = DeleteDelayMs,
                                .channelsPerBlock = ChannelsPerLogger,
                                .stream = &StreamLayout};

} // namespace kvr420
