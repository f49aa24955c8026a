// The raw numbers of one measurement: a time column and 64 channels, each a
// growable, zero-filled array of doubles indexed by row. Knows nothing of
// files, items or formulas; the measurement document is its only writer.
#pragma once

#include <array>
#include <cstdint>

class cDatas {
public:
    static constexpr int ChannelCount = 64;
    // Capacities are whole multiples of this many entries.
    static constexpr std::int32_t GrowthBlock = 4096;

    cDatas() = default;
    ~cDatas();
    cDatas(const cDatas&) = delete;
    cDatas& operator=(const cDatas&) = delete;

    // Releases every array; all counts become 0. Always true.
    bool Clear();
    // Exchanges every array and count with `other`.
    void Swap(cDatas& other) noexcept;

    // Stored time of row, or the current local time for a row at or past the
    // time count.
    double GetTime(std::int32_t row) const;
    // False only when memory for a grown array cannot be had; the store is
    // then unchanged.
    bool SetTime(std::int32_t row, double time);

    // Stored value, or 0.0 for a row at or past the channel's count.
    double GetValue(int channel, std::int32_t row) const {
        const Series& s = channels_[channel];
        return row < s.count ? s.data[row] : 0.0;
    }
    bool SetValue(int channel, std::int32_t row, double value);

    // The smallest and largest value of a channel over its own count. Row 0
    // starts both (0.0 when it is not a number); values that are not numbers
    // are passed over. Both 0.0 for a channel without values.
    void ChannelRange(int channel, double& minimum, double& maximum) const;

    // Makes room for rows 0..rows-1 without changing counts (bulk loading).
    bool ReserveTime(std::int32_t rows);
    bool ReserveChannel(int channel, std::int32_t rows);

    // Bulk read access for statistics, views and exports. Pointers are null
    // for a missing array and stay valid until the next growth or Clear.
    const double* TimeData() const { return time_.data; }
    std::int32_t TimeCount() const { return time_.count; }
    std::int32_t TimeCapacity() const { return time_.capacity; }
    const double* ChannelData(int channel) const { return channels_[channel].data; }
    std::int32_t Count(int channel) const { return channels_[channel].count; }
    std::int32_t Capacity(int channel) const { return channels_[channel].capacity; }

private:
    struct Series {
        double* data = nullptr;
        std::int32_t count = 0;
        std::int32_t capacity = 0;
    };

    static bool Grow(Series& series, std::int32_t row);
    static bool Store(Series& series, std::int32_t row, double value);
    static void Release(Series& series);

    Series time_;
    std::array<Series, ChannelCount> channels_{};
};
