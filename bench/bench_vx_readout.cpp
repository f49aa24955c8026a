// Reading and decoding a full VX recording: an 8 MiB DATA file of 838,860
// records (55,924 rows of a time record and 14 values) read with VxComm (32
// KiB pieces, past the system's cache) and walked into rows, side by side
// with a plain read() of the same file into a buffer, once from the cache
// and once from the device (the file's cached pages dropped first, as
// VxComm's reads never use them). The counter "vs_plain_device" is ours
// divided by the plain read from the device; "vs_plain_cached" by the plain
// read from the cache.
//
// The file lies in REVODE_BENCH_DIR (default: the current folder), so the
// file system decides whether O_DIRECT is used: run it on a real disk.
#include "loggers/vx/VxDataWalk.h"
#include "loggers/vx/cVxCurves.h"
#include "transport/VxBlocks.h"
#include "transport/VxComm.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Channels = 14;
constexpr std::size_t RowBytes = (Channels + 1) * vx::DataRecordSize;
constexpr std::size_t Rows = vx::DataSize / RowBytes; // 55924

QString Folder() {
    const char* folder = std::getenv("REVODE_BENCH_DIR");
    return QDir(QString::fromLocal8Bit(folder ? folder : ".")).absolutePath() +
           QStringLiteral("/vx-bench");
}

void Put(QByteArray& out, std::uint16_t type, const void* payload) {
    out.append(reinterpret_cast<const char*>(&type), 2);
    out.append(static_cast<const char*>(payload), 8);
}

// The logger's folder with a DATA file full to its last record.
const QString& Logger() {
    static const QString folder = [] {
        const QString path = Folder();
        QDir().mkpath(path);
        QByteArray data;
        data.reserve(qsizetype(vx::DataSize));
        for (std::size_t row = 0; row < Rows; ++row) {
            const std::uint32_t time[2] = {0, std::uint32_t(700000000 + row)};
            Put(data, vx::TimeRecord, time);
            for (int channel = 0; channel < Channels; ++channel) {
                const double value = 20.0 + channel + double(row % 500) * 0.01;
                Put(data, std::uint16_t(channel), &value);
            }
        }
        data += QByteArray(qsizetype(vx::DataSize) - data.size(), char(0xFF));
        QFile file(path + QStringLiteral("/DATA"));
        file.open(QIODevice::WriteOnly);
        file.write(data);
        file.close();
        return path;
    }();
    return folder;
}

QByteArray DataPath() {
    return QFile::encodeName(Logger() + QStringLiteral("/DATA"));
}

void DropCache() {
    const int fd = ::open(DataPath().constData(), O_RDONLY);
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

double PlainRead(std::vector<char>& buffer) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(DataPath().constData(), O_RDONLY);
    std::size_t done = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data() + done, buffer.size() - done)) > 0;)
        done += std::size_t(got);
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainReadFromDevice(benchmark::State& state) {
    std::vector<char> buffer(vx::DataSize);
    for (auto _ : state) {
        state.PauseTiming();
        DropCache();
        state.ResumeTiming();
        PlainRead(buffer);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * vx::DataSize));
}

void BM_PlainReadCached(benchmark::State& state) {
    std::vector<char> buffer(vx::DataSize);
    PlainRead(buffer);
    for (auto _ : state)
        PlainRead(buffer);
    state.SetBytesProcessed(std::int64_t(state.iterations() * vx::DataSize));
}

// A calibration on every curve channel: offset/gain on the cold junctions,
// a polyline of six points on the voltage channels.
const vx::cVxCurves& Curves() {
    static const vx::cVxCurves curves = [] {
        std::vector<std::uint8_t> cal(vx::CalSize), settings(vx::SettingsSize, 0);
        vx::SetEmptyCalibration(cal.data());
        for (int channel = 0; channel < Channels; ++channel) {
            std::uint8_t* record = vx::CalRecord(cal.data(), channel);
            if (channel < vx::MeasuringChannels)
                vx::SetTypeCode(settings.data(), channel, vx::TypeVoltage);
            vx::SetCurveMode(
                record, 0, channel < vx::MeasuringChannels ? vx::CurveLinear : vx::CurveOffsetGain);
            for (int point = 0; point < vx::PointsUsed; ++point) {
                vx::SetPointValue(record, 0, point, vx::PointField::Nominal, point * 10.0 + 0.5);
                vx::SetPointValue(record, 0, point, vx::PointField::Actual, point * 10.0);
            }
        }
        vx::cVxCurves built;
        built.Build(cal.data(), settings.data());
        return built;
    }();
    return curves;
}

void ReadAndDecode(benchmark::State& state, const vx::cVxCurves* curves) {
    VxComm comm;
    const QString root = Logger();
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::optional<std::size_t> reached = comm.ReadData(root, nullptr);
        const vx::DataWalk walk = vx::WalkData(comm.Data(), vx::DataSize, curves);
        rows = walk.rows.Rows();
        benchmark::DoNotOptimize(reached);
    }
    if (rows != Rows)
        state.SkipWithError("not every row was decoded");
    state.counters["rows"] = double(rows);
    state.SetBytesProcessed(std::int64_t(state.iterations() * vx::DataSize));
}

// The two halves on their own: reading (no walk), and walking a buffer
// already read.
void BM_VxReadOnly(benchmark::State& state) {
    VxComm comm;
    const QString root = Logger();
    for (auto _ : state)
        benchmark::DoNotOptimize(comm.ReadData(root, nullptr));
    state.SetBytesProcessed(std::int64_t(state.iterations() * vx::DataSize));
}

void BM_VxDecodeOnly(benchmark::State& state) {
    VxComm comm;
    comm.ReadData(Logger(), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::WalkData(comm.Data(), vx::DataSize, nullptr).rows.Rows());
    state.SetBytesProcessed(std::int64_t(state.iterations() * vx::DataSize));
}

void BM_VxReadAndDecode(benchmark::State& state) {
    ReadAndDecode(state, nullptr);
}

void BM_VxReadAndDecodeCalibrated(benchmark::State& state) {
    ReadAndDecode(state, &Curves());
}

BENCHMARK(BM_PlainReadFromDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PlainReadCached)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_VxReadOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_VxDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_VxReadAndDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_VxReadAndDecodeCalibrated)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
