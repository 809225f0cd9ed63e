// Code page 437: the Unicode character shown for each of the 256 codes, and
// the code for a typed Unicode character.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// Codes 0 and 255 show as a blank (U+0020); 1..31 and 127 as their pictures.
char32_t cp437ToUnicode(std::uint8_t code);
// Appends the UTF-8 form of a Unicode character.
void appendUtf8(std::string& out, char32_t c);
// Appends the UTF-8 form of code's glyph.
void appendGlyphUtf8(std::string& out, std::uint8_t code);
// The code of a typed character: ASCII as itself, the characters of codes
// 128..255 as those codes (U+00A0 as 255); -1 for anything else.
int unicodeToCp437(char32_t c);

}  // namespace console
