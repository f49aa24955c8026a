/*
 * Converts between QString and Windows-1252 bytes: decoding looks each byte up directly, with
 * 0x80..0x9F going through HighControlTable and every other byte keeping its own code point.
 * Encoding reverses this, using a hash of the table's characters that is built once. Each byte
 * decodes to exactly one UTF-16 unit, so a decoded string has as many characters as there were
 * bytes.
 */
#include "common/Windows1252.h"

#include <QHash>

namespace {

// Characters of the bytes 0x80..0x9F. The five bytes Windows-1252 leaves
// undefined keep their C1 control code points so that they round-trip.
constexpr char16_t HighControlTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};
constexpr unsigned char HighControlFirst = 0x80;
constexpr unsigned char HighControlLast = 0x9F;
constexpr char UnmappableByte = '?';

char16_t CharacterOfByte(unsigned char byte) {
    if (byte >= HighControlFirst && byte <= HighControlLast)
        return HighControlTable[byte - HighControlFirst];
    return byte; // ASCII and Latin-1 (0xA0..0xFF) share their code points
}

// Built on the first call and then reused. The 32 entries map each table character back to its
// byte in 0x80..0x9F, including the five C1 code points, so those bytes round-trip.
const QHash<char16_t, char>& ByteOfTableCharacter() {
    static const QHash<char16_t, char> reverse = [] {
        QHash<char16_t, char> map;
        for (int byte = HighControlFirst; byte <= HighControlLast; ++byte)
            map.insert(HighControlTable[byte - HighControlFirst], static_cast<char>(byte));
        return map;
    }();
    return reverse;
}

char ByteOfCharacter(char16_t character) {
    // Code points below 0x80 and in 0xA0..0xFF are their own byte. Anything else goes through the
    // hash, so U+20AC becomes 0x80, while U+0080, which is not in the table, becomes '?'.
    if (character < HighControlFirst || (character > HighControlLast && character <= 0xFF))
        return static_cast<char>(character);
    return ByteOfTableCharacter().value(character, UnmappableByte);
}

} // namespace

QByteArray ToWindows1252(const QString& text) {
    QByteArray bytes;
    // Each UTF-16 unit yields at most one byte, so this is an upper bound.
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character without a byte: one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // A high surrogate's value is never in the table, so a pair or a lone surrogate yields
        // '?'.
        bytes.append(ByteOfCharacter(c.unicode()));
    }
    return bytes;
}

QString FromWindows1252(const char* data, qsizetype size) {
    QString text;
    // Null data or a non-positive size yields an empty string.
    if (!data || size <= 0)
        return text;
    text.resize(size);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(CharacterOfByte(static_cast<unsigned char>(data[i])));
    return text;
}

QString FromWindows1252(const QByteArray& bytes) {
    return FromWindows1252(bytes.constData(), bytes.size());
}
