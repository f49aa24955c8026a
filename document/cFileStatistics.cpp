// Statistics of one item over a time window (cStatValues).
#include "document/cFile.h"
#include "document/cStatValues.h"

#include <algorithm>
#include <optional>
#include <span>

namespace {

// First row in 0..rows-1 whose time is not before `time`.
std::optional<int> FirstRowFrom(const cFile& file, int rows, double time) {
    for (int row = 0; row < rows; ++row) {
        if (file.GetTime(row) >= time)
            return row;
    }
    return std::nullopt;
}

} // namespace

void cFile::CalcStatistics(cStatValues& stats) const {
    const int rows = std::max(GetRowCount(), 0);

    // Moments of the stored channel values from the first row at `from` to
    // the first row at `to` (or the last row). Formula items and empty
    // channels keep the moments of the previous calculation.
    const ItemDesc& desc = GetItem(stats.item);
    if (desc.ItemKind == ItemChannel && ValidSource(desc.Source)) {
        const int stored = std::min(datas_.Count(desc.Source), rows);
        const double* values = datas_.ChannelData(desc.Source);
        const std::optional<int> first = FirstRowFrom(*this, rows, stats.from);
        if (values && stored > 0 && first) {
            int b = *first;
            int c = FirstRowFrom(*this, rows, stats.to).value_or(rows - 1);
            if (b > c)
                std::swap(b, c);
            c = std::min(c, stored - 1);
            if (b <= c)
                stats.CalcMoments(std::span<const double>(values + b, values + c + 1));
        }
    }

    stats.BeginRanges();
    cStatValues::WindowSums sums;
    for (int row = 0; row < rows; ++row) {
        const double time = GetTime(row);
        if (stats.from <= time && time <= stats.to)
            stats.AddWindowValue(GetItemValue(stats.item, row), sums);
    }
    stats.FinishWindow(sums);
}

QString StatTitle(const cFile& file, int item) {
    return file.GetItem(item).Title + QLatin1Char('/') + file.GetSourceName(item);
}

void StatAutoRange(const cFile& file, cStatValues& stats) {
    stats.rangeMin = file.GetItemMin(stats.item);
    stats.rangeMax = file.GetItemMax(stats.item);
}

void StatAutoDateTime(const cFile& file, cStatValues& stats, int firstRow, int lastRow) {
    const int last = std::max(file.GetRowCount() - 1, 0);
    stats.from = file.GetTime(std::clamp(firstRow, 0, last));
    stats.to = file.GetTime(std::clamp(lastRow, 0, last));
}

void StatSelectItem(const cFile& file, cStatValues& stats, int item) {
    stats.item = item;
    stats.title = StatTitle(file, item);
    stats.digits = file.GetItem(item).Digits;
    StatAutoRange(file, stats);
    StatAutoDateTime(file, stats, 0, file.GetRowCount() - 1);
}
