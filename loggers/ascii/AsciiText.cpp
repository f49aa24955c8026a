/*
 * Reads numbers and reply lines from logger text and formats commands. The numbers are parsed by
 * hand or with from_chars rather than through the locale-dependent C conversions. The offset-based
 * readers return 0 where no number stands.
 */
#include "loggers/ascii/AsciiText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>

namespace ascii {

namespace {

bool IsBlank(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

} // namespace

int LeadingInt(const std::uint8_t* data, std::size_t n, std::size_t offset) {
    std::size_t i = offset;
    while (i < n && IsBlank(data[i]))
        ++i;
    bool negative = false;
    if (i < n && (data[i] == '+' || data[i] == '-'))
        negative = data[i++] == '-';
    long long value = 0;
    for (; i < n && IsDigit(data[i]); ++i) {
        value = value * 10 + (data[i] - '0');
        // Once past INT_MAX the value is pinned at INT_MAX + 1, so negating gives exactly INT_MIN:
        // "-2147483648" reads as INT_MIN, and "99999999999" as INT_MAX.
        if (value > INT_MAX)
            value = INT_MAX + 1LL; // keep clamping without overflow
    }
    if (negative)
        value = -value;
    return int(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

int LeadingInt(const QByteArray& text, std::size_t offset) {
    return LeadingInt(reinterpret_cast<const std::uint8_t*>(text.constData()),
                      std::size_t(text.size()), offset);
}

// Independent of the process locale: a German locale must not turn "." into
// a character that ends the number.
double LeadingDouble(const QByteArray& text, std::size_t offset) {
    const char* p = text.constData();
    const char* end = p + text.size();
    // An offset past the end leaves p at end, so the parse fails and 0 is returned.
    p += std::min<std::size_t>(offset, std::size_t(text.size()));
    while (p < end && IsBlank(std::uint8_t(*p)))
        ++p;
    // from_chars takes no leading '+', so it is skipped here.
    if (p < end && *p == '+')
        ++p;
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(p, end, value);
    return result.ec == std::errc() ? value : 0.0;
}

QByteArray Format(const char* format, ...) {
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // vsnprintf reports the full length even when the text was cut at 127 characters, and a
    // negative length on error, so the length is clamped into the buffer.
    return QByteArray(text, std::clamp(length, 0, int(sizeof text) - 1));
}

QString ReplyText(const QByteArray& reply) {
    qsizetype end = reply.indexOf('\r');
    if (end < 0)
        end = reply.size();
    return QString::fromLatin1(reply.left(end));
}

} // namespace ascii
