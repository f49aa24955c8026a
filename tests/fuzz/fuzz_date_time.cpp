// Date and time patterns: the input is "selector, day count (8 bytes),
// pattern \0 text \0 date format \0 time format \0 short date format \0 long
// date format". Formatting and parsing with any patterns and texts must end
// without fault; a formatted date and time reads back as the same instant
// under the formats that wrote it.
#include "FuzzInput.h"

#include "common/DateTimeFormat.h"
#include "common/base/DayTime.h"

#include <array>
#include <cmath>

namespace {

// Day counts of 0001-01-01 and 10000-01-01.
constexpr double FirstDayCount = -693594.0;
constexpr double EndDayCount = 2958466.0;

struct FormatPair {
    const char* date;
    const char* time;
    bool seconds;
    bool milliseconds;
};

// Formats without two-digit years or process formats, so that the text holds
// the whole instant to the precision of its fields.
constexpr std::array<FormatPair, 6> RoundTripFormats{{
    {"yyyy-mm-dd", "hh:nn:ss", true, false},
    {"dd/mm/yyyy", "hh:nn:ss.zzz", true, true},
    {"d mmmm yyyy", "h:nn am/pm", false, false},
    {"dddd, d mmm yyyy", "hh:mm", false, false},
    {"yyyymmdd", "hhnnss", true, false},
    {"'day' d 'of' m yyyy", "h.n.s.z a/p", true, true},
}};

QString Text(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void CheckRoundTrip(const FormatPair& formats, double dayCount) {
    const QString date = QString::fromLatin1(formats.date);
    const QString time = QString::fromLatin1(formats.time);
    bool ok = false;
    const QString text = FormatDateTime(date + QLatin1Char(' ') + time, dayCount, &ok);
    if (!ok) // not a date between the years 1 and 9999
        return;
    daytime::DateTimeParts parts = daytime::Decode(dayCount);
    if (!formats.seconds)
        parts.second = 0;
    if (!formats.milliseconds)
        parts.millisecond = 0;
    const std::optional<double> parsed = ParseDateTime(text, date, time);
    if (!parsed || *parsed != daytime::Encode(parts))
        std::fprintf(stderr, "'%s' read as %.17g, written from %.17g\n", qPrintable(text),
                     parsed.value_or(NAN), dayCount);
    FUZZ_CHECK(parsed && *parsed == daytime::Encode(parts));
}

} // namespace

// Patterns and texts far longer than any date or time format.
REVODE_FUZZ_MAX_LENGTH(1024)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::cInputReader input(data, size);
    const FormatPair& roundTrip = RoundTripFormats[input.Byte() % RoundTripFormats.size()];
    const double dayCount = input.Take<double>();
    const std::vector<std::string_view> fields = fuzz::SplitFields(input.Rest(), 6);

    DateConventions conventions;
    conventions.ShortDateFormat = Text(fields[4]);
    conventions.LongDateFormat = Text(fields[5]);
    SetProcessDateConventions(conventions);

    const QString pattern = Text(fields[0]);
    bool ok = false;
    const QString formatted = FormatDateTime(pattern, dayCount, &ok);
    const bool inRange =
        std::isfinite(dayCount) && dayCount > FirstDayCount && dayCount < EndDayCount;
    FUZZ_CHECK(ok || formatted.isEmpty());
    if (inRange && ok)
        FUZZ_CHECK(IsValidDateTimeFormat(pattern));

    const std::optional<double> parsed =
        ParseDateTime(Text(fields[1]), Text(fields[2]), Text(fields[3]));
    FUZZ_CHECK(!parsed || (*parsed > FirstDayCount && *parsed < EndDayCount));

    SetProcessDateConventions(DateConventions{});
    CheckRoundTrip(roundTrip, dayCount);
    return 0;
}
