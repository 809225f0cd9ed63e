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

// Rounds to the nearest whole number, a half going to the even one.
double roundHalfEven(double value);

}  // namespace console
