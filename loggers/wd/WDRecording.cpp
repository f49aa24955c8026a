#include "loggers/wd/WDRecording.h"

#include "common/base/DayTime.h"
#include "loggers/HexText.h"
#include "loggers/TextLines.h"
#include "loggers/wd/WDProtocol.h"
#include "loggers/wd/cWDConversion.h"

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace wd {

const ForwardFilterCoefficients SmoothingTaps{-0.03747784, -0.022043666, 0.008779308, 0.051190738,
                                              0.09809901,  0.14065403,   0.17032102,  0.18095478,
                                              0.17032102,  0.14065403,   0.09809901,  0.051190738,
                                              0.008779308, -0.022043666, -0.03747784};

namespace {

constexpr char StartMark[] = "R";
constexpr char EndMark[] = "RXXXX";
constexpr char TimeRecord[] = "R80";
constexpr char DataRecord[] = "R40";
constexpr qsizetype RecordTypeLength = 3;
constexpr int TimeDigits = 8;
constexpr int IntervalDigits = 4;
// A sensor reading below this is no reading: the row takes the row before.
constexpr double SmallestColdJunctionReading = 40.0;
constexpr double SecondsPerDay = 86400.0;

double EarliestTime() {
    return double(daytime::DaysFromCivil(2007, 1, 1));
}

bool Contains(const QByteArray& text, const TextLine& line, const char* mark) {
    return QByteArrayView(text.constData() + line.begin, line.Size()).contains(mark);
}

bool StartsWith(const char* data, const TextLine& line, const char* mark) {
    const qsizetype length = qsizetype(std::strlen(mark));
    return line.Size() >= length && std::memcmp(data + line.begin, mark, std::size_t(length)) == 0;
}

// A data record kept for a row: its time and its readings.
struct Record {
    double time = 0;
    double elapsed = 0; // seconds since the time record
    RawReadings raw{};
};

// The records of the lines between the first and the last. False (with the
// line) at a record that cannot be read.
bool ParseRecords(const QByteArray& text, const std::vector<TextLine>& lines,
                  std::vector<Record>& records, qsizetype& badLine) {
    const char* data = text.constData();
    bool timed = false; // a valid time record came
    double time = 0, step = 0, stepSeconds = 0;
    std::size_t sinceTime = 0;
    for (std::size_t n = 1; n + 1 < lines.size(); ++n) {
        const TextLine& line = lines[n];
        if (StartsWith(data, line, TimeRecord)) {
            // The record's own characters only: a short one is no record.
            const QByteArray fields =
                text.mid(line.begin + RecordTypeLength, line.Size() - RecordTypeLength);
            const auto seconds = hextext::Field(fields, 0, TimeDigits);
            const auto code = hextext::Field(fields, TimeDigits, IntervalDigits);
            if (!seconds || !code) {
                badLine = qsizetype(n);
                return false;
            }
            time = DayCountOfDeviceTime(std::uint32_t(*seconds));
            stepSeconds = double(*code) * IntervalCodeSeconds;
            step = stepSeconds / SecondsPerDay;
            timed = time >= EarliestTime();
            sinceTime = 0;
        } else if (StartsWith(data, line, DataRecord)) {
            Record record;
            if (!ParseRawReadings(data, line.end, line.begin + RecordTypeLength, record.raw)) {
                badLine = qsizetype(n);
                return false;
            }
            // Data before any time record, or after one before 2007, has no
            // time: it is skipped.
            if (!timed)
                continue;
            record.time = time + double(sinceTime) * step;
            record.elapsed = double(sinceTime) * stepSeconds;
            ++sinceTime;
            records.push_back(record);
        }
        // Other lines are no records of these two types: skipped.
    }
    return true;
}

// The sensor's reading mostly stays from one record to the next: its cold
// junction is converted again only when it changes.
void StoreRows(const std::vector<Record>& records, const cWDConversion& conversion,
               cReadOut& rows) {
    rows.Resize(records.size());
    std::array<std::span<double>, RecordingChannels> columns;
    for (int channel = 0; channel < RecordingChannels; ++channel) {
        rows.SetValue(channel, 0, 0.0); // gives the channel its column
        columns[std::size_t(channel)] = rows.FilledColumn(channel);
    }
    std::optional<std::uint32_t> sensor;
    cWDConversion::ColdJunction coldJunction;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const Record& record = records[r];
        rows.SetTime(r, record.time);
        if (sensor != record.raw[ThermocoupleChannels]) {
            sensor = record.raw[ThermocoupleChannels];
            coldJunction = conversion.ColdJunctionOf(*sensor);
        }
        const Converted values = conversion.Convert(record.raw, coldJunction);
        for (std::size_t channel = 0; channel < std::size_t(ConvertedChannels); ++channel)
            columns[channel][r] = values[channel];
        columns[ElapsedChannel][r] = record.elapsed;
    }
}

// Row 0 sharing row 1's time is moved back by one step (rows 1 and 2 give
// it); a row whose sensor reading is below 40 takes channels 0 … 14 of the
// row before it (row 0 those of row 1).
void RepairRows(cReadOut& rows) {
    const std::size_t count = rows.Rows();
    if (count >= 3 && rows.Time(0) == rows.Time(1))
        rows.SetTime(0, rows.Time(0) - (rows.Time(2) - rows.Time(1)));
    for (std::size_t r = 0; r < count; ++r) {
        if (!(rows.Value(RawColdJunctionChannel, r) < SmallestColdJunctionReading))
            continue;
        if (count < 2)
            break;
        const std::size_t source = r == 0 ? 1 : r - 1;
        for (int channel = 0; channel < ConvertedChannels; ++channel)
            rows.SetValue(channel, r, rows.Value(channel, source));
    }
}

} // namespace

DecodedRecording DecodeRecording(const QByteArray& text, const cWDConversion& conversion,
                                 bool smooth) {
    DecodedRecording decoded;
    const std::vector<TextLine> lines = SplitLines(text);
    if (lines.empty() || !Contains(text, lines.front(), StartMark))
        return decoded;
    if (lines.size() < 2 || !Contains(text, lines.back(), EndMark)) {
        decoded.outcome = RecordingOutcome::NoEndLine;
        return decoded;
    }
    std::vector<Record> records;
    if (!ParseRecords(text, lines, records, decoded.badLine)) {
        decoded.outcome = RecordingOutcome::BadRecord;
        return decoded;
    }
    if (records.empty()) {
        decoded.outcome = RecordingOutcome::NoRecords;
        return decoded;
    }
    StoreRows(records, conversion, decoded.rows);
    RepairRows(decoded.rows);
    if (smooth)
        SmoothForward(decoded.rows, 0, ConvertedChannels - 1, SmoothingTaps);
    decoded.outcome = RecordingOutcome::Rows;
    return decoded;
}

} // namespace wd
