// CSV export of a large document: 1 million rows x 8 channel items with two
// decimals, written as the export dialog writes it (comma, enclosed titles,
// system date and time format). bench/csv_export_vs_pandas.py runs it next to
// pandas DataFrame.to_csv of the same numbers.
//
// BM_HtmlAgainstCsv writes the same rows as CSV and as HTML (the coloured
// table: a colour per cell) in every iteration, each after a paint in a
// process that has started Qt (bench/QtProcess.h), and reports the ratio of
// their times (HTML divided by CSV).
#include "common/base/DayTime.h"
#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/TableExport.h"

#include "bench/QtProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

constexpr int Items = 8;
constexpr int DefaultRows = 1000000;

// The numbers the pandas comparison writes too: two decimals, -50..149.99.
double BenchValue(int channel, int row) {
    return ((static_cast<long long>(row) * 37 + channel * 101) % 20000) / 100.0 - 50.0;
}

int Rows() {
    const char* rows = std::getenv("REVODE_BENCH_ROWS");
    return rows ? std::atoi(rows) : DefaultRows;
}

std::unique_ptr<cFile> MakeDocument(int rows) {
    auto file = std::make_unique<cFile>();
    const double start = daytime::Encode({2024, 1, 1, 0, 0, 0, 0});
    for (int r = 0; r < rows; ++r) {
        file->SetTime(r, start + r / 86400.0);
        for (int c = 0; c < Items; ++c)
            file->SetValue(c, r, BenchValue(c, r));
    }
    file->SetRowCount(rows);
    for (int i = 0; i < Items; ++i)
        file->SetItem(i, ItemChannel, i, 0, 2, true, 0, QStringLiteral("M%1").arg(i));
    file->CalcRanges();
    return file;
}

void BM_CsvExport(benchmark::State& state) {
    const int rows = Rows();
    const std::unique_ptr<cFile> file = MakeDocument(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.csv"));
    const TableBlock block{1, Items, 0, rows - 1};
    for (auto _ : state) {
        if (!ExportTableCsv(*file, block, path, CsvOptions()))
            state.SkipWithError("export failed");
    }
    state.counters["rows"] = rows;
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Processor time of this thread (writing included), so that other processes
// on a busy machine do not count against either side.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock>;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec));
    }
};

void BM_HtmlAgainstCsv(benchmark::State& state) {
    using Clock = ThreadClock;
    const int rows = Rows();
    const std::unique_ptr<cFile> file = MakeDocument(rows);
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("bench.csv"));
    const QString htmlPath = dir.filePath(QStringLiteral("bench.html"));
    const TableBlock block{1, Items, 0, rows - 1};
    std::chrono::duration<double> csv{0};
    std::chrono::duration<double> html{0};
    for (auto _ : state) {
        benchqt::Repaint();
        const auto start = Clock::now();
        const bool csvWritten = ExportTableCsv(*file, block, csvPath, CsvOptions());
        const auto middle = Clock::now();
        benchqt::Repaint();
        const auto second = Clock::now();
        const bool htmlWritten = ExportTableHtml(*file, block, htmlPath);
        html += Clock::now() - second;
        csv += middle - start;
        if (!csvWritten || !htmlWritten)
            state.SkipWithError("export failed");
    }
    state.counters["csv_ms"] = csv.count() * 1e3 / double(state.iterations());
    state.counters["html_ms"] = html.count() * 1e3 / double(state.iterations());
    state.counters["ratio"] = html / csv;
    state.counters["csv_bytes"] = static_cast<double>(QFile(csvPath).size());
    state.counters["html_bytes"] = static_cast<double>(QFile(htmlPath).size());
}
BENCHMARK(BM_HtmlAgainstCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const auto application = benchqt::Start(argc, argv);
    std::unique_ptr<QCoreApplication> bare;
    if (!application)
        bare = std::make_unique<QCoreApplication>(argc, argv);
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("defaults.ini"));
    QFile(ini).open(QIODevice::WriteOnly);
    cAppSettings settings(cAppSettings::ToolPaths(ini));
    settings.VisibleChannels = Items;
    SetSettings(&settings);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetSettings(nullptr);
    return 0;
}
