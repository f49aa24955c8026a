// Decoding a full WD read-out: a recording that fills the receive buffer
// (0xFFF000 bytes of text, about 493,000 data records) with wd::DecodeRecording
// and a calibration without set-ups, as a read-out decodes it after the last
// byte has come: per record five 24-bit fields, the cold junction from its
// resistance, and the type K table and inverse functions for four channels.
// bench/wd_decode_vs_python.py runs it next to a straightforward Python
// decoder of the same stream. REVODE_WD_STREAM=PATH writes the stream there.
#include "formulas/cThermocouple.h"
#include "loggers/cReadOut.h"
#include "loggers/wd/WDRecording.h"
#include "loggers/wd/cWDConversion.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint32_t Start = 1710504000; // 2024-03-15 12:00, seconds since 1970
constexpr int IntervalCode = 2;             // 62.5 ms
const QByteArray EndLine = "RXXXX\n";

// Readings made from the record number: thermocouples from about -100 to
// 900 °C, the sensor 100 to 115 ohms.
std::uint32_t Reading(long long k, int field) {
    if (field == 4)
        return std::uint32_t(100 + k % 16);
    const long long microvolts = (k * 131 + field * 7919) % 38000 - 3000;
    return std::uint32_t(((microvolts * 1e-6) * 1073741824.0 + 41943040.0) / 5.0);
}

const QByteArray& FullStream() {
    static const QByteArray stream = [] {
        QByteArray text = "RWD4\n";
        char line[64];
        std::snprintf(line, sizeof line, "R80%08X%04X\n", Start, IntervalCode);
        text += line;
        const qsizetype record = 34; // "R40", 30 digits, "\n"
        const qsizetype room = qsizetype(wd::StreamBufferSize) - EndLine.size();
        for (long long k = 0; text.size() + record <= room; ++k) {
            text += "R40";
            for (int field = 0; field < 5; ++field) {
                const std::uint32_t v = Reading(k, field);
                std::snprintf(line, sizeof line, "%02X%02X%02X", v & 0xFF, v >> 8 & 0xFF,
                              v >> 16 & 0xFF);
                text += line;
            }
            text += '\n';
        }
        return text + EndLine;
    }();
    return stream;
}

void WriteStreamWhenAsked() {
    const char* path = std::getenv("REVODE_WD_STREAM");
    if (!path)
        return;
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(FullStream().constData(), 1, std::size_t(FullStream().size()), file);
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
    WriteStreamWhenAsked();
    Thermocouple().BuildKTable(); // built once when the program starts
    const QByteArray& stream = FullStream();
    const wd::cWDConversion conversion;
    wd::DecodedRecording decoded;
    for (auto _ : state) {
        decoded = wd::DecodeRecording(stream, conversion, false);
        benchmark::DoNotOptimize(decoded.rows.Rows());
    }
    if (decoded.rows.Empty()) {
        state.SkipWithError("no rows decoded");
        return;
    }
    const std::size_t rows = decoded.rows.Rows();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(rows));
    state.counters["stream_bytes"] = double(stream.size());
    state.counters["rows"] = double(rows);
    state.counters["value_sum"] = ValueSum(decoded.rows);
    state.counters["first_time"] = decoded.rows.Time(0);
    state.counters["last_time"] = decoded.rows.Time(rows - 1);
}
BENCHMARK(BM_DecodeFullRecording)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
