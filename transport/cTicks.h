// The one clock of device code. Every delay, read deadline and time-out of a
// transport or driver goes through a cTicks, so tests can swap in a virtual
// clock and run a two-minute read-out or a 22-second erase wait in
// milliseconds.
#pragma once

#include <atomic>
#include <cstdint>

class cTicks {
public:
    virtual ~cTicks() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::uint64_t NowMs() const = 0;
    // Waits the given milliseconds (a real clock sleeps the calling thread).
    virtual void SleepMs(std::uint32_t ms) = 0;
};

// The monotonic clock of the system.
class cMonotonicTicks final : public cTicks {
public:
    std::uint64_t NowMs() const override;
    void SleepMs(std::uint32_t ms) override;
};

// A clock that moves only when asked: SleepMs and Advance add to it at once.
class cVirtualTicks final : public cTicks {
public:
    std::uint64_t NowMs() const override { return now_.load(); }
    void SleepMs(std::uint32_t ms) override { now_ += ms; }
    void Advance(std::uint64_t ms) { now_ += ms; }

private:
    std::atomic<std::uint64_t> now_{0};
};

// The process's monotonic clock.
cTicks& SystemTicks();
