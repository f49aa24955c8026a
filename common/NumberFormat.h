// Numbers as text: fixed-point with P significant digits and D decimals, as
// every view and export prints them, and parsing with a decimal separator.
#pragma once

#include <QChar>
#include <QString>

#include <optional>

// Fixed-point text of value with `digits` decimals (0..18). When the value
// needs more than `precision` significant digits it is rounded to `precision`
// significant digits first and still printed with `digits` decimals. Values
// of 1e15 or more in magnitude, NaN and infinities are printed in exponent
// form ("1.5E+20", "NAN", "INF", "-INF").
QString FormatFixed(double value, int precision, int digits, QChar decimalSeparator);

// Parses a decimal number written with the given decimal separator (leading
// and trailing blanks allowed, optional sign and exponent). Empty text or
// trailing garbage gives nothing.
std::optional<double> ParseNumber(const QString& text, QChar decimalSeparator);

// The current decimal separator of this process (default '.').
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);
