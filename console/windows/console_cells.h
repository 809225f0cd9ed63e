// The screen as the Windows console's cells: the plain-data half of the
// Windows back end's display, built and tested on every system.
//
// - A cell is a UTF-16 character (code page 437 through the shared table,
//   console/codec/cp437.h) and the console's 16-colour attribute, which
//   is the PC's own but for bit 7: there a bright background, here the blink
//   bit, so it is never set. Blinking is drawn by the back end: in the
//   hidden half of each blink period a blinking cell's glyph takes its
//   background colour (the glyph stays in the buffer, the background shows).
// - Only what changed is written: `changedRectangles` gives the rectangles
//   to write, each row's changed span, rows next to each other joined into
//   one rectangle where that adds fewer cells than one more write is worth.
// - The blink clock: the PC's text blink, about 267 ms shown and 267 ms
//   hidden (1.875 Hz, as the web page), from the back end's clock origin.
//   The back end keeps a timer for it only while a blinking glyph is on the
//   screen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/model/platform.h"
#include "console/model/screen.h"

namespace console::windows {

struct ConsoleCell {
    char16_t character = u' ';
    std::uint16_t attributes = 7;
    friend constexpr bool operator==(ConsoleCell, ConsoleCell) = default;
};

using ConsoleScreen = std::array<ConsoleCell, screenRows * screenColumns>;

// A rectangle of cells, 0-based and inclusive, as the console's SMALL_RECT.
struct CellRect {
    int left, top, right, bottom;
    friend constexpr bool operator==(CellRect, CellRect) = default;
};

// One cell as the console shows it, in the shown or hidden half of the blink.
ConsoleCell consoleCell(ScreenCell cell, bool blinkShown);
void toConsoleCells(const Screen& screen, bool blinkShown, ConsoleScreen& out);

// The rectangles of `next` that differ from `shown`, top to bottom.
std::vector<CellRect> changedRectangles(const ConsoleScreen& shown, const ConsoleScreen& next);

// True when some cell blinks with a glyph that can be seen (a blinking blank
// looks the same in both halves).
bool hasBlinkingGlyph(const Screen& screen);

inline constexpr Nanos blinkHalfPeriod = 266'666'667;
// Whether blinking glyphs show at `t` (ns from the back end's clock origin).
constexpr bool blinkShownAt(Nanos t) { return (t / blinkHalfPeriod) % 2 == 0; }
// The next moment after `t` at which blinking glyphs appear or vanish.
constexpr Nanos nextBlinkChange(Nanos t) { return (t / blinkHalfPeriod + 1) * blinkHalfPeriod; }

}  // namespace console::windows
