/*
 * Decodes UTF-8 text into code points, maps each to an upper-case form by block-specific offset
 * arithmetic, and tells which characters may appear in a channel name. Decoding resynchronises one
 * byte at a time, so a bad byte costs only itself. The upper-case mapping and the name test cover
 * the same blocks.
 */
#include "formulas/FormulaText.h"

namespace formula_text {

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool InRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// Number of continuation bytes of a lead byte, or -1 for a byte that cannot
// start a sequence.
int ContinuationCount(unsigned char lead) {
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above only values
    // past U+10FFFF, so they get -1 like the continuation bytes 0x80 to 0xBF.
    if (lead < 0x80)
        return 0;
    if (InRange(lead, 0xC2, 0xDF))
        return 1;
    if (InRange(lead, 0xE0, 0xEF))
        return 2;
    if (InRange(lead, 0xF0, 0xF4))
        return 3;
    return -1;
}

char32_t LatinExtendedAUpper(char32_t c) {
    if (c == 0x131)
        return U'I';
    if (c == 0x17F)
        return U'S';
    const bool odd = (c & 1) != 0;
    // In these ranges the even code is the capital, so 0x101 gives 0x100. In the ranges below the
    // odd code is the capital, so 0x13A gives 0x139.
    if (InRange(c, 0x100, 0x137) || InRange(c, 0x14A, 0x177))
        return odd ? c - 1 : c; // pairs upper, lower
    if (InRange(c, 0x139, 0x148) || InRange(c, 0x179, 0x17E))
        return odd ? c : c - 1; // pairs shifted by one
    return c;
}

char32_t GreekUpper(char32_t c) {
    // This test must come before the range below, where 0x3C2 - 0x20 would give 0x3A2 instead of
    // capital sigma.
    if (c == 0x3C2)
        return 0x3A3; // final sigma
    if (InRange(c, 0x3B1, 0x3CB))
        return c - 0x20;
    if (c == 0x3AC)
        return 0x386;
    if (InRange(c, 0x3AD, 0x3AF))
        return c - 0x25;
    if (c == 0x3CC)
        return 0x38C;
    if (InRange(c, 0x3CD, 0x3CE))
        return c - 0x3F;
    return c;
}

} // namespace

std::u32string DecodeUtf8(std::string_view text) {
    static constexpr char32_t Minimum[] = {0, 0x80, 0x800, 0x10000};
    std::u32string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int count = ContinuationCount(lead);
        if (count == 0) {
            result.push_back(lead);
            ++i;
            continue;
        }
        // All continuation bytes must lie inside the text. The mask keeps 5, 4 or 3 payload bits
        // for count 1, 2 or 3; for example, 0xE2 with count 2 yields 0x2.
        bool valid = count > 0 && i + count < text.size();
        char32_t c = valid ? lead & (0x3F >> count) : 0;
        for (int k = 1; valid && k <= count; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF.
        if (valid && (c < Minimum[count] || InRange(c, 0xD800, 0xDFFF) || c > 0x10FFFF))
            valid = false;
        if (!valid) {
            result.push_back(Replacement);
            // Only the lead byte is consumed, so the following bytes are decoded on their own, and
            // each stray continuation byte becomes its own U+FFFD.
            ++i;
            continue;
        }
        result.push_back(c);
        i += count + 1;
    }
    return result;
}

char32_t ToUpper(char32_t c) {
    if (c < 0x80)
        return InRange(c, U'a', U'z') ? c - 0x20 : c;
    if (c < 0x100) {
        if (c == 0xB5)
            return 0x39C; // micro sign
        if (c == 0xFF)
            return 0x178;
        // 0xF7 is the division sign. 0xDF lies below this range and keeps its case.
        if (InRange(c, 0xE0, 0xFE) && c != 0xF7)
            return c - 0x20;
        return c;
    }
    if (c < 0x180)
        return LatinExtendedAUpper(c);
    if (InRange(c, 0x370, 0x3FF))
        return GreekUpper(c);
    if (InRange(c, 0x430, 0x44F))
        return c - 0x20;
    // Cyrillic 0x450 to 0x45F map to 0x400 to 0x40F, so 0x451 gives 0x401.
    if (InRange(c, 0x450, 0x45F))
        return c - 0x50;
    return c;
}

std::u32string UpperUtf8(std::string_view text) {
    std::u32string result = DecodeUtf8(text);
    for (char32_t& c : result)
        c = ToUpper(c);
    return result;
}

bool IsNameCharacter(char32_t c) {
    if (c < 0x80)
        return InRange(c, U'0', U'9') || InRange(c, U'A', U'Z') || InRange(c, U'a', U'z');
    if (c < 0x100)
        return c == 0xB5 || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    return InRange(c, 0x100, 0x17F) || c == 0x386 || InRange(c, 0x388, 0x3A1) ||
           InRange(c, 0x3A3, 0x3CE) || InRange(c, 0x400, 0x45F);
}

} // namespace formula_text
