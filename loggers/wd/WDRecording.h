// Decoding the WD logger's recording (its reply to "R\n"): text lines, the
// first holding "R", the last "RXXXX", the lines between records:
//   "R80" + 8 digits time (seconds since 1970, local) + 4 digits interval code
//   "R40" + five fields of 6 digits (the raw readings, lowest byte first).
// Every data record becomes one row of 16 channels (see cWDConversion.h); a
// time record before 2007-01-01 makes the data records after it skipped.
#pragma once

#include "loggers/ForwardFilter.h"
#include "loggers/cReadOut.h"

#include <QByteArray>

namespace wd {

class cWDConversion;

// The receive buffer of a read-out.
constexpr std::size_t StreamBufferSize = 0xFFF000;
// The PostFIR smoothing of channels 0 to 14.
extern const ForwardFilterCoefficients SmoothingTaps;
constexpr int RecordingChannels = 16;

enum class RecordingOutcome {
    Rows,        // rows were decoded
    NoStartLine, // no line, or the first holds no "R"
    NoEndLine,   // the last line holds no "RXXXX": the recording was cut
    BadRecord,   // a time or data record too short or with a character that is no digit
    NoRecords,   // a complete recording without a data record to keep
};

struct DecodedRecording {
    RecordingOutcome outcome = RecordingOutcome::NoStartLine;
    cReadOut rows;
    qsizetype badLine = -1; // line number (from 0), with BadRecord
};

// smooth: PostFIR of section Zodiv.
DecodedRecording DecodeRecording(const QByteArray& text, const cWDConversion& conversion,
                                 bool smooth);

} // namespace wd
