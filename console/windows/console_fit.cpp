#include "console/windows/console_fit.h"

#include <algorithm>

#include "console/model/screen.h"
#include "console/codec/palette.h"

namespace console::windows {

std::optional<ConsoleSize> shrunkWindow(ConsoleSize window) {
    if (window.columns <= screenColumns && window.rows <= screenRows) return std::nullopt;
    return ConsoleSize{std::min(window.columns, screenColumns), std::min(window.rows, screenRows)};
}

ConsoleSize bufferFor(ConsoleSize window) {
    return {std::max(window.columns, screenColumns), std::max(window.rows, screenRows)};
}

std::optional<ConsoleSize> grownWindow(ConsoleSize window, ConsoleSize largest) {
    if (window.columns >= screenColumns && window.rows >= screenRows) return std::nullopt;
    const auto grown = [](int now, int wanted, int most) {
        if (now >= wanted) return now;
        return most > 0 ? std::max(now, std::min(wanted, most)) : wanted;
    };
    const ConsoleSize out{grown(window.columns, screenColumns, largest.columns), grown(window.rows, screenRows, largest.rows)};
    if (out == window) return std::nullopt;
    return out;
}

bool isPinned(ConsoleSize buffer, int left, int top, ConsoleSize window) {
    return left == 0 && top == 0 && buffer == bufferFor(window);
}

std::array<std::uint32_t, 16> pcColourTable() {
    std::array<std::uint32_t, 16> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Rgb c = vgaPalette[i];
        table[i] = static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 | static_cast<std::uint32_t>(c.b) << 16;
    }
    return table;
}

}  // namespace console::windows
