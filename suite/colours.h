// The sixteen text colours by name, as the programs pass them to setColor:
// foreground 0..15, blinking foreground 16..31 (blink), background 0..7 (8..15
// show as 0..7). How they look on a terminal or a page is the console's
// palette (console/codec/palette.h), not this.
#pragma once

namespace suite::colour {

inline constexpr int black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6, white = 7;
inline constexpr int grey = 8, lightBlue = 9, lightGreen = 10, lightCyan = 11, lightRed = 12, lightMagenta = 13;
inline constexpr int yellow = 14, brightWhite = 15;

// The blinking form of foreground `colour` (0..15).
constexpr int blink(int colour) { return colour + 16; }

}  // namespace suite::colour
