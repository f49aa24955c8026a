/*
 * Formats doubles as fixed-point text from an exact decimal digit string, and parses numbers
 * written with a chosen decimal separator. FormatFixed gets 17 significant digits from
 * std::to_chars and rounds them once to the precision to choose between exponent form and fixed
 * form. It then rounds the original digits again, keeping at most the precision or the integer
 * digits plus decimals, whichever is smaller, and lays them out with FixedText. ParseNumber
 * rewrites the text into plain ASCII with '.' and checks it character by character before
 * std::from_chars reads it.
 */
#include "common/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// A double carries at most 17 significant decimal digits; more are noise.
constexpr int MaxSignificantDigits = 17;
// Decimals have their own cap; places past the 17 significant digits print as zeros through
// DigitAt.
constexpr int MaxDecimals = 18;

QChar gDecimalSeparator = QLatin1Char('.');

// |value| as decimal digits d1 d2 ... with value = 0.d1d2... * 10^exponent.
struct DecimalDigits {
    std::string digits; // no leading zeros; empty for zero
    int exponent = 0;   // number of digits before the decimal point
};

// Scientific form with 16 digits after the point gives all 17 significant digits; e.g. 1500 gives
// "1.5000000000000000e+03", which becomes digits "15" with exponent 4.
DecimalDigits ToDecimalDigits(double magnitude) {
    DecimalDigits result;
    if (magnitude == 0)
        return result;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                         std::chars_format::scientific, MaxSignificantDigits - 1);
    // When the conversion fails the text is empty, no 'e' is found, and the result reads as zero.
    const std::string text(buffer, ec == std::errc() ? end : buffer);
    const std::size_t ePos = text.find('e');
    if (ePos == std::string::npos)
        return result;
    for (std::size_t i = 0; i < ePos; ++i)
        if (text[i] != '.')
            result.digits.push_back(text[i]);
    // The scientific exponent places the point after the first digit, so one is added: 1.5e+03
    // becomes 0.15 * 10^4.
    result.exponent = std::stoi(text.substr(ePos + 1)) + 1;
    while (!result.digits.empty() && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

// Rounds half up to `keep` significant digits (keep may be 0 or negative:
// the value then rounds to zero or to one unit of the first kept place).
DecimalDigits RoundDigits(DecimalDigits number, int keep) {
    if (keep >= static_cast<int>(number.digits.size()))
        return number;
    // keep < 0 means the first digit lies at least two places below the last one shown, so the
    // value becomes zero. keep 0 rounds normally, so 0.6 with 0 decimals becomes 1.
    if (keep < 0) {
        number.digits.clear();
        number.exponent = 0;
        return number;
    }
    const bool roundUp = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    // The carry runs through trailing nines: "99" followed by 5 becomes "1" with the exponent one
    // higher, so 99.5 with 0 decimals gives 100.
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9')
            number.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0)
            ++number.digits[static_cast<std::size_t>(i)];
        else {
            number.digits.insert(number.digits.begin(), '1');
            ++number.exponent;
        }
    }
    // Trailing zeros are dropped to keep ToDecimalDigits' form; DigitAt supplies them again when
    // printing.
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    if (number.digits.empty())
        number.exponent = 0;
    return number;
}

// Positions outside the digits read as '0'. This pads both integer places and decimals.
char DigitAt(const DecimalDigits& number, int position) {
    if (position < 0 || position >= static_cast<int>(number.digits.size()))
        return '0';
    return number.digits[static_cast<std::size_t>(position)];
}

// "1.5E20", "-2E16": the general format used for values too large for the
// requested precision.
QString ExponentText(const DecimalDigits& number, bool negative, QChar separator) {
    QString text = negative ? QStringLiteral("-") : QString();
    text += QLatin1Char(number.digits.front());
    if (number.digits.size() > 1) {
        text += separator;
        text += QString::fromLatin1(number.digits.data() + 1,
                                    static_cast<qsizetype>(number.digits.size() - 1));
    }
    // The printed exponent assumes one digit before the separator, hence exponent - 1: digits 15
    // with exponent 21 print as 1.5E20.
    return text + QStringLiteral("E%1").arg(number.exponent - 1);
}

