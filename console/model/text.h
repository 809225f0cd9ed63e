// The string tests the programs apply to what was typed. Strings are byte
// strings; every byte is a code page 437 character code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// Copy with a..z changed to A..Z; every other byte unchanged.
std::string toUpper(std::string_view s);

// The number at the start of `s`, 0 when there is none: decimal with optional
// sign, point and exponent (E or D), or &H, &O/&Q, &B and & radix forms taken
// as 16-bit two's complement. Computed in double precision.
double parseNumber(std::string_view s);

// The field of `line` starting at `pos` (comma-separated, optionally in double
// quotes); `pos` moves past it and past one comma.
std::string takeInputField(std::string_view line, std::size_t& pos);

// The console's number format: a sign position (blank or minus), the
// digits, one trailing blank. Non-whole numbers get up to 7 significant
// digits, without a leading zero before the point.
std::string formatNumber(double value);

// `text` as lines of at most `width` columns, each ending in a new line,
// broken at spaces; a word longer than a line is broken after its last '/'
// or '\' that fits (a path), else at the width. For messages outside the
// screen and the notice that stands in for it.
std::string wrapAtWords(std::string_view text, std::size_t width);

// Rounds to the nearest whole number, a half going to the even one.
double roundHalfEven(double value);

}  // namespace console
