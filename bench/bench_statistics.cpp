// Statistics of one channel item over the whole recording (10 million rows,
// REVODE_BENCH_ROWS; 10 ranges), as the statistics page computes them, next
// to a bare loop that computes the same figures with the same precision
// straight from the time and value arrays: the moments of the stored values
// between the window's first rows (long double sums), the window pass over
// the rows whose time lies in the window (long double sums, the first range
// holding each value) and the finishing arithmetic.
//
// BM_SideBySide alternates the two in every iteration, each after a paint
// (bench/QtProcess.h), checks that they agree and reports the ratio of their
// times (statistics divided by the bare loop).
#include "document/cFile.h"
#include "document/cStatValues.h"
#include "settings/cAppSettings.h"

#include "bench/QtProcess.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

// The row count can be changed with REVODE_BENCH_ROWS; std::atoi turns text that does not start
// with digits into 0.
constexpr int DefaultRows = 10000000;
constexpr int Ranges = 10;

int Rows() {
    const char* rows = std::getenv("REVODE_BENCH_ROWS");
    return rows ? std::atoi(rows) : DefaultRows;
}

// Built once on the first call and kept for the run: one row a second from day 45000 (row/86400 of
// a day), with channel 0 a slow sine plus a small sawtooth from row % 97.
cFile& Document() {
    static const std::unique_ptr<cFile> file = [] {
        auto document = std::make_unique<cFile>();
        const int rows = Rows();
        for (int row = 0; row < rows; ++row) {
            document->SetTime(row, 45000.0 + row / 86400.0);
            document->SetValue(0, row, 15.0 + 10.0 * std::sin(row * 1e-4) + 0.01 * (row % 97));
        }
        document->SetRowCount(rows);
        document->CalcRanges();
        return document;
    }();
    return *file;
}

// Bare reads from, to, rangeMin and rangeMax from this request; rangeCount is set to Ranges so
// that both sides fill the same 10 ranges.
cStatValues Request() {
    const cFile& file = Document();
    cStatValues stats;
    StatSelectItem(file, stats, 0);
    stats.rangeCount = Ranges;
    return stats;
}

// The defaulted == compares each number exactly, so both sides must round the same way to agree.
struct Figures {
    std::array<long double, cStatValues::SummaryCount> summary{};
    std::array<std::int32_t, Ranges> count{};
    std::array<double, Ranges> percent{};
    bool operator==(const Figures&) const = default;
};

// Only the first Ranges entries of count and percent are copied.
Figures FiguresOf(const cStatValues& stats) {
    Figures figures;
    figures.summary = stats.Summary();
    std::copy_n(stats.count.begin(), Ranges, figures.count.begin());
    std::copy_n(stats.percent.begin(), Ranges, figures.percent.begin());
    return figures;
}

// Linear scan that returns the first row at or after the given time, or -1 if there is none.
int FirstRowFrom(const double* times, int rows, double time) {
    for (int row = 0; row < rows; ++row)
        if (times[row] >= time)
            return row;
    return -1;
}

