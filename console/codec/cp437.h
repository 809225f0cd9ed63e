// Code page 437: the Unicode character shown for each of the 256 codes, and
// the code for a typed Unicode character; and UTF-8, the form in which
// terminals and browsers carry those characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Codes 0 and 255 show as a blank (U+0020); 1..31 and 127 as their pictures.
char32_t cp437ToUnicode(std::uint8_t code);
// Appends the UTF-8 form of a Unicode character.
void appendUtf8(std::string& out, char32_t c);
// The Unicode character whose UTF-8 form begins at s[i]; `i` moves past it.
// Where no well-formed character begins there (a stray or cut byte, an
// overlong form), `notUtf8`, and `i` moves past that one byte.
inline constexpr char32_t notUtf8 = 0xFFFFFFFF;
char32_t nextUtf8(std::string_view s, std::size_t& i);
// Appends the UTF-8 form of code's glyph.
void appendGlyphUtf8(std::string& out, std::uint8_t code);
// Appends the UTF-8 form of a text of codes (each char one code's glyph).
void appendGlyphsUtf8(std::string& out, std::string_view codes);
// The code of a typed character: ASCII as itself, the characters of codes
// 128..255 as those codes (U+00A0 as 255); -1 for anything else.
int unicodeToCp437(char32_t c);

}  // namespace console
