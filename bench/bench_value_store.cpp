// Appending rows to the value store one value at a time, as a logger
// read-out does. With geometric growth the time per row stays flat, so
// doubling the rows about doubles the time; the reference is a plain
// std::vector push_back of the same values (the physical limit of appending
// doubles to growable arrays).
#include "common/base/cDatas.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int Channels = 8;

void BM_ValueStoreAppend(benchmark::State& state) {
    const auto rows = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        auto store = std::make_unique<cDatas>();
        for (std::int32_t row = 0; row < rows; ++row) {
            store->SetTime(row, 45000.0 + row / 86400.0);
            for (int channel = 0; channel < Channels; ++channel)
                store->SetValue(channel, row, row * 0.5 + channel);
        }
        benchmark::DoNotOptimize(store->GetValue(7, rows - 1));
    }
    state.SetItemsProcessed(state.iterations() * rows * (Channels + 1));
}

void BM_VectorAppend(benchmark::State& state) {
    const auto rows = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<double> time;
        std::vector<std::vector<double>> channels(Channels);
        for (std::int32_t row = 0; row < rows; ++row) {
            time.push_back(45000.0 + row / 86400.0);
            for (int channel = 0; channel < Channels; ++channel)
                channels[channel].push_back(row * 0.5 + channel);
        }
        benchmark::DoNotOptimize(channels[7].back());
    }
    state.SetItemsProcessed(state.iterations() * rows * (Channels + 1));
}

} // namespace

BENCHMARK(BM_ValueStoreAppend)
    ->Arg(1250000)
    ->Arg(2500000)
    ->Arg(5000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorAppend)
    ->Arg(1250000)
    ->Arg(2500000)
    ->Arg(5000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