// The same figures from the arrays, in one function.
Figures BareStatistics(const double* times, const double* values, int rows, double from, double to,
                       double rangeMin, double rangeMax) {
    Figures out;
    long double mean = 0, variance = 0, m3 = 0, m4 = 0, skew = 0, kurtosis = 0;
    long double stdDev = 0, totalVariance = 0, norm = 0;
    double minimum = 0, maximum = 0;
    // b and c are the first rows at or after from and to, with c falling back to the last row. For
    // example, from = 45000 + 10/86400 gives b = 10.
    int b = FirstRowFrom(times, rows, from);
    int c = FirstRowFrom(times, rows, to);
    if (c < 0)
        c = rows - 1;
    if (b > c)
        std::swap(b, c);
    // The first pass sums powers of every value from b to c inclusive, in long double.
    long double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    double low = values[b], high = values[b];
    for (int row = b; row <= c; ++row) {
        const long double v = values[row];
        s1 += v;
        s2 += v * v;
        s3 += v * v * v;
        s4 += v * v * v * v;
        low = std::min(low, values[row]);
        high = std::max(high, values[row]);
    }
    // The central moments come from the raw sums, e.g. m3 = E[v³] − 3μE[v²] + 2μ³. totalVariance
    // is the sum of squared deviations, and this stdDev uses n − 1.
    const long double n = c - b + 1;
    mean = s1 / n;
    variance = s2 / n - mean * mean;
    m3 = s3 / n - 3 * mean * s2 / n + 2 * mean * mean * mean;
    m4 = s4 / n - 4 * mean * s3 / n + 6 * mean * mean * s2 / n - 3 * mean * mean * mean * mean;
    totalVariance = s2 - s1 * s1 / n;
    skew = m3 / std::pow(variance, 1.5L);
    kurtosis = m4 / (variance * variance);
    stdDev = std::sqrt(totalVariance / (n - 1));
    norm = std::sqrt(s2);
    minimum = low;
    maximum = high;

    // The ten ranges have equal width. With rangeMin 0 and rangeMax 50, the width is 5, range 3 is
    // [15, 20) and its centre is 17.5.
    std::array<double, Ranges> lower{}, upper{}, centre{};
    const double width = (rangeMax - rangeMin) / Ranges;
    for (int i = 0; i < Ranges; ++i) {
        lower[i] = rangeMin + i * width;
        upper[i] = rangeMin + (i + 1) * width;
        centre[i] = (lower[i] + upper[i]) / 2;
    }
    long double sum = 0, squares = 0;
    std::int64_t counted = 0, seen = 0;
    // The window pass takes only rows whose time lies in [from, to]. The last range is closed so
    // that rangeMax is counted, and a value outside every range is seen but not counted.
    for (int row = 0; row < rows; ++row) {
        if (!(from <= times[row] && times[row] <= to))
            continue;
        const double v = values[row];
        sum += v;
        squares += static_cast<long double>(v) * v;
        ++seen;
        for (int i = 0; i < Ranges; ++i) {
            if (lower[i] <= v && (i == Ranges - 1 ? v <= upper[i] : v < upper[i])) {
                ++out.count[i];
                ++counted;
                break;
            }
        }
    }
    long double weighted = 0;
    for (int i = 0; i < Ranges; ++i)
        weighted += static_cast<long double>(out.count[i]) * centre[i];
    // The weighted average of the range centres, or 0 when no value fell in a range.
    const double weightedAverage = counted > 0 ? static_cast<double>(weighted / counted) : 0.0;
    // The window pass overwrites mean, variance, stdDev and norm. The max with 0 keeps a variance
    // that rounding made slightly negative out of sqrt.
    mean = sum / seen;
    variance = squares / seen - mean * mean;
    stdDev = std::sqrt(std::max<long double>(variance, 0));
    norm = std::sqrt(squares);
    // Percentages are shares of the counted values, not of all values seen.
    for (int i = 0; i < Ranges; ++i)
        out.percent[i] = out.count[i] * 100.0 / static_cast<double>(counted);
    // Equality with Ours holds only if this order matches that of cStatValues::Summary().
    out.summary = {mean,   variance,      m3,   m4,      skew,    kurtosis,
                   stdDev, totalVariance, norm, minimum, maximum, weightedAverage};
    return out;
}

Figures Bare(const cStatValues& request) {
    const cDatas& datas = Document().GetDatas();
    return BareStatistics(datas.TimeData(), datas.ChannelData(0), Document().GetRowCount(),
                          request.from, request.to, request.rangeMin, request.rangeMax);
}

// Works on a copy, so every call starts from the same request.
Figures Ours(const cStatValues& request) {
    cStatValues stats = request;
    Document().CalcStatistics(stats);
    return FiguresOf(stats);
}

// CPU time of the calling thread, so time spent waiting is not counted.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

void BM_SideBySide(benchmark::State& state) {
    const cStatValues request = Request();
    // The two results are checked once, before any timing.
    if (!(Ours(request) == Bare(request))) {
        state.SkipWithError("the figures differ");
        return;
    }
    double ours = 0.0;
    double bare = 0.0;
    // Each repaint falls outside the two timed intervals: Ours runs from start to middle, Bare
    // from second to the end.
    for (auto _ : state) {
        benchqt::Repaint();
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(Ours(request));
        const double middle = ThreadSeconds();
        benchqt::Repaint();
        const double second = ThreadSeconds();
        benchmark::DoNotOptimize(Bare(request));
        bare += ThreadSeconds() - second;
        ours += middle - start;
    }
    state.counters["statistics_ms"] = ours * 1e3 / double(state.iterations());
    state.counters["bare_ms"] = bare * 1e3 / double(state.iterations());
    // A ratio above 1 means the statistics took longer than the bare loop.
    state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    const auto application = benchqt::Start(argc, argv);
    // An empty defaults.ini in a temporary folder gives the settings an empty file. SetSettings
    // stays pointed at it until the benchmarks end and is cleared while it still lives.
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("defaults.ini"));
    QFile(ini).open(QIODevice::WriteOnly);
    cAppSettings settings(cAppSettings::ToolPaths(ini));
    SetSettings(&settings);
    benchmark::AddCustomContext("process", application ? "qt" : "bare");
    benchmark::AddCustomContext("rows", std::to_string(Rows()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetSettings(nullptr);
    return 0;
}
