// Numbers as text: fixed-point with P significant digits and D decimals, as
// every view and export prints them, and parsing with a decimal separator.
#pragma once

#include <QChar>
#include <QString>

#include <optional>

// Fixed-point text of value with `digits` decimals (0..18) and the given
// decimal separator. The value is first rounded (half away from zero) to
// `precision` significant digits (1..17), so FormatFixed(1234.5678, 6, 3)
// gives "1234.570". A value with more than `precision` digits before the
// decimal point is printed in exponent form ("1.5E20", "-2E16"); NaN and
// infinities print as "NAN", "INF" and "-INF". Views use precision 15.
QString FormatFixed(double value, int precision, int digits, QChar decimalSeparator);

// Parses a decimal number written with the given decimal separator (leading
// and trailing blanks allowed, optional sign and exponent). Empty text or
// trailing garbage gives nothing.
std::optional<double> ParseNumber(const QString& text, QChar decimalSeparator);

// The current decimal separator of this process (default '.').
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);
