/*
 * Backs the process clock with steady_clock in whole milliseconds and hands out one shared
 * instance, built on first use.
 */
#include "transport/cTicks.h"

#include <chrono>
#include <thread>

std::uint64_t cMonotonicTicks::NowMs() const {
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void cMonotonicTicks::SleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

cTicks& SystemTicks() {
    static cMonotonicTicks ticks;
    return ticks;
}
