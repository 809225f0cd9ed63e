// The terminal renderer: turns the screen into the escape sequences that make
// a terminal show it in its top-left 80x25 cells. It remembers what the
// terminal shows, so each call sends only the cells that changed, with the
// cheapest cursor moves, colour changes and erases it finds, and a scroll of
// the text window when the new screen is the old one moved up. Every
// sequence comes from the terminal operations (terminal_ops.h), so only what
// the terminal's profile has is sent, and costs are those of the profile's
// own strings; where a capability is missing the same look is made another
// way (blanks written as spaces, rows drawn instead of scrolled, the normal
// colour where bright ones are missing).
// It keeps to what terminals agree on: nothing outside the 80x25 area is
// changed, no move relies on where the cursor stands after a write into
// column 80 (only the next write does, and only where the entry says the
// terminal wraps at once), the bottom-right cell never scrolls a terminal
// that wraps at once, no repeat (REP) is ever sent. Its output is for a terminal
// whose output processing is off, where a line feed only moves down.
//
// The 24-row view: on a terminal of 80 columns or more and exactly 24 rows
// (the default window of most terminals, a tmux pane under its status line)
// the renderer shows 24 of the 25 rows, the screen's row `rowLeftOut` leaves
// out, and the rows below it one row higher. The choice is made again for
// every screen it draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/model/screen.h"
#include "console/terminal/terminal_ops.h"

namespace console {

// The row of `screen` the 24-row view leaves out, 1 or 25: a blank one (all
// blanks of one background, and not where a visible cursor stands) where
// there is one, row 25 where both are; else the one farther from the cursor
// (row 25 when they are as far), so a prompt on either stays in view.
int rowLeftOut(const Screen& screen);
// What a terminal of 24 rows shows of `screen`: its rows but `rowLeftOut`,
// from row 1 on, and the cursor where it is among them; row 25 blank.
Screen viewOf24Rows(const Screen& screen);

class TerminalRenderer {
public:
    explicit TerminalRenderer(TerminalProfile profile) : ops_(std::move(profile)) {}

    // The operations the renderer plans with, for the back end's own
    // sequences (notices, the restore on exit).
    const TerminalOps& ops() const { return ops_; }

    // Appends to `out` what brings the terminal from what it shows to `target`.
    void render(const Screen& target, std::string& out);
    // The terminal's content is unknown (first use, resize): the next render
    // clears the whole terminal and draws every cell.
    void invalidate() { initialised_ = false; }
    // What fits of `screen` on a terminal too small for it, `columns` wide:
    // `rows` of its rows from the top row of the terminal on, the cursor's
    // row among them, in the screen's colours, clipped at the right. The
    // terminal's content is unknown afterwards.
    void renderPart(const Screen& screen, int columns, int rows, std::string& out);
    // The sequences that make the terminal's colours, cursor position and
    // visibility those of `screen` (for a hand-over).
    void settle(const Screen& screen, TextAttribute attribute, std::string& out);
    // The terminal's size, 0 where unknown. Only on a terminal of exactly 80
    // columns does erasing to the end of a line stay inside the 80x25 area,
    // and only on one of exactly 80x25 erasing the display; elsewhere the
    // renderer erases by characters. A scroll region is used only where the
    // number of rows is known (to set it back). A terminal of exactly 24
    // rows gets the 24-row view.
    void setTerminalSize(int columns, int rows) { columns_ = columns, terminalRows_ = rows; }
    // The rows of the terminal the screen is drawn on: 24 in the 24-row view,
    // else 25.
    int viewRows() const { return terminalRows_ == windowRows ? windowRows : screenRows; }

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
        // Where a write into column 80 leaves the cursor: on its row at a
        // column not relied on; anywhere (where the terminal may have
        // wrapped to the next row); or, where it is known to wrap at once
        // (`wrapsToNextRow`), at the start of the next row, a place only the
        // next write may rely on (`printOnly`), not a move or an erase.
        bool wrapMayMove = false, wrapsToNextRow = false, printOnly = false;
        // The rows drawn on: 25, or 24 in the 24-row view.
        int rows = screenRows;
    };

private:
    // render() of the screen as the terminal's rows show it.
    void renderRows(const Screen& target, std::string& out);
    // Draws what differs between `t` and `target`, row by row; false when
    // the bytes reach `budget` first (the drawing is then incomplete).
    bool draw(const Screen& target, Terminal& t, std::string& out, std::size_t budget = SIZE_MAX) const;
    void beginAfresh(std::string& out);
    // Whether writing the bottom-right cell could scroll the terminal.
    bool cornerMayScroll() const;
    void setCursorVisible(bool visible, std::string& out);
    // The terminal is exactly 80 columns wide; exactly the 80x25 area.
    bool wholeWidth() const { return columns_ == screenColumns; }
    bool wholeTerminal() const { return wholeWidth() && terminalRows_ == viewRows(); }
    // Offers `consider` the scrolls of rows 1..24 that may make the update
    // shorter.
    template <typename Consider>
    void considerScroll(const Screen& target, const Consider& consider) const;

    TerminalOps ops_;
    int columns_ = 0, terminalRows_ = 0;  // 0: unknown
    bool initialised_ = false;
    Terminal terminal_;
    bool cursorVisible_ = true;
    bool visibilityKnown_ = false;
};

}  // namespace console
