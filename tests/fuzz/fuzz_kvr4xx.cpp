// KVR4XX memory decoding: the input is a memory image as a read-out receives
// it. The decoder reads nothing outside the image (the input buffer is
// exactly its size), finds at most one layout, and makes no more rows than
// the image has records; times and the derived climate figures are finite.
#include "FuzzInput.h"

#include "loggers/kvr4xx/KVR4xxRecording.h"

#include <cmath>

namespace {

constexpr std::size_t RecordSizeA = 16;
constexpr std::size_t RecordSizeB = 32;
constexpr std::size_t SamplesPerRecord = 12;
constexpr int FirstDerivedChannel = 7; // density, volume, channel 9, step
constexpr int LastDerivedChannel = 10;

// Rows a layout can make at most from `bytes` bytes after its start.
std::size_t MostRows(kvr4xx::Layout layout, std::size_t bytes) {
    switch (layout) {
    case kvr4xx::Layout::A:
        return (bytes + RecordSizeA - 1) / RecordSizeA;
    case kvr4xx::Layout::B:
        return (bytes + RecordSizeB - 1) / RecordSizeB * SamplesPerRecord;
    case kvr4xx::Layout::C:
        return (bytes + RecordSizeB - 1) / RecordSizeB;
    case kvr4xx::Layout::None:
        break;
    }
    return 0;
}

} // namespace

// A few thousand records of any layout.
REVODE_FUZZ_MAX_LENGTH(65536)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kvr4xx::DecodedMemory decoded = kvr4xx::DecodeMemory({data, size});
    const kvr4xx::LayoutStart again = kvr4xx::DetectLayout({data, size});
    FUZZ_CHECK(again.layout == decoded.found.layout && again.position == decoded.found.position);
    const cReadOut& rows = decoded.rows;
    if (decoded.found.layout == kvr4xx::Layout::None) {
        FUZZ_CHECK(rows.Empty());
        return 0;
    }
    FUZZ_CHECK(decoded.found.position < size);
    FUZZ_CHECK(rows.Rows() <= MostRows(decoded.found.layout, size - decoded.found.position));
    if (decoded.found.layout == kvr4xx::Layout::B)
        FUZZ_CHECK(rows.Rows() % SamplesPerRecord == 0);
    for (std::size_t r = 0; r < rows.Rows(); ++r) {
        FUZZ_CHECK(std::isfinite(rows.Time(r)));
        if (decoded.found.layout != kvr4xx::Layout::C)
            continue;
        for (int channel = FirstDerivedChannel; channel <= LastDerivedChannel; ++channel)
            FUZZ_CHECK(std::isfinite(rows.Value(channel, r)));
    }
    for (const int channel : rows.Channels())
        FUZZ_CHECK(channel >= 0 && channel < 24);
    return 0;
}
