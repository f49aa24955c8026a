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
    const bool roundUp = number.digits[keep] >= '5';
    number.count = keep;
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0 && number.digits[i] == '9')
            number.digits[i--] = '0';
        if (i >= 0) {
            ++number.digits[i];
        } else {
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

// False when the value needs the general form (not finite, too large).
bool AppendFixedFast(QByteArray& out, double value, int digits, QByteArrayView separator) {
    if (!std::isfinite(value))
        return false;
    digits = std::clamp(digits, 0, MaxDecimals);
    const DecimalDigits exact = ExactDigitsOf(std::fabs(value));
    if (Rounded(exact, ValuePrecision).exponent > ValuePrecision)
        return false;
    const DecimalDigits shown = Rounded(exact, std::min(ValuePrecision, exact.exponent + digits));
    char text[ValuePrecision + MaxDecimals + 8];
    int length = 0;
    if (std::signbit(value) && shown.count > 0)
        text[length++] = '-';
    if (shown.exponent <= 0)
        text[length++] = '0';
    for (int i = 0; i < shown.exponent; ++i)
        text[length++] = DigitAt(shown, i);
    out.append(text, length);
    if (digits == 0)
        return true;
    out.append(separator);
    length = 0;
    for (int i = 0; i < digits; ++i)
        text[length++] = DigitAt(shown, shown.exponent + i);
    out.append(text, length);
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

void AppendFixedText(QByteArray& out, double value, int digits, QChar decimalSeparator) {
    const bool ascii = decimalSeparator.unicode() < 0x80;
    const char narrow = static_cast<char>(decimalSeparator.unicode());
    const QByteArray wide = ascii ? QByteArray() : QString(decimalSeparator).toUtf8();
    const QByteArrayView separator = ascii ? QByteArrayView(&narrow, 1) : QByteArrayView(wide);
    if (!AppendFixedFast(out, value, digits, separator))
        out.append(FormatFixed(value, ValuePrecision, digits, decimalSeparator).toUtf8());
}

cTimeTextCache::cTimeTextCache(const QString& datePattern, const QString& timePattern)
    : datePattern_(datePattern), timePattern_(timePattern) {
    dateOnly_ = FormatDateTime(datePattern, ProbeDayA) == FormatDateTime(datePattern, ProbeTimeB);
    timeOnly_ = FormatDateTime(timePattern, ProbeDayA) == FormatDateTime(timePattern, ProbeDayB);
}

QByteArray cTimeTextCache::TimePart(double dayCount, int millisecondOfDay) {
    if (!timeOnly_)
        return FormatDateTime(timePattern_, dayCount).toUtf8();
    const auto cached = times_.constFind(millisecondOfDay);
    if (cached != times_.constEnd())
        return *cached;
    if (times_.size() >= MaxCachedTimes)
        times_.clear();
    return *times_.insert(millisecondOfDay, FormatDateTime(timePattern_, dayCount).toUtf8());
}

const QByteArray& cTimeTextCache::Text(double dayCount) {
    text_.clear();
    if (!std::isfinite(dayCount) || dayCount < FirstCachedDay || dayCount > LastCachedDay) {
        text_ = (FormatDateTime(datePattern_, dayCount) + QLatin1Char(' ') +
                 FormatDateTime(timePattern_, dayCount))
                    .toUtf8();
        return text_;
    }
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    const std::int64_t day = daytime::DaysFromCivil(parts.year, parts.month, parts.day);
    if (!dateOnly_ || day != cachedDay_) {
        cachedDate_ = FormatDateTime(datePattern_, dayCount).toUtf8();
        cachedDay_ = dateOnly_ ? day : INT64_MIN;
    }
    const int millisecondOfDay =
        ((parts.hour * 60 + parts.minute) * 60 + parts.second) * 1000 + parts.millisecond;
    text_.append(cachedDate_);
    text_.append(' ');
    text_.append(TimePart(dayCount, millisecondOfDay));
    return text_;
}
