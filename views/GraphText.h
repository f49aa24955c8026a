// Texts and small calculations of the graph that need no canvas: the
// time-axis label formats, the duration label and the folding of the rows
// of one pixel column into one value.
#pragma once

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>

namespace graphtext {

constexpr int DateTimeFormatCount = 12;

// The label formats of the rotated time-axis labels, index 0..11.
const std::array<QString, DateTimeFormatCount>& DateTimeFormats();
// Format `index`; an index outside 0..11 gives format 0.
QString DateTimeFormat(int index);

// "001 Day(s) 02:03:04 H:M:S" (German: "Tag(e)") for a span of days. The
// span is rounded to whole seconds; a negative span gets a leading '-'.
QString DurationLabel(double days, int language);

// Date and time of a time stamp as the views show it: the date with
// dateFormat, a blank and the time with timeFormat; when timeFormat holds
// milliseconds (z) only the first timeChars characters of the time are kept.
QString DateAndTime(double time, const QString& dateFormat, const QString& timeFormat,
                    int timeChars);
// Only the time part, with the same rule.
QString TimeOnly(double time, const QString& timeFormat, int timeChars);

inline double NumberOrZero(double value) {
    return std::isnan(value) ? 0.0 : value;
}

// The value drawn for one pixel column whose rows start at position r and
// span `step` rows: the value at row r (truncated), then for every row i
// from there while i < r + step the running halving average
// v = (value(i) + v) / 2. Values that are not numbers count as 0.
template <class ValueAt> double FoldRows(ValueAt valueAt, double r, double step) {
    const std::int64_t first = std::int64_t(r);
    double v = NumberOrZero(valueAt(first));
    const double end = r + step;
    for (std::int64_t i = first; double(i) < end; ++i)
        v = (NumberOrZero(valueAt(i)) + v) / 2.0;
    return v;
}

} // namespace graphtext
