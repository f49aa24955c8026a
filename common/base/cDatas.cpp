#include "cDatas.h"

#include "DayTime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

cDatas::~cDatas() {
    Clear();
}

bool cDatas::Clear() {
    Release(time_);
    for (Series& series : channels_)
        Release(series);
    return true;
}

// That start is a number, so "not (v >= min)" is "v < min" for every number
// v, and a value that is not a number fails both comparisons.
void cDatas::ChannelRange(int channel, double& minimum, double& maximum) const {
    const Series& series = channels_[channel];
    if (series.count < 1) {
        minimum = maximum = 0.0;
        return;
    }
    const double* values = series.data;
    double low = std::isnan(values[0]) ? 0.0 : values[0];
    double high = low;
    for (std::int32_t row = 0; row < series.count; ++row) {
        const double value = values[row];
        low = value < low ? value : low;
        high = value > high ? value : high;
    }
    minimum = low;
    maximum = high;
}

void cDatas::Swap(cDatas& other) noexcept {
    std::swap(time_, other.time_);
    std::swap(channels_, other.channels_);
}

void cDatas::Release(Series& series) {
    std::free(series.data);
    series = Series{};
}

// Grows so that `row` fits. The new capacity is the smallest multiple of
// GrowthBlock above `row`, but at least twice the old capacity: appending one
// row at a time then costs amortised constant time instead of copying the
// whole array every 4096 rows.
bool cDatas::Grow(Series& series, std::int32_t row) {
    if (series.data && series.capacity > row)
        return true;
    const std::int64_t needed = (static_cast<std::int64_t>(row) / GrowthBlock + 1) * GrowthBlock;
    const std::int64_t doubled = series.data ? 2 * static_cast<std::int64_t>(series.capacity) : 0;
    constexpr std::int64_t maxCapacity = (INT32_MAX / GrowthBlock) * GrowthBlock;
    const std::int64_t capacity = std::min(std::max(needed, doubled), maxCapacity);
    if (capacity <= row)
        return false;
    const std::int32_t oldCapacity = series.data ? series.capacity : 0;
    auto* grown = static_cast<double*>(
        std::realloc(series.data, static_cast<std::size_t>(capacity) * sizeof(double)));
    if (!grown)
        return false; // realloc leaves the old array as it was
    std::memset(grown + oldCapacity, 0,
                static_cast<std::size_t>(capacity - oldCapacity) * sizeof(double));
    series.data = grown;
    series.capacity = static_cast<std::int32_t>(capacity);
    return true;
}

bool cDatas::Store(Series& series, std::int32_t row, double value) {
    if (!Grow(series, row))
        return false;
    series.data[row] = value;
    if (series.count < row + 1)
        series.count = row + 1;
    return true;
}

double cDatas::GetTime(std::int32_t row) const {
    return row < time_.count ? time_.data[row] : daytime::Now();
}

bool cDatas::SetTime(std::int32_t row, double time) {
    return Store(time_, row, time);
}

bool cDatas::SetValue(int channel, std::int32_t row, double value) {
    return Store(channels_[channel], row, value);
}

bool cDatas::ReserveTime(std::int32_t rows) {
    return rows <= 0 || Grow(time_, rows - 1);
}

bool cDatas::ReserveChannel(int channel, std::int32_t rows) {
    return rows <= 0 || Grow(channels_[channel], rows - 1);
}
