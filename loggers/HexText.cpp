/*
 * Reads hexadecimal numbers from logger text: Field needs exactly width digits at a fixed offset,
 * while Scan skips blanks, takes up to width digits and moves the caller's offset past them.
 */
#include "loggers/HexText.h"

namespace hextext {

std::optional<std::uint64_t> Field(const QByteArray& text, qsizetype offset, int width) {
    if (offset < 0 || width <= 0 || offset + width > text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (qsizetype i = offset; i < offset + width; ++i) {
        const int digit = DigitValue(text.at(i));
        if (digit < 0)
            return std::nullopt;
        // Each digit enters as four new low bits, so "1A" gives 0x1 and then 0x1A.
        value = value << 4 | std::uint64_t(digit);
    }
    return value;
}

std::optional<std::uint64_t> Scan(const QByteArray& text, qsizetype& offset, int width) {
    qsizetype i = std::max<qsizetype>(offset, 0);
    while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t'))
        ++i;
    std::uint64_t value = 0;
    int digits = 0;
    for (; i < text.size() && digits < width; ++i, ++digits) {
        const int digit = DigitValue(text.at(i));
        if (digit < 0)
            break;
        value = value << 4 | std::uint64_t(digit);
    }
    if (digits == 0)
        return std::nullopt;
    // A failed scan leaves offset unchanged.
    offset = i;
    return value;
}

} // namespace hextext
