// The 80x25 text screen: cells, attributes and the cursor, as plain data.
#pragma once

#include <array>
#include <cstdint>

namespace console {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;
// Rows 1..24 scroll; row 25 lies outside the text window and never moves.
inline constexpr int windowRows = 24;

// Bits 0-3 foreground 0..15, bits 4-6 background 0..7, bit 7 blink.
struct TextAttribute {
    std::uint8_t value = 7;

    constexpr int foreground() const { return value & 0x0F; }
    constexpr int background() const { return (value >> 4) & 0x07; }
    constexpr bool blink() const { return (value & 0x80) != 0; }
    static constexpr TextAttribute make(int fg, int bg, bool blink = false) {
        return TextAttribute{static_cast<std::uint8_t>((fg & 15) | ((bg & 7) << 4) | (blink ? 0x80 : 0))};
    }
    friend constexpr bool operator==(TextAttribute, TextAttribute) = default;
};

// One character cell: a code page 437 character code and its attribute.
struct ScreenCell {
    std::uint8_t code = 32;
    TextAttribute attribute{};
    friend constexpr bool operator==(ScreenCell, ScreenCell) = default;
};

// Codes 0, 32 and 255 show no glyph: only their background can be seen.
constexpr bool isBlankGlyph(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

// Two cells look the same when a viewer cannot tell them apart.
constexpr bool looksSame(ScreenCell a, ScreenCell b) {
    if (isBlankGlyph(a.code) && isBlankGlyph(b.code))
        return a.attribute.background() == b.attribute.background();
    return a == b;
}

struct Screen {
    std::array<ScreenCell, screenRows * screenColumns> cells{};
    int cursorRow = 1;     // 1..25
    int cursorColumn = 1;  // 1..80
    bool cursorVisible = false;

    ScreenCell& at(int row, int column) { return cells[(row - 1) * screenColumns + (column - 1)]; }
    const ScreenCell& at(int row, int column) const { return cells[(row - 1) * screenColumns + (column - 1)]; }
    friend bool operator==(const Screen&, const Screen&) = default;
};

}  // namespace console
