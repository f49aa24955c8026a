#include "loggers/thermo/ThermoRecording.h"

#include "loggers/HexText.h"
#include "loggers/TextLines.h"
#include "loggers/thermo/ThermoConversion.h"
#include "loggers/thermo/ThermoProtocol.h"

#include <array>
#include <cstdint>
#include <vector>

namespace thermo {

const ForwardFilterCoefficients SmoothingTaps{-0.03747784, -0.02204367, 0.00877931, 0.05119074,
                                              0.09809901,  0.14065403,  0.17032102, 0.18095478,
                                              0.17032102,  0.14065403,  0.09809901, 0.05119074,
                                              0.00877931,  -0.02204367, -0.03747784};

namespace {

const QByteArray StartMark = QByteArrayLiteral("F0:");
const QByteArray EndLine = QByteArrayLiteral("F0:X");
constexpr qsizetype FirstDigit = 3; // the recording starts at the 4th character

constexpr std::uint8_t HeaderMark = 0xFE;
constexpr std::uint8_t EndMark = 0xFF;
constexpr std::uint8_t FirstSampleMark = 0xF0;
constexpr std::uint8_t LastSampleMark = 0xF9;
constexpr std::size_t HeaderBytes = 15; // after the mark
constexpr std::size_t ClockBytes = 6;
constexpr double SecondsPerDay = 86400.0;
// A recording without a header: types of the 8 positions, a 62.5 ms step.
constexpr std::array<int, SamplePositions> StartTypes{TypeK,      TypeK, TypeK, TypeK,
                                                      Thermistor, 18,    20,    23};
constexpr int StartIntervalCode = 1;

// Little-endian unsigned number of `count` bytes.
std::uint64_t LittleEndian(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

// The first line's digit pairs from its 4th character; a lone last digit is
// no byte. False (with the offset) at the first character that is no digit.
bool HexBytes(const QByteArray& text, const TextLine& line, std::vector<std::uint8_t>& bytes,
              qsizetype& badDigitAt) {
    const char* data = text.constData();
    const qsizetype begin = line.begin + FirstDigit;
    const qsizetype pairs = std::max<qsizetype>(0, (line.end - begin) / 2);
    bytes.resize(std::size_t(pairs));
    for (qsizetype k = 0; k < pairs; ++k) {
        const qsizetype at = begin + 2 * k;
        const int high = hextext::DigitValue(data[at]);
        const int low = hextext::DigitValue(data[at + 1]);
        if (high < 0 || low < 0) {
            badDigitAt = high < 0 ? at : at + 1;
            return false;
        }
        bytes[std::size_t(k)] = std::uint8_t(high << 4 | low);
    }
    return true;
}

// Values of a position's raw readings under the present header. A recording
// repeats its readings (a temperature changes slowly against the converter's
// 16 bits), and a thermocouple's inverse function is the costly part of the
// decoding: each distinct reading is converted once per header.
class cConvertedReadings {
public:
    static constexpr std::size_t Readings = 65536;

    // Forgets every value: a header may change types and reference voltage.
    void Forget() { ++generation_; }

    double Value(int type, int word, double vref) {
        if (type < TypeE || type > TypeT)
            return RawValue(type, word, vref); // cheap by itself
        if (values_.empty()) {
            values_.resize(Readings);
            generations_.assign(Readings, 0);
        }
        const std::size_t i = std::size_t(word + 32768);
        if (generations_[i] != generation_) {
            values_[i] = RawValue(type, word, vref);
            generations_[i] = generation_;
        }
        return values_[i];
    }

private:
    std::vector<double> values_;
    std::vector<std::uint32_t> generations_;
    std::uint32_t generation_ = 1;
};

// The walk over the blocks, done twice: once to count the rows, once to fill
// them (a read-out's rows are sized once).
class cBlockWalk {
public:
    cBlockWalk(const std::vector<std::uint8_t>& bytes, double vref, cReadOut* rows)
        : bytes_(bytes), vref_(vref), rows_(rows) {}

    // The number of rows.
    std::size_t Run() {
        std::size_t at = 0;
        while (at < bytes_.size()) {
            const std::uint8_t mark = bytes_[at];
            if (mark == EndMark)
                break;
            if (mark == HeaderMark) {
                if (bytes_.size() - at - 1 < HeaderBytes)
                    break; // a cut header: nothing more to decode
                Header(&bytes_[at + 1]);
                at += 1 + HeaderBytes;
            } else if (mark >= FirstSampleMark && mark <= LastSampleMark) {
                const std::size_t used = Sample(at);
                if (used == 0)
                    break; // a cut sample ends the walk
                at += used;
            } else {
                ++at; // anything else is skipped
            }
        }
        return row_;
    }

private:
    void Header(const std::uint8_t* header) {
        for (int i = 0; i < Channels; ++i)
            types_[std::size_t(i)] = header[i];
        const std::uint64_t clock = LittleEndian(header + Channels, ClockBytes);
        const std::uint64_t interval = LittleEndian(header + Channels + ClockBytes, 2);
        const std::uint64_t millivolts = LittleEndian(header + Channels + ClockBytes + 2, 2);
        start_ = DayCountOfClock(clock);
        step_ = double(interval) * IntervalCodeSeconds / SecondsPerDay;
        samplesSinceHeader_ = 0;
        vref_ = double(millivolts) * 0.001;
        for (cConvertedReadings& position : converted_)
            position.Forget();
    }

    // Bytes the sample at `at` takes; 0 when they are not all there.
    std::size_t Sample(std::size_t at) {
        const int positions = std::min(bytes_[at] & 0x0F, SamplePositions);
        std::size_t active = 0;
        for (int p = 0; p < positions; ++p)
            active += types_[std::size_t(p)] != Off;
        const std::size_t used = 1 + 2 * active;
        if (bytes_.size() - at < used)
            return 0;
        if (rows_)
            StoreSample(&bytes_[at + 1], positions);
        ++samplesSinceHeader_;
        ++row_;
        return used;
    }

    // Values in position order; the last active position sets the cold
    // junction (its value for the thermistor, else 0), which E, J and K get.
    void StoreSample(const std::uint8_t* raw, int positions) {
        rows_->SetTime(row_, start_ + double(samplesSinceHeader_) * step_);
        std::array<double, SamplePositions> values{};
        double coldJunction = 0.0;
        for (int p = 0; p < positions; ++p) {
            const int type = types_[std::size_t(p)];
            if (type == Off)
                continue;
            const int word = hextext::Signed16(LittleEndian(raw, 2));
            raw += 2;
            values[std::size_t(p)] = converted_[std::size_t(p)].Value(type, word, vref_);
            coldJunction = type == Thermistor ? values[std::size_t(p)] : 0.0;
        }
        for (int p = 0; p < positions; ++p) {
            const int type = types_[std::size_t(p)];
            if (type == Off)
                continue;
            const bool compensated = type == TypeE || type == TypeJ || type == TypeK;
            rows_->SetValue(p, row_, values[std::size_t(p)] + (compensated ? coldJunction : 0.0));
        }
    }

    const std::vector<std::uint8_t>& bytes_;
    double vref_;
    cReadOut* rows_;
    std::array<int, SamplePositions> types_ = StartTypes;
    double start_ = ClockEpoch();
    double step_ = StartIntervalCode * IntervalCodeSeconds / SecondsPerDay;
    std::size_t samplesSinceHeader_ = 0;
    std::size_t row_ = 0;
    std::array<cConvertedReadings, SamplePositions> converted_;
};

} // namespace

DecodedRecording DecodeRecording(const QByteArray& text, double vref, bool smooth) {
    DecodedRecording decoded;
    const std::vector<TextLine> lines = SplitLines(text);
    if (lines.empty() || LineText(text, lines.front()).indexOf(StartMark) < 0)
        return decoded;
    if (lines.size() < 2 || LineText(text, lines.back()) != EndLine) {
        decoded.outcome = RecordingOutcome::NoEndLine;
        return decoded;
    }
    std::vector<std::uint8_t> bytes;
    if (!HexBytes(text, lines.front(), bytes, decoded.badDigitAt)) {
        decoded.outcome = RecordingOutcome::BadDigit;
        return decoded;
    }
    const std::size_t rows = cBlockWalk(bytes, vref, nullptr).Run();
    if (rows == 0) {
        decoded.outcome = RecordingOutcome::NoSamples;
        return decoded;
    }
    decoded.rows.Resize(rows);
    cBlockWalk(bytes, vref, &decoded.rows).Run();
    if (smooth)
        SmoothForward(decoded.rows, 0, Channels - 1, SmoothingTaps);
    decoded.outcome = RecordingOutcome::Rows;
    return decoded;
}

} // namespace thermo
