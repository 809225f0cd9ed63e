// The terminal renderer: turns the screen into the escape sequences that make
// a terminal show it in its top-left 80x25 cells. It remembers what the
// terminal shows, so each call sends only the cells that changed, with few
// cursor moves and colour changes.
#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace console {

enum class ColourMode { standard16, trueColour };

class TerminalRenderer {
public:
    explicit TerminalRenderer(ColourMode mode = ColourMode::standard16) : mode_(mode) {}

    // Appends to `out` what brings the terminal from what it shows to `target`.
    void render(const Screen& target, std::string& out);
    // The terminal's content is unknown (first use, resize): the next render
    // clears the whole terminal and draws every cell.
    void invalidate() { initialised_ = false; }
    // The sequences that make the terminal's colours, cursor position and
    // visibility those of `screen` (for a hand-over).
    void settle(const Screen& screen, TextAttribute attribute, std::string& out);

private:
    void moveTo(int row, int column, const Screen& target, std::string& out);
    void setAttribute(TextAttribute attribute, bool blankOnly, std::string& out);
    void colourCodes(int foreground, int background, bool blink, bool withForeground, std::string& codes) const;

    ColourMode mode_;
    bool initialised_ = false;
    std::array<ScreenCell, screenRows * screenColumns> shown_{};
    std::array<bool, screenRows * screenColumns> known_{};
    // The terminal's current colours; unknown until first set.
    bool attributeKnown_ = false;
    TextAttribute attribute_{};
    // The terminal's cursor; unknown after writing into column 80.
    bool cursorKnown_ = false;
    int row_ = 1, column_ = 1;
    bool cursorVisible_ = true;
    bool visibilityKnown_ = false;
};

// The VGA palette: red, green, blue of each of the 16 colours.
struct Rgb {
    unsigned char r, g, b;
};
Rgb vgaColour(int colour);

}  // namespace console
