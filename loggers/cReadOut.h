// The rows a read-out decoded, kept apart from the document until the whole
// operation has ended: a failed, cut or cancelled read-out therefore adds
// nothing, and the window's views never see half-written rows. Appending
// follows the rule every page shares: the new rows come after the rows
// already there, each logger channel at the page's channel offset, then the
// row count, the graph window's end and the ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

class cFile;

// An allocator whose vectors leave new values uninitialised when they grow
// (resize without a value), for columns a decoder writes row by row: a
// column of millions is then written once, not zeroed first.
template <typename T> struct cUninitialisedAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class cReadOut {
public:
    using Column = std::vector<double, cUninitialisedAllocator<double>>;

    // A gap-filling pass some families run over the whole document (old rows
    // included) once the rows are in: every row whose key channels are all 0
    // takes the copied channels' values of the first later row whose key
    // channels are not all 0; a row with no such later row stays.
    struct FillPass {
        std::vector<int> keys;
        std::vector<int> copied;
    };

    // A read-out of `rows` rows; every value starts at 0.
    void Resize(std::size_t rows);
    std::size_t Rows() const { return times_.size(); }
    bool Empty() const { return times_.empty(); }

    void SetTime(std::size_t row, double dayCount) { times_[row] = dayCount; }
    double Time(std::size_t row) const { return times_[row]; }
    // Stores the value of document channel 0..63 (the page's offset already
    // added); other channels are ignored.
    void SetValue(int channel, std::size_t row, double value);
    double Value(int channel, std::size_t row) const;
    // Channels that received a value, in ascending order.
    std::vector<int> Channels() const;
    // Every row's value of a channel that received one, for changing them
    // in place; empty for any other channel.
    std::span<double> FilledColumn(int channel);

    void AddFillPass(FillPass pass) { fillPasses_.push_back(std::move(pass)); }
    const std::vector<FillPass>& FillPasses() const { return fillPasses_; }

    // For decoders that fill many rows at once: the time column and the
    // column of a channel 0..63 (made on first use), Rows() values each.
    double* TimeColumn() { return times_.data(); }
    double* ValueColumn(int channel);
    // Keeps the first `rows` rows (fewer than Rows()): a decoder that sized
    // the read-out for the most rows its input can hold gives back the rest.
    void Truncate(std::size_t rows);
    // Takes over columns a decoder built whole: the rows become these times
    // (every channel cleared), then a channel gets its values, one a row.
    void AdoptTimes(Column&& times);
    void AdoptColumn(int channel, Column&& values);

    // Appends the rows after the document's rows, sets its row count and
    // graph window end, runs the fill passes and recomputes its ranges. The
    // document's logger family becomes loggerType. False (and the document keeps every row it
    // had) when the value store cannot take the rows.
    bool AppendTo(cFile& document, int loggerType) const;

private:
    static constexpr int ChannelCount = 64;
    Column times_;
    std::vector<Column> values_ = std::vector<Column>(ChannelCount);
    std::vector<FillPass> fillPasses_;
};

// One fill pass over every row of the document.
void FillGaps(cFile& document, const cReadOut::FillPass& pass);
