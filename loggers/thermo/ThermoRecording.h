// Decoding the Thermo logger's recording (its reply to "F\r\n"): the first
// line is "F0:" and the recording as pairs of hexadecimal digits, the last
// line is exactly "F0:X". The bytes form headers (0xFE: channel types, clock,
// interval, reference voltage), samples (0xF0 … 0xF9: one signed 16-bit value
// for each active channel among the first n) and the end mark 0xFF.
#pragma once

#include "loggers/ForwardFilter.h"
#include "loggers/cReadOut.h"

#include <QByteArray>

namespace thermo {

// The read-out buffer and the most bytes a read-out takes from the logger.
constexpr std::size_t ReadOutBufferSize = 524288;
constexpr std::size_t ReadOutLimit = 522240;
// Positions a sample may carry; positions 6 to 8 start with types that pass
// their raw numbers through.
constexpr int SamplePositions = 8;

// The PostFIR smoothing of channels 0 to 4.
extern const ForwardFilterCoefficients SmoothingTaps;

enum class RecordingOutcome {
    Rows,        // rows were decoded
    NoStartLine, // no line, or the first line holds no "F0:"
    NoEndLine,   // the last line is not exactly "F0:X": the recording was cut
    BadDigit,    // a character of the recording is no hexadecimal digit
    NoSamples,   // a complete recording without a sample
};

struct DecodedRecording {
    RecordingOutcome outcome = RecordingOutcome::NoStartLine;
    cReadOut rows;
    qsizetype badDigitAt = -1; // offset in the text, with BadDigit
};

// vref: the reference voltage in volts until a header gives one (the status
// reply's, or 0). smooth: PostFIR on channels 0 to 4.
DecodedRecording DecodeRecording(const QByteArray& text, double vref, bool smooth);

} // namespace thermo
