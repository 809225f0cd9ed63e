// Fuzz target: the input line's fields. Reading fields always moves forward,
// ends at the line's end, and gives only text of the line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/model/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    std::size_t pos = 0;
    for (std::size_t field = 0; field <= size + 1; ++field) {
        const std::size_t before = pos;
        const std::string text = console::takeInputField(line, pos);
        if (pos > line.size() || text.size() > line.size()) std::abort();
        if (line.find(text) == std::string_view::npos) std::abort();
        if (pos == before && before < line.size()) std::abort();  // no progress
        if (pos == line.size() && before == line.size() && !text.empty()) std::abort();
    }
    if (pos != line.size()) std::abort();
    return 0;
}
