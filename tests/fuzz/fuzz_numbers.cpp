// Fuzz target: parseNumber. Any text gives a number, never NaN (a value too
// large for double precision is infinite, and storing it is an overflow);
// radix forms stay within 16 bits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/model/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = console::parseNumber(text);
    if (std::isnan(value)) std::abort();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    if (i < text.size() && text[i] == '&' && (value < -32768 || value > 32767 || value != std::floor(value))) std::abort();
    return 0;
}
