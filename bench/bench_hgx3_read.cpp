// Reading an HGX3 card file as the page does (hgx3::ReadFile: the whole
// file, split into lines and fields, dates and times into day counts, the
// values with their decimal commas into channels). bench/hgx3_vs_pandas.py
// writes a file of 1 million lines, runs this next to pandas.read_csv of the
// same file and compares; the file comes in REVODE_HGX3_FILE.
#include "loggers/hgx3/HGX3File.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdlib>

namespace {

void BM_Hgx3ReadFile(benchmark::State& state) {
    const char* path = std::getenv("REVODE_HGX3_FILE");
    if (!path) {
        state.SkipWithError("REVODE_HGX3_FILE names no file");
        return;
    }
    std::size_t rows = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const hgx3::FileReadOut readOut = hgx3::ReadFile(QString::fromLocal8Bit(path));
        rows = readOut.decoded.rows.Rows();
        bytes = readOut.bytes;
    }
    state.counters["rows"] = double(rows);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}

BENCHMARK(BM_Hgx3ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
