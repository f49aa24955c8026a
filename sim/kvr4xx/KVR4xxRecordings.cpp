/*
 * Builds memory images for three record layouts, taking each value from an integer triangle wave
 * of the record index so every run yields the same bytes. Each record is a fixed-size block
 * written through the be:: helpers, with its time counted from `start` in steps of the interval.
 * Layouts B and C append one more record that carries the end mark in place of a time.
 */
#include "sim/kvr4xx/KVR4xxRecordings.h"

#include "common/base/ByteOrder.h"

#include <bit>
#include <cmath>

namespace kvr4xxsim {

namespace {

constexpr std::size_t RecordSizeA = 16;
constexpr std::size_t RecordSizeB = 32;
constexpr std::uint8_t TimeRecordA = 0x78;
constexpr std::uint8_t GroupZeroA = 0x7B;
constexpr std::size_t DataRecordsPerTime = 100;
constexpr std::uint8_t MarkB = 0x7F;
constexpr std::uint8_t MarkC = 0x77;
constexpr std::uint32_t EndMark = 0x77777777;
constexpr int Samples = 12;
constexpr double LoggerEpoch = 36526.0;
constexpr double SecondsPerDay = 86400.0;

// A slow triangle wave from `low` to `low + span` over `period` steps.
int Wave(std::size_t step, int low, int span, int period) {
    // Integer arithmetic, with low 150, span 80 and period 90: step 45 gives 150+80*45/90 = 190,
    // step 90 the peak 230, step 135 falls back to 190, and step 180 restarts at 150.
    const int phase = int(step % std::size_t(2 * period));
    return low + span * (phase < period ? phase : 2 * period - phase) / period;
}

} // namespace

std::uint32_t LoggerSeconds(double dayCount) {
    // Days past the epoch times 86400, rounded: 36527.5 is 1.5 days, which gives 129600 seconds.
    return std::uint32_t(std::llround((dayCount - LoggerEpoch) * SecondsPerDay));
}

QByteArray LayoutA(std::size_t records, std::uint32_t start, int intervalSeconds) {
    QByteArray image;
    image.reserve(qsizetype(records * RecordSizeA));
    std::uint32_t time = start;
    std::size_t data = 0;
    for (std::size_t k = 0; k < records; ++k) {
        // Indices 0, 101, 202 and so on are time records, so `records` counts them too, and each
        // is followed by up to 100 data records. The time advances only with data records, so a
        // time record holds the time of the data record after it.
        if (k % (DataRecordsPerTime + 1) == 0) {
            image.append(char(TimeRecordA)).append(3, '\0');
            be::PutU32(image, time);
            image.append(8, '\0');
            continue;
        }
        // The interval is stored in a single byte. Channel v starts from 150+100v tenths and is
        // shifted 7v steps along the wave.
        image.append(char(GroupZeroA)).append(char(intervalSeconds)).append(2, '\0');
        for (int v = 0; v < 6; ++v)
            be::PutI16(image, std::int16_t(Wave(data + std::size_t(v * 7), 150 + 100 * v, 80, 90)));
        time += std::uint32_t(intervalSeconds);
        ++data;
    }
    return image;
}

QByteArray LayoutB(std::size_t records, std::uint32_t start, int intervalSeconds) {
    QByteArray image;
    image.reserve(qsizetype((records + 1) * RecordSizeB));
    // Runs records+1 times: the last record holds the end mark instead of a time but still carries
    // twelve samples.
    for (std::size_t k = 0; k <= records; ++k) {
        image.append(char(MarkB)).append(char(intervalSeconds));
        be::PutU32(image,
                   k == records ? EndMark : start + std::uint32_t(k * Samples * intervalSeconds));
        image.append(2, '\0');
        for (int s = 0; s < Samples; ++s)
            be::PutI16(image, std::int16_t(-Wave(k * Samples + std::size_t(s), 1800, 600, 720)));
    }
    return image;
}

QByteArray LayoutC(std::size_t records, std::size_t perPoint, std::uint32_t start,
                   int intervalSeconds) {
    QByteArray image;
    image.reserve(qsizetype((records + 1) * RecordSizeB));
    for (std::size_t k = 0; k <= records; ++k) {
        const bool end = k == records;
        // Points count from 0 here and are stored from 1: perPoint 10 puts record 25 at point 2,
        // stored as 3. perPoint 0 keeps every record at point 1.
        const std::size_t point = perPoint > 0 ? k / perPoint : 0;
        image.append(char(MarkC)).append('\0');
        be::PutU32(image,
                   end ? EndMark : start + std::uint32_t(k) * std::uint32_t(intervalSeconds));
        be::PutU16(image, std::uint16_t(point + 1));
        const float t = float(Wave(k, 150, 60, 40)) / 10.0f;
        const float values[] = {t,                                      // dry temperature
                                float(Wave(k, 450, 150, 60)) / 10.0f,   // channel 3
                                float(Wave(k, 5, 30, 25)) / 10.0f,      // channel 4
                                1013.0f - 12.0f * float(point % 8),     // pressure
                                t - float(Wave(k, 20, 30, 30)) / 10.0f, // wet temperature
                                float(Wave(k, 0, 80, 35)) / 10.0f};     // channel 0
        for (float value : values)
            be::PutU32(image, std::bit_cast<std::uint32_t>(value));
    }
    return image;
}

} // namespace kvr4xxsim
