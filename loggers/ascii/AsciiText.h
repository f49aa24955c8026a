// Numbers and lines in the replies of the loggers that speak ASCII: a number
// is read like the usual text-to-number conversions do, stopping at the first
// character that does not belong to it and giving 0 when there is none.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace ascii {

// Whole number at `offset` of the n bytes: leading blanks, an optional sign,
// digits. 0 when there is none or offset lies outside the bytes; values
// beyond the int range are clamped.
int LeadingInt(const std::uint8_t* data, std::size_t n, std::size_t offset);
int LeadingInt(const QByteArray& text, std::size_t offset = 0);
// Floating-point number at `offset` (C syntax, "." as decimal point).
double LeadingDouble(const QByteArray& text, std::size_t offset = 0);

// A command formatted like printf ("I%02dm\r").
QByteArray Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A reply as the memo shows it: the text up to its carriage return.
QString ReplyText(const QByteArray& reply);

} // namespace ascii
