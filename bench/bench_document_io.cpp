// Loading and saving .zlv data files.
//
// Run without arguments it is a Google Benchmark of Open and SaveAs on a
// document of 100 000 rows x 8 channels. bench/document_io.sh uses its driver
// modes to compare against peers on a file of 1 million rows x 8 channels:
//   generate FILE ROWS CHANNELS   write a generated document
//   load FILE [REPEAT]            best time of cFile::Open
//   save FILE OUT [REPEAT]        best time of cFile::SaveAs (temporary file,
//                                 fsync, rename)
//   plainwrite OUT BYTES [REPEAT] best time of one write() of BYTES bytes,
//                                 without and with fsync
// Times are printed as "<name> <seconds>" lines.
#include "document/cFile.h"
#include "settings/cAppSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Settings from an empty defaults.ini in a temporary folder: the defaults.
class BenchSettings {
public:
    BenchSettings() {
        const QString ini = dir_.filePath(QStringLiteral("defaults.ini"));
        QFile(ini).open(QIODevice::WriteOnly);
        settings_ = std::make_unique<cAppSettings>(cAppSettings::ToolPaths(ini));
        SetSettings(settings_.get());
    }
    ~BenchSettings() { SetSettings(nullptr); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
};

void Generate(cFile& file, int rows, int channels) {
    for (int row = 0; row < rows; ++row) {
        file.SetTime(row, 45000.0 + row / 86400.0);
        for (int channel = 0; channel < channels; ++channel)
            file.SetValue(channel, row, 20.0 + channel + (row % 1000) * 0.01);
    }
    file.SetRowCount(rows);
    file.SetViewEnd(rows);
}

int Repeat(int argc, char** argv, int index) {
    return argc > index ? std::atoi(argv[index]) : 3;
}

int RunGenerate(const char* path, int rows, int channels) {
    cFile file;
    Generate(file, rows, channels);
    if (!file.SaveAs(QString::fromLocal8Bit(path)))
        return 1;
    std::printf("generated %s\n", path);
    return 0;
}

int RunLoad(const char* path, int repeat) {
    double best = 1e9;
    for (int i = 0; i < repeat; ++i) {
        cFile file;
        const Clock::time_point start = Clock::now();
        if (!file.Open(QString::fromLocal8Bit(path)))
            return 1;
        best = std::min(best, Seconds(start));
        benchmark::DoNotOptimize(file.GetValue(7, file.GetRowCount() - 1));
    }
    std::printf("load %.6f\n", best);
    return 0;
}

int RunSave(const char* path, const char* out, int repeat) {
    cFile file;
    if (!file.Open(QString::fromLocal8Bit(path)))
        return 1;
    double best = 1e9;
    for (int i = 0; i < repeat; ++i) {
        ::unlink(out); // like the plain write: a new file, no old one to free
        const Clock::time_point start = Clock::now();
        if (!file.SaveAs(QString::fromLocal8Bit(out)))
            return 1;
        best = std::min(best, Seconds(start));
    }
    std::printf("save %.6f\n", best);
    return 0;
}

// One write() of the whole buffer into a new file: the physical limit of
// putting that many bytes into a file.
double PlainWrite(const char* out, const std::vector<char>& bytes, bool sync) {
    ::unlink(out);
    const Clock::time_point start = Clock::now();
    const int fd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return -1;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    if (sync)
        ::fsync(fd);
    ::close(fd);
    return Seconds(start);
}

int RunPlainWrite(const char* out, long long size, int repeat) {
    std::vector<char> bytes(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31);
    double bestPlain = 1e9;
    double bestSynced = 1e9;
    for (int i = 0; i < repeat; ++i) {
        bestPlain = std::min(bestPlain, PlainWrite(out, bytes, false));
        bestSynced = std::min(bestSynced, PlainWrite(out, bytes, true));
    }
    ::unlink(out);
    std::printf("plainwrite %.6f\nplainwrite_fsync %.6f\n", bestPlain, bestSynced);
    return 0;
}

constexpr int BenchRows = 100000;
constexpr int BenchChannels = 8;

void BM_Open(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.zlv"));
    {
        cFile file;
        Generate(file, BenchRows, BenchChannels);
        file.SaveAs(path);
    }
    cFile file;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.Open(path));
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void BM_SaveAs(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.zlv"));
    cFile file;
    Generate(file, BenchRows, BenchChannels);
    for (auto _ : state)
        benchmark::DoNotOptimize(file.SaveAs(path));
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchSettings settings;
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "generate") == 0 && argc > 4)
        return RunGenerate(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (std::strcmp(mode, "load") == 0 && argc > 2)
        return RunLoad(argv[2], Repeat(argc, argv, 3));
    if (std::strcmp(mode, "save") == 0 && argc > 3)
        return RunSave(argv[2], argv[3], Repeat(argc, argv, 4));
    if (std::strcmp(mode, "plainwrite") == 0 && argc > 3)
        return RunPlainWrite(argv[2], std::atoll(argv[3]), Repeat(argc, argv, 4));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
