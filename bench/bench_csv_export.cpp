// CSV export of a large document: 1 million rows x 8 channel items with two
// decimals, written as the export dialog writes it (comma, enclosed titles,
// system date and time format). bench/csv_export_vs_pandas.py runs it next to
// pandas DataFrame.to_csv of the same numbers.
#include "common/base/DayTime.h"
#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/TableExport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
