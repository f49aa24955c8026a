/*
 * Produces the same text as FormatFixed and FormatDateTime with less work per value.
 * cFixedTextWriter takes 17 significant digits of a double from std::to_chars, rounds them half up
 * to the requested decimals and at most 15 significant digits, and writes the digits itself.
 * Values that are not finite, or that round to 10^15 or more, go to FormatFixed. cTimeTextCache
 * first checks with probe values whether the date pattern ignores the time and whether the time
 * pattern ignores the date. When it does, the date text is reused for rows of the same day, and
 * time texts are kept in a direct-mapped table keyed by millisecond of day.
 */
#include "views/ExportNumberText.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "common/base/DayTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int ValuePrecision = 15;
constexpr int MaxDecimals = 18;
// Digits of the shortest text that identifies a double: what FormatFixed
// starts from.
constexpr int ExactDigits = 17;

// |value| = 0.d1 d2 ... dn x 10^exponent, without trailing zeros.
struct DecimalDigits {
    char digits[ExactDigits + 1];
    int count = 0;
    int exponent = 0;
};

DecimalDigits ExactDigitsOf(double magnitude) {
    DecimalDigits number;
    if (magnitude == 0)
        return number;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                         std::chars_format::scientific, ExactDigits - 1);
    if (ec != std::errc())
        return number;
    const char* at = buffer;
    for (; at < end && *at != 'e'; ++at)
        if (*at != '.' && number.count < ExactDigits)
            number.digits[number.count++] = *at;
    int exponent = 0;
    if (at < end)
        std::from_chars(at + 1 + (at[1] == '+'), end, exponent);
    number.exponent = exponent + 1;
    while (number.count > 0 && number.digits[number.count - 1] == '0')
        --number.count;
    return number;
}

// Rounds half up to `keep` significant digits, as FormatFixed does.
DecimalDigits Rounded(DecimalDigits number, int keep) {
    if (keep >= number.count)
        return number;
    if (keep < 0) {
        number.count = 0;
        number.exponent = 0;
        return number;
    }
    // Rounds half up: digits 12345 kept to 4 become 1235.
    const bool roundUp = number.digits[keep] >= '5';
    number.count = keep;
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0 && number.digits[i] == '9')
            number.digits[i--] = '0';
        if (i >= 0) {
            ++number.digits[i];
        } else {
            // Every kept digit was 9, so the zeros are shifted right and a 1 leads: 0.996 kept to
            // 2 digits becomes 0.100 x 10^1, then is trimmed to 0.1 x 10^1.
            std::copy_backward(number.digits, number.digits + number.count,
                               number.digits + number.count + 1);
            number.digits[0] = '1';
            ++number.count;
            ++number.exponent;
        }
    }
    while (number.count > 0 && number.digits[number.count - 1] == '0')
        --number.count;
    if (number.count == 0)
        number.exponent = 0;
    return number;
}

char DigitAt(const DecimalDigits& number, int position) {
    return position >= 0 && position < number.count ? number.digits[position] : '0';
}

std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// False when the value needs the general form (not finite, too large).
bool AppendFixedFast(std::string& out, double value, int digits, std::string_view separator) {
    if (!std::isfinite(value))
        return false;
    digits = std::clamp(digits, 0, MaxDecimals);
    const DecimalDigits exact = ExactDigitsOf(std::fabs(value));
    // A value that rounds, at 15 significant digits, to 10^15 or more is left to FormatFixed.
    if (Rounded(exact, ValuePrecision).exponent > ValuePrecision)
        return false;
    // Keeps the integer digits plus the requested decimals, capped at 15: 3.14159 with 2 decimals
    // keeps 3 digits and gives 3.14. A keep of zero or less leaves no digits.
    const DecimalDigits shown = Rounded(exact, std::min(ValuePrecision, exact.exponent + digits));
    // No minus when the value rounds to zero: -0.001 with 2 decimals keeps 0 digits and prints
    // 0.00.
    if (std::signbit(value) && shown.count > 0)
        out.push_back('-');
    // Writes one leading zero below 1; DigitAt supplies the fraction's leading zeros when the
    // exponent is negative.
    if (shown.exponent <= 0)
        out.push_back('0');
    for (int i = 0; i < shown.exponent; ++i)
        out.push_back(DigitAt(shown, i));
    if (digits == 0)
        return true;
    out.append(separator);
    for (int i = 0; i < digits; ++i)
        out.push_back(DigitAt(shown, shown.exponent + i));
    return true;
}

