#include "loggers/cReadOut.h"

#include "document/cFile.h"

void cReadOut::Resize(std::size_t rows) {
    times_.assign(rows, 0.0);
    for (Column& channel : values_) {
        if (!channel.empty())
            channel.assign(rows, 0.0);
    }
}

void cReadOut::SetValue(int channel, std::size_t row, double value) {
    if (channel < 0 || channel >= ChannelCount || row >= times_.size())
        return;
    Column& values = values_[std::size_t(channel)];
    if (values.empty())
        values.assign(times_.size(), 0.0);
    values[row] = value;
}

double* cReadOut::ValueColumn(int channel) {
    if (channel < 0 || channel >= ChannelCount)
        return nullptr;
    Column& values = values_[std::size_t(channel)];
    if (values.empty())
        values.assign(times_.size(), 0.0);
    return values.data();
}

void cReadOut::Truncate(std::size_t rows) {
    if (rows >= times_.size())
        return;
    times_.resize(rows);
    for (Column& channel : values_) {
        if (!channel.empty())
            channel.resize(rows);
    }
}

void cReadOut::AdoptTimes(Column&& times) {
    times_ = std::move(times);
    for (Column& channel : values_)
        channel.clear();
}

void cReadOut::AdoptColumn(int channel, Column&& values) {
    if (channel < 0 || channel >= ChannelCount || values.size() != times_.size())
        return;
    values_[std::size_t(channel)] = std::move(values);
}

double cReadOut::Value(int channel, std::size_t row) const {
    if (channel < 0 || channel >= ChannelCount)
        return 0.0;
    const Column& values = values_[std::size_t(channel)];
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

std::span<double> cReadOut::FilledColumn(int channel) {
    if (channel < 0 || channel >= ChannelCount)
        return {};
    return values_[std::size_t(channel)];
}

bool cReadOut::AppendTo(cFile& document, int loggerType) const {
    const int firstRow = document.GetRowCount();
    const std::vector<int> channels = Channels();
    for (std::size_t i = 0; i < times_.size(); ++i) {
        const int row = firstRow + int(i);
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
    for (const FillPass& pass : fillPasses_)
        FillGaps(document, pass);
    document.SetLoggerType(loggerType);
    document.CalcRanges();
    return true;
}

// Runs from the last row up, remembering the nearest later row whose keys are
// not all 0: such a row is never changed by the pass, so each row takes the
// values the first later one had, in one walk.
void FillGaps(cFile& document, const cReadOut::FillPass& pass) {
    const auto empty = [&](int row) {
        for (int channel : pass.keys) {
            if (document.GetValue(channel, row) != 0.0)
                return false;
        }
        return true;
    };
    int source = -1;
    for (int row = document.GetRowCount() - 1; row >= 0; --row) {
        if (!empty(row)) {
            source = row;
            continue;
        }
        if (source < 0)
            continue;
        for (int channel : pass.copied)
            document.SetValue(channel, row, document.GetValue(channel, source));
    }
}
