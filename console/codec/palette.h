// The one home of the PC's colours outside the screen model: the VGA
// palette (red, green, blue of each of the 16 text colours) and the order of
// the ANSI colour numbers, which differs from the PC's (PC 1 is blue, ANSI 1
// red). Used by the terminal renderer, the web back end, the tests and the
// benchmarks.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace console {

struct Rgb {
    unsigned char r, g, b;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr std::array<Rgb, 16> vgaPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

constexpr Rgb vgaColour(int colour) { return vgaPalette[static_cast<std::size_t>(colour & 15)]; }

// The names of the 16 colours, as messages and the tests' files write them
// (the programs' code names them as suite/colours.h does).
inline constexpr std::array<std::string_view, 16> colourNames = {{
    "black", "blue", "green", "cyan", "red", "magenta", "brown", "white",
    "grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "bright white",
}};

constexpr std::string_view colourName(int colour) { return colourNames[static_cast<std::size_t>(colour & 15)]; }

// "light red on black", with " blink" after a blinking foreground.
inline std::string colourPairName(int foreground, int background, bool blink = false) {
    return std::string(colourName(foreground)) + " on " + std::string(colourName(background)) + (blink ? " blink" : "");
}

// The ANSI colour number (0..7) of PC colour 0..7, and back; the map is its
// own inverse.
inline constexpr std::array<int, 8> ansiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int ansiColour(int pcColour) { return ansiOfPc[static_cast<std::size_t>(pcColour & 7)]; }
constexpr int pcColour(int ansiColour) { return ansiOfPc[static_cast<std::size_t>(ansiColour & 7)]; }

}  // namespace console
