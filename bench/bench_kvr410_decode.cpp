// Decoding a full KVR410 read-out: a 1 MiB stream of configuration 31 (every
// sensor active, 33 bytes a record) with kvr410::DecodeStream, as a read-out
// decodes it after the last byte has come. bench/kvr410_decode_vs_python.py
// runs it next to a straightforward Python decoder of the same stream and
// compares both with the time the stream takes to arrive at 19200 baud.
// REVODE_KVR410_STREAM=PATH writes the stream there for the comparison.
#include "loggers/cReadOut.h"
#include "loggers/kvr410/KVR410Stream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Configuration = 31;
constexpr int IntervalSeconds = 600;
constexpr double LoggerDate = 45366.0; // 2024-03-15
constexpr const char* Header = "@12:00:00 15.03.24\r";
constexpr int ChannelsOfConfiguration31 = 7;
constexpr int StateValue = 4; // fifth value of a record

// Values in tenths made from the record number; the state is 0 or 1.
int Value(long long record, int position) {
    if (position == StateValue)
        return int(record / 10 % 2);
    return int((record * 37 + position * 101) % 1200) - 300;
}

std::string Record(long long record) {
    std::string text = ".";
    char value[16];
    for (int i = 0; i < ChannelsOfConfiguration31; ++i) {
        std::snprintf(value, sizeof value, i == StateValue ? "%+d" : "%+05d", Value(record, i));
        text += value;
    }
    return text;
}

// As many records as fit into the read-out buffer with the header.
const std::vector<std::uint8_t>& FullStream() {
    static const std::vector<std::uint8_t> stream = [] {
        std::string text;
        const std::size_t room = kvr410::RawBufferSize - std::string(Header).size();
        for (long long k = 0;; ++k) {
            const std::string record = Record(k);
            if (text.size() + record.size() > room)
                break;
            text += record;
        }
        text += Header;
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }();
    return stream;
}

void WriteStreamWhenAsked() {
    const char* path = std::getenv("REVODE_KVR410_STREAM");
    if (!path)
        return;
    const std::vector<std::uint8_t>& stream = FullStream();
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(stream.data(), 1, stream.size(), file);
        std::fclose(file);
    }
}

double ValueSum(const cReadOut& rows) {
    double sum = 0;
    for (int channel : rows.Channels())
        for (std::size_t r = 0; r < rows.Rows(); ++r)
            sum += rows.Value(channel, r);
    return sum;
}

void BM_DecodeFullStream(benchmark::State& state) {
    WriteStreamWhenAsked();
    const std::vector<std::uint8_t>& stream = FullStream();
    const kvr410::StreamFacts facts{LoggerDate, Configuration, IntervalSeconds, true, 0};
    kvr410::DecodedStream decoded;
    for (auto _ : state) {
        decoded = kvr410::DecodeStream(stream, facts);
        benchmark::DoNotOptimize(decoded.rows.Rows());
    }
    if (decoded.rows.Empty()) {
        state.SkipWithError("no rows decoded");
        return;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stream.size()));
    state.counters["stream_bytes"] = double(stream.size());
    state.counters["rows"] = double(decoded.rows.Rows());
    state.counters["value_sum"] = ValueSum(decoded.rows);
    state.counters["first_time"] = decoded.rows.Time(0);
    state.counters["last_time"] = decoded.rows.Time(decoded.rows.Rows() - 1);
}
BENCHMARK(BM_DecodeFullStream)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
