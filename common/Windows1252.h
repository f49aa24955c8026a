// Windows-1252 text of the fixed text fields in data files, which are
// exchanged with installations on other systems.
//
// Decoding maps every byte to one character: 0x80-0x9F follow the
// Windows-1252 table; the five bytes that table leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 control characters U+0081, U+008D, U+008F,
// U+0090, U+009D, so that every byte string survives a round trip.
// Encoding maps each character back; characters without a byte become '?'.
#pragma once

#include <QByteArray>
#include <QString>

QByteArray ToWindows1252(const QString& text);
QString FromWindows1252(const char* data, qsizetype size);
QString FromWindows1252(const QByteArray& bytes);
