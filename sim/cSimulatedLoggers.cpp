/*
 * Builds the simulated loggers of one family, with their recorded memory and clock, and the USB
 * adapter entry each one is reached through; Bus then plugs those adapters into a fresh bus. The
 * constructor fills loggers_ and adapters_ in step, and each adapter's endpoint is a logger that
 * loggers_ owns. An unknown family gives no loggers and an empty bus.
 */
#include "sim/cSimulatedLoggers.h"

#include "sim/kvr410/cKVR410Simulator.h"
#include "sim/kvr4xx/KVR4xxRecordings.h"
#include "sim/kvr4xx/cKVR4xxSimulator.h"

#include <cmath>

namespace {

const QString KVR4xxFamily = QStringLiteral("kvr4xx");
const QString KVR410Family = QStringLiteral("kvr410");

// The KVR4XX loggers: type, name, location, layout, records, interval.
struct KVR4xxLogger {
    const char* type;
    const char* name;
    std::uint32_t location;
    char layout;
    std::size_t records;
    int intervalSeconds;
    int batteryCentivolts;
};
// One row per record layout; location is handed to the logger's Adapter, and records times
// intervalSeconds is the recording's length in seconds.
constexpr KVR4xxLogger KVR4xxLoggers[] = {
    {"KVR470", "Cellar north", 0x01100000, 'B', 1500, 10, 402},
    {"KVRPQB", "Weather mast", 0x01200000, 'C', 720, 60, 371},
    {"KVR4XX", "Lab bench", 0x01300000, 'A', 2000, 30, 305},
};
constexpr std::size_t PointsOfTheStation = 6;

// The KVR410 behind the loggers' USB adapter.
constexpr std::uint32_t KVR410AdapterId = 0x0403CA80;
constexpr std::uint32_t KVR410Location = 0x01400000;
constexpr int KVR410Records = 400;
constexpr double KVR410IntervalDays = 10.0 / (24 * 60);

// The recording ends at `end`: for 1500 records every 10 s the span is 15000 s, so layouts A and C
// start one span before it and layout B twelve spans, 180000 s, before it.
QByteArray Memory(const KVR4xxLogger& logger, std::uint32_t end) {
    const std::uint32_t span =
        std::uint32_t(logger.records) * std::uint32_t(logger.intervalSeconds);
    switch (logger.layout) {
    case 'A':
        return kvr4xxsim::LayoutA(logger.records, end - span, logger.intervalSeconds);
    case 'B':
        return kvr4xxsim::LayoutB(logger.records, end - 12 * span, logger.intervalSeconds);
    default:
        // Layout C also gets records divided by PointsOfTheStation, 720 / 6 = 120 for the weather
        // mast.
        return kvr4xxsim::LayoutC(logger.records, logger.records / PointsOfTheStation, end - span,
                                  logger.intervalSeconds);
    }
}

} // namespace

QStringList cSimulatedLoggers::Families() {
    return {KVR4xxFamily, KVR410Family};
}

bool cSimulatedLoggers::Known(const QString& family) {
    return Families().contains(family.toLower());
}

cSimulatedLoggers::cSimulatedLoggers(const QString& family, double now) {
    if (family.compare(KVR4xxFamily, Qt::CaseInsensitive) == 0)
        AddKVR4xx(now);
    else if (family.compare(KVR410Family, Qt::CaseInsensitive) == 0)
        AddKVR410(now);
}

cSimulatedLoggers::~cSimulatedLoggers() = default;

void cSimulatedLoggers::AddKVR4xx(double now) {
    // All three loggers share one clock, in the loggers' seconds.
    const std::uint32_t clock = kvr4xxsim::LoggerSeconds(now);
    for (const KVR4xxLogger& entry : KVR4xxLoggers) {
        auto logger = std::make_unique<cKVR4xxSimulator>();
        cKVR4xxSimulator::State& state = logger->Logger();
        state.type = QString::fromLatin1(entry.type);
        state.name = QString::fromLatin1(entry.name);
        state.loggerName = entry.name;
        state.clock = clock;
        state.interval = std::uint16_t(entry.intervalSeconds);
        state.batteryCentivolts = entry.batteryCentivolts;
        state.memory = Memory(entry, clock);
        // Used memory as a share of 8 MiB, truncated, so any use below one percent still shows 100
        // percent free.
        state.memoryFreePercent =
            100 - int(100 * std::size_t(state.memory.size()) / (std::size_t(8) << 20));
        adapters_.push_back(logger->Adapter(entry.location));
        loggers_.push_back(std::move(logger));
    }
}

void cSimulatedLoggers::AddKVR410(double now) {
    auto logger = std::make_unique<cKVR410Simulator>();
    cKVR410Simulator::State& state = logger->Logger();
    // Rounded down to whole minutes of the day count: now = 0.5007 gives 721.008 minutes, hence
    // minute 721 / 1440.
    const double minute = std::floor(now * 24 * 60) / (24 * 60);
    state.clock = minute;
    state.lastRecord = minute;
    // 399 intervals of ten minutes back, so the 400th record falls on the clock's minute; stop
    // lies 14 days ahead.
    state.start = minute - (KVR410Records - 1) * KVR410IntervalDays;
    state.stop = minute + 14;
    state.configuration = 28;
    for (int k = 0; k < KVR410Records; ++k)
        state.records.push_back(
            {200 + k % 40, 450 + k % 90, k / 10 % 2, 180 + k % 25, 600 - k % 70});
    cSimulatedUsbBus::Adapter adapter;
    adapter.info.id = KVR410AdapterId;
    adapter.info.locationId = KVR410Location;
    adapter.info.serialNumber = QStringLiteral("DAZIVO1");
    adapter.info.description = QStringLiteral("KVR410 USB adapter");
    // The endpoint is the logger that loggers_ owns, not a copy of it.
    adapter.endpoint = logger.get();
    adapters_.push_back(adapter);
    loggers_.push_back(std::move(logger));
}

std::unique_ptr<cSimulatedUsbBus> cSimulatedLoggers::Bus(cTicks& ticks) {
    auto bus = std::make_unique<cSimulatedUsbBus>(ticks);
    // Each call makes a new bus with the same endpoints plugged in.
    for (const cSimulatedUsbBus::Adapter& adapter : adapters_)
        bus->Plug(adapter);
    return bus;
}