// Two day counts that differ in year, month, day and weekday but share the
// time of day, and two that share the date but differ in every time field.
const double ProbeDayA = daytime::Encode({2001, 1, 1, 13, 45, 56, 789});
const double ProbeDayB = daytime::Encode({2002, 2, 2, 13, 45, 56, 789});
const double ProbeTimeB = daytime::Encode({2001, 1, 1, 2, 3, 4, 5});
// Day counts of 0100-01-01 and 9999-12-31: outside, the formatter alone
// decides.
constexpr double FirstCachedDay = -657434.0;
constexpr double LastCachedDay = 2958465.0;

} // namespace

cFixedTextWriter::cFixedTextWriter(QChar decimalSeparator)
    : separator_(decimalSeparator), separatorBytes_(Utf8(QString(decimalSeparator))) {}

void cFixedTextWriter::Append(std::string& out, double value, int digits) const {
    // When the fast path declines, FormatFixed's text is converted to UTF-8.
    if (!AppendFixedFast(out, value, digits, separatorBytes_))
        out.append(Utf8(FormatFixed(value, ValuePrecision, digits, separator_)));
}

void AppendFixedText(QByteArray& out, double value, int digits, QChar decimalSeparator) {
    std::string text;
    cFixedTextWriter(decimalSeparator).Append(text, value, digits);
    out.append(text.data(), static_cast<qsizetype>(text.size()));
}

cTimeTextCache::cTimeTextCache(const QString& datePattern, const QString& timePattern)
    : datePattern_(datePattern), timePattern_(timePattern) {
    // Two times on one day that give the same text mark the date pattern as date-only; two days
    // with the same time that agree mark the time pattern as time-only.
    dateOnly_ = FormatDateTime(datePattern, ProbeDayA) == FormatDateTime(datePattern, ProbeTimeB);
    timeOnly_ = FormatDateTime(timePattern, ProbeDayA) == FormatDateTime(timePattern, ProbeDayB);
    // The 131072-slot table is allocated only when times can be cached.
    if (timeOnly_)
        times_.resize(CachedTimeSlots);
}

const std::string& cTimeTextCache::TimePart(double dayCount, int millisecondOfDay) {
    if (!timeOnly_) {
        uncachedTime_ = Utf8(FormatDateTime(timePattern_, dayCount));
        return uncachedTime_;
    }
    // Times are often whole seconds or minutes: spread them with a
    // multiplicative hash instead of the plain remainder.
    const std::uint32_t hash = static_cast<std::uint32_t>(millisecondOfDay) * 2654435761u;
    // The top 17 bits of the hash pick the slot; a colliding time overwrites the slot's text.
    CachedTime& slot = times_[hash >> (32 - CachedTimeBits)];
    // -1 marks an empty slot, since no millisecond of day is negative.
    if (slot.millisecondOfDay != millisecondOfDay) {
        slot.millisecondOfDay = millisecondOfDay;
        slot.text = Utf8(FormatDateTime(timePattern_, dayCount));
    }
    return slot.text;
}

std::string_view cTimeTextCache::Text(double dayCount) {
    // NaN, infinities and days outside 0100-01-01..9999-12-31 get the whole text from the
    // formatter.
    if (!std::isfinite(dayCount) || dayCount < FirstCachedDay || dayCount > LastCachedDay) {
        text_ = Utf8(FormatDateAndTime(datePattern_, timePattern_, dayCount));
        return text_;
    }
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    const std::int64_t day = daytime::DaysFromCivil(parts.year, parts.month, parts.day);
    if (!dateOnly_ || day != cachedDay_) {
        cachedDate_ = Utf8(FormatDateTime(datePattern_, dayCount));
        // INT64_MIN makes the next row format its date again when the date pattern also depends on
        // the time.
        cachedDay_ = dateOnly_ ? day : INT64_MIN;
    }
    const int millisecondOfDay =
        ((parts.hour * 60 + parts.minute) * 60 + parts.second) * 1000 + parts.millisecond;
    text_.assign(cachedDate_);
    text_.push_back(' ');
    text_.append(TimePart(dayCount, millisecondOfDay));
    return text_;
}