QString FixedText(const DecimalDigits& number, bool negative, int decimals, QChar separator) {
    // No minus sign is printed when rounding left no digits, so -0.001 with 2 decimals prints
    // 0.00.
    QString text = negative && !number.digits.empty() ? QStringLiteral("-") : QString();
    if (number.exponent <= 0)
        text += QLatin1Char('0');
    for (int i = 0; i < number.exponent; ++i)
        text += QLatin1Char(DigitAt(number, i));
    if (decimals > 0) {
        text += separator;
        for (int i = 0; i < decimals; ++i)
            text += QLatin1Char(DigitAt(number, number.exponent + i));
    }
    return text;
}

} // namespace

QString FormatFixed(double value, int precision, int digits, QChar decimalSeparator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = std::clamp(precision, 1, MaxSignificantDigits);
    digits = std::clamp(digits, 0, MaxDecimals);
    const bool negative = std::signbit(value);
    const DecimalDigits exact = ToDecimalDigits(std::fabs(value));
    const DecimalDigits atPrecision = RoundDigits(exact, precision);
    // The form is chosen from the value rounded to the precision. With precision 3, 999.6 rounds
    // to digits "1" with exponent 4 and prints as 1E3.
    if (atPrecision.exponent > precision)
        return ExponentText(atPrecision, negative, decimalSeparator);
    // Rounding again from the exact digits, not from atPrecision, avoids rounding twice. Traced:
    // 1234.5678 with precision 6 and 3 decimals keeps min(6, 4+3) = 6 digits, 123457, shown as
    // 1234.570.
    const DecimalDigits shown = RoundDigits(exact, std::min(precision, exact.exponent + digits));
    return FixedText(shown, negative, digits, decimalSeparator);
}

std::optional<double> ParseNumber(const QString& text, QChar decimalSeparator) {
    const QString trimmed = text.trimmed();
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(trimmed.size()));
    int mantissaDigits = 0;
    int exponentDigits = 0;
    bool seenSeparator = false;
    bool seenExponent = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        // A sign inside the text is valid only right after the 'e'.
        const bool afterExponentMark = !ascii.empty() && ascii.back() == 'e';
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ascii.push_back(static_cast<char>(c.unicode()));
            ++(seenExponent ? exponentDigits : mantissaDigits);
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
                   (i == 0 || afterExponentMark)) {
            // A '+' at the start is left out; one after 'e' is kept.
            if (c == QLatin1Char('-'))
                ascii.push_back('-');
            else if (i > 0)
                ascii.push_back('+');
        } else if (c == decimalSeparator && !seenSeparator && !seenExponent) {
            ascii.push_back('.');
            seenSeparator = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && !seenExponent &&
                   mantissaDigits > 0) {
            ascii.push_back('e');
            seenExponent = true;
        } else {
            // Any other character makes the text invalid, including '.' when the separator is ',',
            // and a second sign as in "--1".
            return std::nullopt;
        }
    }
    // Rejects text with no mantissa digits (empty, or only signs and a separator) and an 'e' with
    // no exponent digits, such as "1e" or "1e+".
    if (mantissaDigits == 0 || (seenExponent && exponentDigits == 0))
        return std::nullopt;
    double value = 0;
    const char* first = ascii.data();
    const char* last = ascii.data() + ascii.size();
    // from_chars accepts no leading '+'; a leading '-' it does.
    const auto [end, ec] = std::from_chars(first, last, value);
    // A value beyond double's range, such as "1e999", makes from_chars report an error, so it
    // gives nothing.
    if (ec != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// FormatFixed and ParseNumber never read this value; callers pass the separator in.
QChar DecimalSeparator() {
    return gDecimalSeparator;
}

// A plain global: every later call to DecimalSeparator in the process returns the new value.
void SetDecimalSeparator(QChar separator) {
    gDecimalSeparator = separator;
}
