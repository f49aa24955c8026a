// Statistics of one item over a time window (cStatValues).
#include "document/cFile.h"
#include "document/cStatValues.h"
#include "formulas/VectorState.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>

namespace {

// Rows handed to the window pass at a time.
constexpr int BlockRows = 4096;

// First row in 0..rows-1 whose time is not before `time` (cFile::GetTime,
// straight from the time array where it holds the row).
std::optional<int> FirstRowFrom(const cFile& file, int rows, double time) {
    const cDatas& datas = file.GetDatas();
    const double* times = datas.TimeData();
    const int stored = std::min(datas.TimeCount(), rows);
    for (int row = 0; row < rows; ++row) {
        if ((row < stored ? times[row] : file.GetTime(row)) >= time)
            return row;
    }
    return std::nullopt;
}

// Times and item values of the rows first..first+count-1: the stored arrays
// themselves where they hold all those rows, else copies made row by row
// as GetTime and GetItemValue give them.
class cWindowBlock {
public:
    cWindowBlock(const cFile& file, int item) : file_(file), item_(item) {
        const cDatas& datas = file.GetDatas();
        times_ = datas.TimeData();
        storedTimes_ = datas.TimeCount();
        const ItemDesc& desc = file.GetItem(item);
        if (desc.ItemKind == ItemChannel && desc.Source >= 0 && desc.Source < cFile::ChannelCount) {
            values_ = datas.ChannelData(desc.Source);
            storedValues_ = datas.Count(desc.Source);
        }
    }
    std::span<const double> Times(int first, int count) {
        if (times_ && first + count <= storedTimes_)
            return {times_ + first, std::size_t(count)};
        for (int i = 0; i < count; ++i)
            timeCopy_[size_t(i)] = file_.GetTime(first + i);
        return {timeCopy_.data(), std::size_t(count)};
    }
    std::span<const double> Values(int first, int count) {
        if (values_ && first + count <= storedValues_)
            return {values_ + first, std::size_t(count)};
        for (int i = 0; i < count; ++i)
            valueCopy_[size_t(i)] = file_.GetItemValue(item_, first + i);
        return {valueCopy_.data(), std::size_t(count)};
    }

private:
    const cFile& file_;
    int item_;
    const double* times_ = nullptr;
    int storedTimes_ = 0;
    const double* values_ = nullptr;
    int storedValues_ = 0;
    std::array<double, BlockRows> timeCopy_{};
    std::array<double, BlockRows> valueCopy_{};
};

} // namespace

void cFile::CalcStatistics(cStatValues& stats) const {
    vectorstate::CleanUpperHalves();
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

    // The window pass, a block of rows at a time.
    stats.BeginRanges();
    cStatValues::WindowSums sums;
    const auto block = std::make_unique<cWindowBlock>(*this, stats.item);
    for (int first = 0; first < rows; first += BlockRows) {
        const int count = std::min(BlockRows, rows - first);
        const std::span<const double> times = block->Times(first, count);
        stats.AddWindowRows(times, block->Values(first, count), sums);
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
