// A 64 KiB KVR410 read-out over a real pseudo-terminal: cSerial and the
// driver on the device path, the simulated logger served on the master as
// revode-sim serves it, in real time. The read-out is split where its time
// goes: the exchanges before the stream (the driver's fixed delays), the
// stream itself, and the end (a block read that waits for silence, the switch
// back to 4800 baud). The stream's time is compared with a plain transfer of
// the same bytes through a pseudo-terminal, the fastest the line can go here.
// Unpaced the logger sends as fast as the terminal takes the bytes;
// REVODE_BENCH_PACED=1 adds a run at the line's own 19200 baud (34 s).
#include "loggers/LoggerUi.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/kvr410/KVR410Protocol.h"
#include "loggers/kvr410/cKVR410Driver.h"
#include "sim/kvr410/cKVR410Simulator.h"
#include "tools/sim/cPtyServer.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Configuration = 31;
constexpr int RecordBytes = 33; // configuration 31: ".", six values of 5, the state's 2
constexpr int HeaderBytes = 19; // "@hh:mm:ss dd.mm.yy\r"
constexpr int StreamTarget = 65536;
constexpr int Records = (StreamTarget - HeaderBytes) / RecordBytes;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The logger with a moment for when the read command came and when its last
// byte was handed to the terminal.
class cTimedLogger final : public cDeviceSide {
public:
    explicit cTimedLogger(cKVR410Simulator& logger) : logger_(logger) {}
    void Receive(const std::uint8_t* data, std::size_t count, int baud) override {
        if (QByteArray(reinterpret_cast<const char*>(data), qsizetype(count)).contains("R\r"))
            readAsked_ = Clock::now().time_since_epoch().count();
        logger_.Receive(data, count, baud);
    }
    std::size_t Take(std::uint8_t* out, std::size_t max) override { return logger_.Take(out, max); }
    std::size_t Pending() const override { return logger_.Pending(); }
    void Discard() override { logger_.Discard(); }
    Clock::time_point ReadAsked() const {
        return Clock::time_point(Clock::duration(readAsked_.load()));
    }

private:
    cKVR410Simulator& logger_;
    std::atomic<Clock::rep> readAsked_{0};
};

// The page's stand-in: notes when the last new bytes of the stream came.
class cTimingUi final : public LoggerUi {
public:
    void ClearMemo() override {}
    void AddMemoLine(const QString&) override {}
    void SetMemoColour(MemoColour) override {}
    void SetStatusText(const QString&) override {}
    void SetProgress(std::int64_t done, std::int64_t) override {
        if (done > bytes) {
            bytes = done;
            lastBytes = Clock::now();
        }
    }
    bool Ask(const QString&, const QString&, bool) override { return false; }
    void Inform(const QString&, const QString&) override {}
    bool Cancelled() const override { return false; }

    std::int64_t bytes = 0;
    Clock::time_point lastBytes;
};

void FillLogger(cKVR410Simulator& logger) {
    cKVR410Simulator::State& state = logger.Logger();
    state.configuration = Configuration;
    for (int k = 0; k < Records; ++k)
        state.records.push_back({200 + k % 50, 210, 220, 450 + k % 100, k / 10 % 2, 230, 560});
}

// The same number of bytes written into a pseudo-terminal's master and read
// from its device path, as fast as both ends go.
double PlainTransferSeconds(std::size_t bytes) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return 0;
    const int device = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios line{};
    tcgetattr(device, &line);
    cfmakeraw(&line);
    tcsetattr(device, TCSANOW, &line);
    const std::vector<char> data(bytes, '+');
    const Clock::time_point start = Clock::now();
    std::thread writer([&] {
        std::size_t sent = 0;
        while (sent < bytes) {
            const ssize_t n = ::write(master, data.data() + sent, bytes - sent);
            if (n > 0)
                sent += std::size_t(n);
            pollfd entry{master, POLLOUT, 0};
            poll(&entry, 1, 10);
        }
    });
    std::size_t got = 0;
    char buffer[4096];
    while (got < bytes) {
        pollfd entry{device, POLLIN, 0};
        if (poll(&entry, 1, 1000) <= 0)
            break;
        const ssize_t n = ::read(device, buffer, sizeof buffer);
        got += n > 0 ? std::size_t(n) : 0;
    }
    const double seconds = Seconds(Clock::now() - start);
    writer.join();
    ::close(device);
    ::close(master);
    return got == bytes ? seconds : 0;
}

void BM_ReadOut64KiB(benchmark::State& state, bool paced) {
    for (auto _ : state) {
        cKVR410Simulator logger;
        FillLogger(logger);
        const std::size_t streamBytes = std::size_t(logger.Stream().size());
        cTimedLogger timed(logger);
        cPtyServer server;
        QString error;
        if (!server.Open(error)) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        server.SetPaced(paced);
        std::atomic<bool> stop{false};
        std::thread serving([&] { server.Serve(timed, stop); });

        QTemporaryDir folder;
        cLoggerDevices devices{QString()};
        cTimingUi ui;
        kvr410::cKVR410Driver driver(devices.Serial(), ui);
        kvr410::Job job;
        job.port = server.DevicePath();
        job.language = 1;
        job.rawFolder = folder.path();
        kvr410::LoggerSetup setup;
        const Clock::time_point start = Clock::now();
        const kvr410::ReadOutResult result = driver.ReadData(job, setup);
        const Clock::time_point end = Clock::now();
        stop = true;
        serving.join();
        if (result.rows.Rows() != std::size_t(Records)) {
            state.SkipWithError("the read-out did not bring every record");
            return;
        }
        const double plain = PlainTransferSeconds(streamBytes);
        const double stream = Seconds(ui.lastBytes - timed.ReadAsked());
        state.SetIterationTime(Seconds(end - start));
        state.counters["stream_bytes"] = double(streamBytes);
        state.counters["before_stream_s"] = Seconds(timed.ReadAsked() - start);
        state.counters["stream_s"] = stream;
        state.counters["after_stream_s"] = Seconds(end - ui.lastBytes);
        state.counters["plain_pty_s"] = plain;
        state.counters["stream_vs_plain"] = plain > 0 ? stream / plain : 0;
        state.counters["line_19200_s"] = double(streamBytes) * 10 / kvr410::FastBaud;
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_ReadOut64KiB/unpaced", BM_ReadOut64KiB, false)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
    if (std::getenv("REVODE_BENCH_PACED"))
        benchmark::RegisterBenchmark("BM_ReadOut64KiB/paced_19200", BM_ReadOut64KiB, true)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
