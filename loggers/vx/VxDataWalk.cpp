#include "loggers/vx/VxDataWalk.h"

#include "common/base/ByteOrder.h"
#include "common/base/DayTime.h"
#include "loggers/vx/cVxCurves.h"
#include "transport/VxBlocks.h"

#include <array>
#include <cmath>

namespace vx {

namespace {

constexpr double SecondsPerDay = 86400.0;
// The fraction is in units of 2^-32 s, so 0x80000000 adds half a second.
constexpr double FractionUnit = 4294967296.0; // 2^32
constexpr int FirstMarker = 1;
constexpr std::size_t PayloadOffset = 2;
constexpr std::uint16_t DocumentChannels = 64;
const double Epoch2000 = double(daytime::DaysFromCivil(2000, 1, 1));

std::uint16_t TypeOf(const std::uint8_t* record) {
    return le::Load<std::uint16_t>(record);
}

std::size_t CountRows(const std::uint8_t* data, std::size_t records) {
    std::size_t rows = 0;
    for (std::size_t i = 0; i < records; ++i) {
        const std::uint16_t type = TypeOf(data + i * DataRecordSize);
        if (type == EndRecord)
            break;
        // The bool adds 1 for each time record. Records after the end record are never counted.
        rows += type == TimeRecord;
    }
    return rows;
}

double StoredValue(const std::uint8_t* payload) {
    const double value = le::Load<double>(payload);
    if (std::isnan(value))
        return NotANumberValue;
    if (std::isinf(value))
        return InfiniteValue;
    return value;
}

} // namespace

double DataTime(std::uint32_t seconds, std::uint32_t fraction) {
    // Example: seconds 86400 with fraction 0 gives Epoch2000 + 1, the day after 2000-01-01.
    return Epoch2000 + double(seconds) / SecondsPerDay + (fraction / FractionUnit) / SecondsPerDay;
}

// Two passes: the rows are counted first, so that the second one fills
// arrays of the right size through plain pointers.
DataWalk WalkData(const std::uint8_t* data, std::size_t size, const cVxCurves* curves) {
    DataWalk walk;
    const std::size_t records = size / DataRecordSize;
    walk.rows.Resize(CountRows(data, records));
    std::array<double*, DocumentChannels> columns{};
    // Caches each channel's column pointer so ValueColumn runs once per channel. Channels from 64
    // up get null, and their records are skipped.
    const auto column = [&](std::uint16_t channel) -> double* {
        if (channel >= DocumentChannels)
            return nullptr;
        if (!columns[channel])
            columns[channel] = walk.rows.ValueColumn(channel);
        return columns[channel];
    };
    std::size_t row = 0; // rows started so far
    double marker = FirstMarker;
    for (std::size_t i = 0; i < records; ++i) {
        const std::uint8_t* record = data + i * DataRecordSize;
        const std::uint8_t* payload = record + PayloadOffset;
        const std::uint16_t type = TypeOf(record);
        if (type == EndRecord)
            break;
        if (type == MarkerRecord) {
            // A marker applies to the time records that follow it, not to the current row.
            marker = le::Load<std::uint16_t>(payload);
        } else if (type == TimeRecord) {
            // The fraction is stored first in the payload, and the whole seconds at offset 4.
            walk.rows.SetTime(row, DataTime(le::Load<std::uint32_t>(payload + 4),
                                            le::Load<std::uint32_t>(payload)));
            column(MarkerChannel)[row] = marker;
            ++row;
        } else if (row == 0) {
            ++walk.orphanValues;
        } else if (double* values = column(type)) {
            double value = StoredValue(payload);
            // Only channels below CurveChannels have curves. Other channels keep the stored value.
            if (curves && type < CurveChannels)
                value = curves->Value(type, value);
            // A row is opened by the time record before its values, so it sits at row - 1. A
            // second value for the same channel in a row overwrites the first.
            values[row - 1] = value;
        }
    }
    return walk;
}

} // namespace vx
