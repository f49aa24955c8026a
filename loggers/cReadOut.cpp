/*
 * Keeps decoded times and per-channel values in columns, making a channel's column only when it
 * first receives a value, and writes them all into a document at the end.
 */
#include "loggers/cReadOut.h"

#include "document/cFile.h"

void cReadOut::Resize(std::size_t rows) {
    // Only channels that already hold values are resized and zeroed; untouched channels stay
    // empty, so Channels() lists the same set.
    times_.assign(rows, 0.0);
    for (std::vector<double>& channel : values_) {
        if (!channel.empty())
            channel.assign(rows, 0.0);
    }
}

void cReadOut::Shrink(std::size_t rows) {
    // Asking for as many rows as there are, or more, leaves the read-out unchanged.
    if (rows >= times_.size())
        return;
    times_.resize(rows);
    for (std::vector<double>& channel : values_) {
        if (!channel.empty())
            channel.resize(rows);
    }
}

void cReadOut::SetValue(int channel, std::size_t row, double value) {
    // A channel outside 0..63 or a row past Rows() is dropped without notice.
    if (channel < 0 || channel >= ChannelCount || row >= times_.size())
        return;
    std::vector<double>& values = values_[std::size_t(channel)];
    // A channel's first value makes its column, with zero in every other row.
    if (values.empty())
        values.assign(times_.size(), 0.0);
    values[row] = value;
}

double* cReadOut::Column(int channel) {
    if (channel < 0 || channel >= ChannelCount)
        return nullptr;
    std::vector<double>& values = values_[std::size_t(channel)];
    if (values.empty())
        values.assign(times_.size(), 0.0);
    return values.data();
}

double cReadOut::Value(int channel, std::size_t row) const {
    if (channel < 0 || channel >= ChannelCount)
        return 0.0;
    const std::vector<double>& values = values_[std::size_t(channel)];
    // A channel that never received a value reads as 0 in every row.
    return row < values.size() ? values[row] : 0.0;
}

std::vector<int> cReadOut::Channels() const {
    std::vector<int> channels;
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (!values_[std::size_t(channel)].empty())
            channels.push_back(channel);
    }
    return channels;
}

bool cReadOut::AppendTo(cFile& document, int loggerType) const {
    const int firstRow = document.GetRowCount();
    const std::vector<int> channels = Channels();
    for (std::size_t i = 0; i < times_.size(); ++i) {
        // Example: a document of 100 rows takes 20 new rows as rows 100 to 119 and then reports
        // 120 rows.
        const int row = firstRow + int(i);
        // The first refused time or value returns false before the row count changes.
        if (!document.SetTime(row, times_[i]))
            return false;
        for (int channel : channels) {
            if (!document.SetValue(channel, row, values_[std::size_t(channel)][i]))
                return false;
        }
    }
    const int rows = firstRow + int(times_.size());
    document.SetRowCount(rows);
    document.SetViewEnd(rows);
    document.SetLoggerType(loggerType);
    document.CalcRanges();
    return true;
}
