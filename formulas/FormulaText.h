// Text helpers of the formula compiler, free of any UI library: UTF-8
// decoding and a simple (one character to one character) upper-case mapping
// that covers ASCII, Latin-1, Latin Extended-A (German umlauts, Polish and
// other Central European letters), basic Greek and basic Cyrillic. Characters
// outside these blocks keep their case.
#pragma once

#include <string>
#include <string_view>

namespace formula_text {

// Decodes UTF-8; every malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Upper-case form of one character (simple case mapping; ß stays ß).
char32_t ToUpper(char32_t c);

// Decoded and upper-cased.
std::u32string UpperUtf8(std::string_view text);

// True for characters that may form a channel name in a formula: ASCII
// digits and letters, and the letters of the blocks ToUpper knows.
bool IsNameCharacter(char32_t c);

} // namespace formula_text
