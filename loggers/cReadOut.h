// The rows a read-out decoded, kept apart from the document until the whole
// operation has ended: a failed, cut or cancelled read-out therefore adds
// nothing, and the window's views never see half-written rows. Appending
// follows the rule every page shares: the new rows come after the rows
// already there, each logger channel at the page's channel offset, then the
// row count, the graph window's end and the ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class cFile;

class cReadOut {
public:
    // A read-out of `rows` rows; every value starts at 0.
    void Resize(std::size_t rows);
    // Keeps the first `rows` rows (fewer than there are); a decoder that
    // sized the read-out for the most rows its input can hold gives back
    // the rest.
    void Shrink(std::size_t rows);
    std::size_t Rows() const { return times_.size(); }
    bool Empty() const { return times_.empty(); }

    void SetTime(std::size_t row, double dayCount) { times_[row] = dayCount; }
    double Time(std::size_t row) const { return times_[row]; }
    // Stores the value of document channel 0..63 (the page's offset already
    // added); other channels are ignored.
    void SetValue(int channel, std::size_t row, double value);
    double Value(int channel, std::size_t row) const;
    // The Rows() values of channel 0..63 as one array, made (all 0) on first
    // use; nullptr for any other channel. For decoders that fill many rows.
    double* Column(int channel);
    // Channels that received a value, in ascending order.
    std::vector<int> Channels() const;

    // Appends the rows after the document's rows, sets its row count and
    // graph window end and recomputes its ranges. The document's logger
    // family becomes loggerType. False (and the document keeps every row it
    // had) when the value store cannot take the rows.
    bool AppendTo(cFile& document, int loggerType) const;

private:
    static constexpr int ChannelCount = 64;
    std::vector<double> times_;
    std::vector<std::vector<double>> values_ = std::vector<std::vector<double>>(ChannelCount);
};
