// The bytes a simulated logger has sent and the line has not taken yet.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>

// Moves up to `max` bytes from the front of `queue` to `out`; returns how
// many. The caller holds the simulator's lock.
inline std::size_t TakeBytes(std::deque<std::uint8_t>& queue, std::uint8_t* out, std::size_t max) {
    const std::size_t n = std::min(max, queue.size());
    std::copy_n(queue.begin(), n, out);
    queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(n));
    return n;
}
