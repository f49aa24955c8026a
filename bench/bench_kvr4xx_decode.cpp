// Decoding a full KVR4XX memory: 8 MiB of records of each layout (A: 16-byte
// records of one channel group with a time record every hundred, B: 32-byte
// records of twelve samples, C: 32-byte climate-station points with their
// derived figures) with kvr4xx::DecodeMemory, as a read-out decodes them
// after the last byte has come. Rows per second are reported for each.
// bench/kvr4xx_decode_vs_numpy.py runs the layout B case next to a NumPy
// decoder of the same image; REVODE_KVR4XX_MEMORY=PATH writes that image.
#include "loggers/cReadOut.h"
#include "loggers/kvr4xx/KVR4xxRecording.h"
#include "sim/kvr4xx/KVR4xxRecordings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint32_t Start = 771768000; // 2024-06-15 12:00:00
constexpr int IntervalSeconds = 10;
constexpr std::size_t Memory = kvr4xx::MemoryCapacity;
constexpr std::size_t RecordsA = Memory / 16;
constexpr std::size_t RecordsB = Memory / 32 - 1; // and the end mark
constexpr std::size_t PointsC = 1000;

std::vector<std::uint8_t> Bytes(const QByteArray& image) {
    return std::vector<std::uint8_t>(image.begin(), image.end());
}

const std::vector<std::uint8_t>& Image(char layout) {
    static const std::vector<std::uint8_t> a =
        Bytes(kvr4xxsim::LayoutA(RecordsA, Start, IntervalSeconds));
    static const std::vector<std::uint8_t> b =
        Bytes(kvr4xxsim::LayoutB(RecordsB, Start, IntervalSeconds));
    static const std::vector<std::uint8_t> c =
        Bytes(kvr4xxsim::LayoutC(RecordsB, RecordsB / PointsC, Start, IntervalSeconds));
    return layout == 'A' ? a : layout == 'B' ? b : c;
}

void WriteImageWhenAsked() {
    const char* path = std::getenv("REVODE_KVR4XX_MEMORY");
    if (!path)
        return;
    const std::vector<std::uint8_t>& image = Image('B');
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(image.data(), 1, image.size(), file);
        std::fclose(file);
    }
}

double ValueSum(const cReadOut& rows, int channel) {
    double sum = 0;
    for (std::size_t r = 0; r < rows.Rows(); ++r)
        sum += rows.Value(channel, r);
    return sum;
}

void DecodeFullMemory(benchmark::State& state, char layout) {
    const std::vector<std::uint8_t>& image = Image(layout);
    kvr4xx::DecodedMemory decoded;
    for (auto _ : state) {
        decoded = kvr4xx::DecodeMemory(image);
        benchmark::DoNotOptimize(decoded.rows.Rows());
    }
    if (decoded.rows.Empty()) {
        state.SkipWithError("no rows decoded");
        return;
    }
    const double rows = double(decoded.rows.Rows());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(image.size()));
    state.counters["rows"] = rows;
    state.counters["rows_per_second"] =
        benchmark::Counter(rows * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["value_sum"] = ValueSum(decoded.rows, 0);
    state.counters["first_time"] = decoded.rows.Time(0);
    state.counters["last_time"] = decoded.rows.Time(decoded.rows.Rows() - 1);
}

void BM_DecodeLayoutA(benchmark::State& state) {
    DecodeFullMemory(state, 'A');
}
void BM_DecodeLayoutB(benchmark::State& state) {
    WriteImageWhenAsked();
    DecodeFullMemory(state, 'B');
}
void BM_DecodeLayoutC(benchmark::State& state) {
    DecodeFullMemory(state, 'C');
}
BENCHMARK(BM_DecodeLayoutA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLayoutB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLayoutC)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
