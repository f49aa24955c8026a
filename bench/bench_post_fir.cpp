// The PostFIR smoothing of a read-out over 1 million rows and 15 channels
// (the WD's channels 0 to 14) with SmoothForward, in place. bench/
// post_fir_vs_numpy.py runs it next to numpy.convolve over the same columns
// (each padded with 14 copies of its last value, the rows the filter reads
// beyond the end).
#include "loggers/ForwardFilter.h"
#include "loggers/cReadOut.h"
#include "loggers/wd/WDRecording.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr std::size_t Rows = 1000000;
constexpr int Channels = 15;

// Values made from row and channel: a slow wave with a fast ripple.
double Value(std::size_t row, int channel) {
    return 20.0 + 10.0 * std::sin(double(row) * 1e-4 + channel) +
           0.5 * double((row * 7 + std::size_t(channel)) % 13);
}

void Fill(cReadOut& rows) {
    rows.Resize(Rows);
    for (int channel = 0; channel < Channels; ++channel)
        for (std::size_t r = 0; r < Rows; ++r)
            rows.SetValue(channel, r, Value(r, channel));
}

void BM_SmoothMillionRowsFifteenChannels(benchmark::State& state) {
    cReadOut rows;
    Fill(rows);
    double checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(rows);
        state.ResumeTiming();
        SmoothForward(rows, 0, Channels - 1, wd::SmoothingTaps);
        benchmark::DoNotOptimize(rows.Value(0, 0));
    }
    for (int channel = 0; channel < Channels; ++channel)
        for (std::size_t r = 0; r < Rows; r += 1000)
            checksum += rows.Value(channel, r);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(Rows));
    state.counters["rows"] = double(Rows);
    state.counters["channels"] = Channels;
    state.counters["checksum"] = checksum; // every 1000th row of every channel
}
BENCHMARK(BM_SmoothMillionRowsFifteenChannels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
