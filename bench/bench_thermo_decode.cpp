// Decoding a full Thermo read-out: the largest reply a read-out takes
// (522,240 bytes: "F0:", the recording's digits, "F0:X") of five active
// channels (K, K, J, ±500 mV, thermistor) with thermo::DecodeRecording, as a
// read-out decodes it after the last byte has come.
// bench/thermo_decode_vs_python.py runs it next to a straightforward Python
// decoder of the same reply. REVODE_THERMO_STREAM=PATH writes the reply there.
#include "loggers/cReadOut.h"
#include "loggers/thermo/ThermoRecording.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Types[] = {10, 10, 9, 1, 7};
constexpr int IntervalCode = 1;                // 62.5 ms
constexpr std::uint64_t Clock = 5744304000000; // 2024-03-15 12:00
constexpr int Vref = 2500;
const QByteArray EndLine = "\r\nF0:X\r\n";

void Append(QByteArray& bytes, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes.append(char(value >> (8 * i) & 0xFF));
}

// Raw readings made from the sample number: thermocouples within a few mV,
// the thermistor around 21 °C.
int Raw(long long k, int channel) {
    if (channel == 4)
        return 2100 + int(k % 50);
    return int((k * 37 + channel * 1013) % 8000) - 1000;
}

const QByteArray& FullReply() {
    static const QByteArray reply = [] {
        QByteArray bytes(1, char(0xFE));
        for (int type : Types)
            bytes.append(char(type));
        Append(bytes, Clock, 6);
        Append(bytes, IntervalCode, 2);
        Append(bytes, Vref, 2);
        const std::size_t sampleDigits = 2 * (1 + 2 * 5);
        const std::size_t room = thermo::ReadOutLimit - 3 - std::size_t(EndLine.size()) - 2;
        for (long long k = 0; 2 * std::size_t(bytes.size()) + sampleDigits <= room; ++k) {
            bytes.append(char(0xF5));
            for (int channel = 0; channel < 5; ++channel)
                Append(bytes, std::uint16_t(Raw(k, channel)), 2);
        }
        bytes.append(char(0xFF));
        return "F0:" + bytes.toHex().toUpper() + EndLine;
    }();
    return reply;
}

void WriteReplyWhenAsked() {
    const char* path = std::getenv("REVODE_THERMO_STREAM");
    if (!path)
        return;
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(FullReply().constData(), 1, std::size_t(FullReply().size()), file);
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

void BM_DecodeFullRecording(benchmark::State& state) {
    WriteReplyWhenAsked();
    const QByteArray& reply = FullReply();
    thermo::DecodedRecording decoded;
    for (auto _ : state) {
        decoded = thermo::DecodeRecording(reply, 0.0, false);
        benchmark::DoNotOptimize(decoded.rows.Rows());
    }
    if (decoded.rows.Empty()) {
        state.SkipWithError("no rows decoded");
        return;
    }
    const std::size_t rows = decoded.rows.Rows();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(rows));
    state.counters["reply_bytes"] = double(reply.size());
    state.counters["rows"] = double(rows);
    state.counters["value_sum"] = ValueSum(decoded.rows);
    state.counters["first_time"] = decoded.rows.Time(0);
    state.counters["last_time"] = decoded.rows.Time(rows - 1);
}
BENCHMARK(BM_DecodeFullRecording)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
