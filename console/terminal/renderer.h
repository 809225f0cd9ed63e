// The terminal renderer: turns the screen into the escape sequences that make
// a terminal show it in its top-left 80x25 cells. It remembers what the
// terminal shows, so each call sends only the cells that changed, with the
// cheapest cursor moves, colour changes, erases and repeats it finds, and a
// scroll of the text window when the new screen is the old one moved up.
// It keeps to what terminals agree on: nothing outside the 80x25 area is
// changed, no move relies on where the cursor stands after a write into
// column 80, bright foregrounds are 90-97 (never bold), blink is SGR 5. Its
// output is for a terminal whose output processing is off, where a line feed
// only moves down.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/model/screen.h"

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
    // The terminal's size, 0 where unknown. Only on a terminal of exactly 80
    // columns does erasing to the end of a line stay inside the 80x25 area,
    // and only on one of exactly 80x25 erasing the display; elsewhere the
    // renderer erases by characters.
    void setTerminalSize(int columns, int rows) {
        wholeWidth_ = columns == screenColumns;
        wholeTerminal_ = wholeWidth_ && rows == screenRows;
    }

    // What the terminal shows, as far as the renderer knows it.
    struct Terminal {
        std::array<ScreenCell, screenRows * screenColumns> cells{};
        std::array<bool, screenRows * screenColumns> known{};
        // The current colours: unknown, just reset (the terminal's own
        // colours, no blink), or `attribute`.
        enum class Colours { unknown, reset, known } colours = Colours::unknown;
        TextAttribute attribute{};
        // The cursor: unknown, or at row/column; column 0 when only the row is
        // known (after a write into column 80, where terminals differ).
        bool cursorKnown = false;
        int row = 1, column = 1;
    };

private:
    // Draws what differs between `t` and `target`, row by row; false when
    // the bytes reach `budget` first (the drawing is then incomplete).
    bool draw(const Screen& target, Terminal& t, std::string& out, std::size_t budget = SIZE_MAX) const;

    ColourMode mode_;
    bool wholeWidth_ = false, wholeTerminal_ = false;
    bool initialised_ = false;
    Terminal terminal_;
    bool cursorVisible_ = true;
    bool visibilityKnown_ = false;
};

}  // namespace console
