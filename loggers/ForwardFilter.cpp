#include "loggers/ForwardFilter.h"

#include "loggers/cReadOut.h"

#include <algorithm>

namespace {

// Rows smoothed at once: their sums are built tap by tap (a loop the compiler
// turns into vector instructions) in a buffer that stays in the cache.
constexpr std::size_t BlockRows = 2048;

// Rows j whose whole window j … j + 14 lies inside the column.
void SmoothInside(double* values, std::size_t insideRows, const ForwardFilterCoefficients& taps) {
    double sums[BlockRows];
    for (std::size_t begin = 0; begin < insideRows; begin += BlockRows) {
        const std::size_t count = std::min(BlockRows, insideRows - begin);
        const double* window = values + begin;
        std::fill_n(sums, count, 0.0);
        for (std::size_t i = 0; i < ForwardFilterTaps; ++i) {
            const double tap = taps[i];
            const double* source = window + i;
            for (std::size_t j = 0; j < count; ++j)
                sums[j] += tap * source[j];
        }
        // Rows before begin + count are not read again: the next block reads
        // from begin + count on.
        std::copy_n(sums, count, values + begin);
    }
}

} // namespace

void SmoothForward(std::span<double> values, const ForwardFilterCoefficients& taps) {
    const std::size_t rows = values.size();
    if (rows == 0)
        return;
    const std::size_t last = rows - 1;
    const std::size_t insideRows = rows >= ForwardFilterTaps ? rows - (ForwardFilterTaps - 1) : 0;
    SmoothInside(values.data(), insideRows, taps);
    // The last rows read past the end: those reads take the last row.
    for (std::size_t j = insideRows; j < rows; ++j) {
        double sum = 0.0;
        for (std::size_t i = 0; i < ForwardFilterTaps; ++i)
            sum += taps[i] * values[std::min(j + i, last)];
        values[j] = sum;
    }
}

void SmoothForward(cReadOut& rows, int firstChannel, int lastChannel,
                   const ForwardFilterCoefficients& taps) {
    for (int channel : rows.Channels()) {
        if (channel >= firstChannel && channel <= lastChannel)
            SmoothForward(rows.FilledColumn(channel), taps);
    }
}
