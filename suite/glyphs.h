// Code page 437 glyphs the programs draw with, by name.
#pragma once

namespace suite::glyph {

// Double-line box.
inline constexpr int doubleTopLeft = 201, doubleTopRight = 187, doubleBottomLeft = 200, doubleBottomRight = 188;
inline constexpr int doubleHorizontal = 205, doubleVertical = 186;
// Double vertical meeting a single horizontal: ╟ and ╢.
inline constexpr int doubleVerticalRightTee = 199, doubleVerticalLeftTee = 182;
// Single-line box.
inline constexpr int singleTopLeft = 218, singleTopRight = 191, singleBottomLeft = 192, singleBottomRight = 217;
inline constexpr int singleHorizontal = 196, singleVertical = 179;
// Pointers and guillemets.
inline constexpr int pointerLeft = 17, pointerRight = 16;
inline constexpr int guillemetLeft = 174, guillemetRight = 175;
// A blank that is not a space: the fill of a cleared frame interior.
inline constexpr int fillBlank = 255;

}  // namespace suite::glyph
