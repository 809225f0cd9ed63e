#include "console/codec/palette.h"
#include "console/terminal/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/codec/cp437.h"
#include "console/terminal/terminal_profile.h"
#include "tests/support/escape_tokens.h"

namespace console {
namespace {

// A terminal of any size from 80x25 up that runs what the renderer sends,
// with xterm's rules (pending wrap after the last column, erases in the
// current background, scroll regions), and records as faults what the
// renderer must never send: relative moves after a write into the last
// column, any repeat (REP), bold, erases to the end of a line or the display
// where they are not allowed, and any change outside the top-left 80x25
// cells.
class TestTerminal {
public:
    TestTerminal(int columns, int rows, bool erasesAllowed)
        : columns_(columns), rows_(rows), erasesAllowed_(erasesAllowed), cells_(columns * rows), bottom_(rows) {}

    void feed(const std::string& bytes) {
        for (const support::Token& t : support::tokenize(bytes)) {
            switch (t.kind) {
            case support::Token::Kind::text: print(t.character); break;
            case support::Token::Kind::control: control(static_cast<unsigned char>(t.character)); break;
            case support::Token::Kind::escape: escape(t); break;
            case support::Token::Kind::osc: fault("an operating system command from the renderer"); break;
            case support::Token::Kind::csi:
                if (!t.complete) fault("cut-off sequence");
                else if (t.intermediate || (t.privateMarker && t.bytes[2] != '?')) fault("unknown sequence " + t.bytes.substr(1));
                else csi(t.final, t.parameters, t.privateMarker);
                break;
            }
        }
        for (int r = 1; r <= rows_; ++r)
            for (int c = 1; c <= columns_; ++c)
                if ((r > screenRows || c > screenColumns) && !(at(r, c) == Cell{})) fault("changed a cell outside the area");
    }

    // Where the 80x25 area shows `target` as a viewer sees it, "".
    std::string differenceFrom(const Screen& target) const {
        for (int r = 1; r <= std::min(rows_, screenRows); ++r)
            for (int c = 1; c <= screenColumns; ++c) {
                const ScreenCell want = target.at(r, c);
                const Cell& got = at(r, c);
                const bool blank = isBlankGlyph(want.code);
                const bool same = got.bg == want.attribute.background() &&
                                  (blank ? got.code == U' '
                                         : got.code == cp437ToUnicode(want.code) && got.fg == want.attribute.foreground() &&
                                               got.blink == want.attribute.blink());
                if (!same) return "cell " + std::to_string(r) + "," + std::to_string(c);
            }
        if (visible_ != target.cursorVisible) return "cursor visibility";
        if (target.cursorVisible && (row_ != target.cursorRow || column_ != target.cursorColumn)) return "cursor position";
        return "";
    }

    std::vector<std::string> faults;
    // A terminal with automatic margins that wrap at once (am without
    // xenl).
    void wrapAtOnce() { lateWrap_ = false; }
    // A terminal without background-colour erase: erased and scrolled-in
    // cells take its own colours.
    void eraseInOwnColours() { bce_ = false; }

private:
    struct Cell {
        char32_t code = U' ';
        int fg = -1, bg = -1;  // -1: the terminal's own colours
        bool blink = false;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    Cell& at(int r, int c) { return cells_[(r - 1) * columns_ + c - 1]; }
    const Cell& at(int r, int c) const { return cells_[(r - 1) * columns_ + c - 1]; }
    void fault(const std::string& what) { faults.push_back(what); }
    Cell blank() const { return Cell{U' ', -1, bce_ ? bg_ : -1, false}; }

    void print(char32_t c) {
        if (wrapPending_) {
            column_ = 1, wrapPending_ = false;
            lineFeed();
        }
        at(row_, column_) = Cell{c, fg_, bg_, blink_};
        if (column_ < columns_) ++column_;
        else if (lateWrap_) wrapPending_ = true;
        else column_ = 1, lineFeed();  // wraps at once, scrolling at the bottom
    }

    void lineFeed() {
        if (row_ == bottom_) scrollUp(1);
        else if (row_ < rows_) ++row_;
    }

    void scrollUp(int n) {
        for (int r = top_; r <= bottom_; ++r)
            for (int c = 1; c <= columns_; ++c) at(r, c) = r + n <= bottom_ ? at(r + n, c) : blank();
    }

    void control(unsigned char b) {
        if (b == '\r') column_ = 1, wrapPending_ = false;
        else if (b == '\n') wrapPending_ = false, lineFeed();
        else if (b == '\b') relative(), column_ = std::max(1, column_ - 1);
        else fault("control code " + std::to_string(b));
    }

    // A move relative to a cursor that may stand past the last column.
    void relative() {
        if (wrapPending_) fault("relative move after the last column");
        wrapPending_ = false;
    }

    void escape(const support::Token& t) {
        if (t.final == 'M') {
            wrapPending_ = false;
            if (row_ == top_) fault("reverse index at the top");
            else --row_;
        } else if (t.bytes != "\x1b(B") {  // G0 as ASCII, in xterm's sgr0, is allowed
            fault("unknown escape");
        }
    }

    void csi(char final, const std::vector<int>& p, bool priv) {
        auto arg = [&](std::size_t k, int otherwise) { return k < p.size() && p[k] != 0 ? p[k] : otherwise; };
        if (priv) {
            for (int mode : p) {
                if (mode == 25) visible_ = final == 'h';
                else if (mode != 2026 && mode != 12) fault("private mode " + std::to_string(mode));  // 12: cursor blink
            }
            return;
        }
        const int n = arg(0, 1);
        switch (final) {
            case 'A': relative(), row_ = std::max(row_ >= top_ ? top_ : 1, row_ - n); break;
            case 'B': relative(), row_ = std::min(row_ <= bottom_ ? bottom_ : rows_, row_ + n); break;
            case 'C': relative(), column_ = std::min(columns_, column_ + n); break;
            case 'D': relative(), column_ = std::max(1, column_ - n); break;
            case 'G': wrapPending_ = false, column_ = std::min(columns_, n); break;
            case 'd': wrapPending_ = false, row_ = std::min(rows_, n); break;
            case 'H': wrapPending_ = false, row_ = std::min(rows_, arg(0, 1)), column_ = std::min(columns_, arg(1, 1)); break;
            case 'X':
                for (int c = column_; c < column_ + n && c <= columns_; ++c) at(row_, c) = blank();
                break;
            case 'b': fault("repeat"); break;
            case '@':
                for (int c = columns_; c > column_; --c) at(row_, c) = at(row_, c - n >= column_ ? c - n : column_);
                for (int c = column_; c < column_ + n && c <= columns_; ++c) at(row_, c) = blank();
                break;
            case 'K':
                if (!erasesAllowed_ || arg(0, 0) != 0) fault("erase in line");
                for (int c = column_; c <= columns_; ++c) at(row_, c) = blank();
                break;
            case 'J': {
                const int mode = p.empty() ? 0 : p[0];
                // The clear from home, in the terminal's own colours, is
                // allowed anywhere; the whole-display erase nowhere: several
                // terminals keep what it erases in their scrollback.
                if (!(mode == 0 && row_ == 1 && column_ == 1 && bg_ == -1) && !erasesAllowed_) fault("erase in display");
                if (mode == 1) fault("erase above");
                if (mode == 2) fault("erase of the whole display");
                for (int r = mode == 2 ? 1 : row_; r <= rows_; ++r)
                    for (int c = (mode == 2 || r > row_) ? 1 : column_; c <= columns_; ++c) at(r, c) = blank();
                break;
            }
            case 'S': scrollUp(n); break;
            case 'r':
                top_ = arg(0, 1), bottom_ = arg(1, rows_);
                row_ = 1, column_ = 1, wrapPending_ = false;
                break;
            case 'm': sgr(p); break;
            default: fault(std::string("unknown sequence CSI ") + final);
        }
    }

    void sgr(std::vector<int> p) {
        if (p.empty()) p.push_back(0);
        for (std::size_t k = 0; k < p.size(); ++k) {
            const int v = p[k];
            if (v == 0) fg_ = bg_ = -1, blink_ = false;
            else if (v == 5) blink_ = true;
            else if (v == 25) blink_ = false;
            else if (v >= 30 && v <= 37) fg_ = pcColour(v - 30);
            else if (v >= 90 && v <= 97) fg_ = pcColour(v - 90) + 8;
            else if (v >= 40 && v <= 47) bg_ = pcColour(v - 40);
            else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
                const Rgb want{static_cast<unsigned char>(p[k + 2]), static_cast<unsigned char>(p[k + 3]),
                               static_cast<unsigned char>(p[k + 4])};
                int colour = -2;
                for (int c = 0; c < 16; ++c)
                    if (vgaColour(c) == want) colour = c;
                (v == 38 ? fg_ : bg_) = colour;
                k += 4;
            } else {
                fault("SGR " + std::to_string(v));  // bold (1) among them
            }
        }
    }

    int columns_, rows_;
    bool erasesAllowed_;
    std::vector<Cell> cells_;
    int bottom_;  // the scroll region: top_..bottom_
    int row_ = 1, column_ = 1, top_ = 1;
    bool wrapPending_ = false, visible_ = true, lateWrap_ = true, bce_ = true;
    int fg_ = -1, bg_ = -1;
    bool blink_ = false;
};

constexpr int windowCells = windowRows * screenColumns;

TerminalProfile profileOf(const char* term, const char* colourTerm = "") {
    ProfileEnvironment e;
    e.term = term, e.colourTerm = colourTerm;
    return makeProfile(e);
}
const TerminalProfile& xterm() {
    static const TerminalProfile p = profileOf("xterm-256color");
    return p;
}

Screen blankScreen(int background = 0) {
    Screen s;
    s.cells.fill(ScreenCell{32, TextAttribute::make(7, background)});
    return s;
}

void put(Screen& s, int row, int column, const std::string& text, TextAttribute a) {
    for (std::size_t k = 0; k < text.size(); ++k)
        s.at(row, column + static_cast<int>(k)) = ScreenCell{static_cast<std::uint8_t>(text[k]), a};
}

// Renders `target` and runs the output on `terminal`; the bytes sent.
std::string show(TerminalRenderer& r, TestTerminal& terminal, const Screen& target) {
    std::string out;
    r.render(target, out);
    terminal.feed(out);
    EXPECT_EQ(terminal.differenceFrom(target), "");
    EXPECT_TRUE(terminal.faults.empty()) << terminal.faults.front();
    return out;
}

TEST(Renderer, FirstRenderClearsAndDrawsAndHidesTheCursor) {
    TerminalRenderer r(xterm());
    Screen s = blankScreen();
    s.at(1, 1) = ScreenCell{0xC9, TextAttribute::make(14, 3)};
    std::string out;
    r.render(s, out);
    EXPECT_EQ(out.find("\x1b(B\x1b[m\x1b[H\x1b[J"), 0u);  // cleared from home in the terminal's own colours
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
    EXPECT_NE(out.find("\xe2\x95\x94"), std::string::npos);  // ╔ in UTF-8
    EXPECT_NE(out.find("93"), std::string::npos);            // yellow as bright yellow, not bold
    EXPECT_EQ(out.find("\x1b[1m"), std::string::npos);
    EXPECT_NE(out.find("46"), std::string::npos);            // cyan background
}

TEST(Renderer, UnchangedScreenSendsNothingAndOneCellSendsLittle) {
    TerminalRenderer r(xterm());
    Screen s = blankScreen();
    std::string out;
    r.render(s, out);
    out.clear();
    r.render(s, out);
    EXPECT_EQ(out, "");
    s.at(14, 50) = ScreenCell{'5', TextAttribute{7}};
    r.render(s, out);
    EXPECT_EQ(out, "\x1b[14;50H5");
    out.clear();
    s.at(14, 51) = ScreenCell{'6', TextAttribute{7}};
    r.render(s, out);
    EXPECT_EQ(out, "6");  // the cursor is already there and the colour is set
}

TEST(Renderer, TypingAtAVisibleCursorCostsTheCharacter) {
    TerminalRenderer r(xterm());
    TestTerminal term(80, 25, false);
    const TextAttribute prompt = TextAttribute::make(4, 0, true);
    Screen s = blankScreen(3);
    put(s, 14, 32, " ENTER CHOICE ==> ", prompt);
    s.cursorVisible = true, s.cursorRow = 14, s.cursorColumn = 50;
    show(r, term, s);
    s.at(14, 50) = ScreenCell{'1', prompt}, s.cursorColumn = 51;
    show(r, term, s);
    s.at(14, 51) = ScreenCell{'2', prompt}, s.cursorColumn = 52;
    EXPECT_EQ(show(r, term, s), "2");
    s.at(14, 51) = ScreenCell{32, prompt}, s.cursorColumn = 51;  // erased again
    EXPECT_LE(show(r, term, s).size(), 3u);
}

TEST(Renderer, BlanksDifferOnlyByBackground) {
    TerminalRenderer r(xterm());
    Screen s = blankScreen();
    std::string out;
    r.render(s, out);
    out.clear();
    s.at(3, 3) = ScreenCell{255, TextAttribute::make(12, 0, true)};  // still a black blank
    r.render(s, out);
    EXPECT_EQ(out, "");
}

TEST(Renderer, BlinkIsSgr5AndTrueColourUsesThePalette) {
    TerminalRenderer r(profileOf("xterm-256color", "truecolor"));
    TestTerminal term(80, 25, false);
    Screen s = blankScreen();
    s.at(2, 2) = ScreenCell{'X', TextAttribute::make(6, 0, true)};
    const std::string out = show(r, term, s);
    EXPECT_NE(out.find("38;2;170;85;0"), std::string::npos);  // brown
    EXPECT_NE(out.find(";5m"), std::string::npos);
}

TEST(Renderer, ColourChangesCarryOnlyWhatChanges) {
    struct Case {
        TextAttribute from, to;
        const char* sgr;
    } cases[] = {
        {TextAttribute::make(7, 0), TextAttribute::make(7, 1), "\x1b[44m"},
        {TextAttribute::make(7, 0), TextAttribute::make(14, 0), "\x1b[93m"},
        {TextAttribute::make(7, 0), TextAttribute::make(4, 0, true), "\x1b[31;5m"},
        {TextAttribute::make(4, 0, true), TextAttribute::make(4, 0), "\x1b[0;31;40m"},  // blink ends by a reset
        {TextAttribute::make(12, 1, true), TextAttribute::make(2, 4), "\x1b[0;32;41m"},  // reset is shorter
    };
    for (const Case& c : cases) {
        TerminalRenderer r(xterm());
        Screen s = blankScreen();
        s.at(5, 10) = ScreenCell{'a', c.from};
        std::string out;
        r.render(s, out);
        s.at(5, 11) = ScreenCell{'b', c.to};
        out.clear();
        r.render(s, out);
        EXPECT_EQ(out, "\x1b[5;11H" + std::string(c.sgr) + "b");
    }
}

TEST(Renderer, VisibleCursorIsPlacedLast) {
    TerminalRenderer r(xterm());
    Screen s = blankScreen();
    std::string out;
    r.render(s, out);
    out.clear();
    s.cursorVisible = true;
    s.cursorRow = 14, s.cursorColumn = 50;
    r.render(s, out);
    EXPECT_EQ(out, "\x1b[14;50H\x1b[?12l\x1b[?25h");  // xterm-256color's cnorm
}

TEST(Renderer, GlyphTableCoversEveryCode) {
    TerminalRenderer r(xterm());
    Screen s = blankScreen();
    for (int code = 0; code < 256; ++code) s.cells[code] = ScreenCell{static_cast<std::uint8_t>(code), TextAttribute{7}};
    std::string out;
    r.render(s, out);
    EXPECT_NE(out.find("\xe2\x98\xba"), std::string::npos);  // 1: ☺
    EXPECT_NE(out.find("\xe2\x8c\x82"), std::string::npos);  // 127: ⌂
    EXPECT_NE(out.find("\xe2\x96\xa0"), std::string::npos);  // 254: ■
    EXPECT_EQ(out.find('\0'), std::string::npos);
}

// Runs of one glyph are written out (no REP on any terminal); long blank
// runs in a new background erased by characters.
TEST(Renderer, RunsAreWrittenOutOrErased) {
    struct Case {
        int column, length;
        std::uint8_t code;
        int background;
        std::string expect;  // expected in the output
    } cases[] = {
        {10, 20, '-', 0, std::string(20, '-')},
        {61, 20, '-', 0, std::string(20, '-')},  // to column 80
        {10, 20, 0xCD, 0, "\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90"},  // ═
        {10, 30, 32, 4, "\x1b[30X"},  // blanks in a new background
    };
    for (const Case& c : cases) {
        TerminalRenderer r(xterm());
        TestTerminal term(80, 25, false);
        Screen s = blankScreen();
        show(r, term, s);
        for (int k = 0; k < c.length; ++k) s.at(7, c.column + k) = ScreenCell{c.code, TextAttribute::make(7, c.background)};
        s.at(7, 5) = ScreenCell{'x', TextAttribute::make(7, 0)};  // something after the move
        const std::string out = show(r, term, s);
        EXPECT_NE(out.find(c.expect), std::string::npos) << c.column << " " << c.length;
    }
}

// Without background-colour erase blanks are written as spaces, but never
// over blanks the terminal shows right already where a jump is shorter: the
// frame of a screen cleared to black costs its cells and the moves between
// them, not its whole rows.
TEST(Renderer, BlanksRightAlreadyAreJumpedOverWithoutErases) {
    TerminalProfile noBce = xterm();
    noBce.bce = false;
    TerminalRenderer r(noBce);
    TestTerminal term(80, 25, false);
    term.eraseInOwnColours();
    Screen s = blankScreen();
    for (int row = 3; row <= 22; ++row) s.at(row, 2) = s.at(row, 79) = ScreenCell{0xBA, TextAttribute::make(14, 0)};
    put(s, 10, 20, "a few words here", TextAttribute::make(2, 0));
    show(r, term, s);
    const std::string out = show(r, term, blankScreen());
    const std::size_t spaces = static_cast<std::size_t>(std::count(out.begin(), out.end(), ' '));
    // Each row: its two cells (and on row 10 the letters), a cell written
    // again at most on the way, and two moves.
    EXPECT_LE(spaces, 20u * 3 + 16) << out;
    EXPECT_LT(out.size(), 20u * 12 + 16) << out;
}

// The 24-row view leaves out a blank row 1 or 25 (25 where both are), else
// the one farther from the cursor; a visible cursor's row stays.
TEST(Renderer, TwentyFourRowViewLeavesOutTheRightRow) {
    struct Case {
        bool textOnRow1, textOnRow25;
        int cursorRow;
        bool cursorVisible;
        int leftOut;
    } cases[] = {
        {false, false, 14, true, 25},
        {true, false, 14, false, 25},
        {false, true, 14, false, 1},
        {true, true, 13, false, 25},  // as far from the cursor: the last
        {true, true, 14, false, 1},
        {true, true, 12, true, 25},
        {true, true, 15, true, 1},
        {false, false, 25, true, 1},  // a prompt on row 25 stays in view
        {false, false, 1, true, 25},
        {true, true, 25, false, 1},
    };
    for (const Case& c : cases) {
        Screen s = blankScreen(1);
        put(s, 10, 10, "frame", TextAttribute::make(14, 1));
        if (c.textOnRow1) put(s, 1, 30, "title", TextAttribute::make(15, 1));
        if (c.textOnRow25) put(s, 25, 30, "Hit any key", TextAttribute::make(11, 1));
        s.cursorRow = c.cursorRow, s.cursorColumn = 5, s.cursorVisible = c.cursorVisible;
        EXPECT_EQ(rowLeftOut(s), c.leftOut) << c.textOnRow1 << c.textOnRow25 << c.cursorRow << c.cursorVisible;
        const Screen view = viewOf24Rows(s);
        EXPECT_EQ(view.at(10 - (c.leftOut == 1), 10).code, 'f');
        EXPECT_EQ(view.cursorRow, c.cursorRow - (c.leftOut == 1 && c.cursorRow > 1));
    }
    // A row of blanks in another colour is no blank row.
    Screen s = blankScreen(1);
    for (int c = 1; c <= screenColumns; ++c) s.at(25, c) = ScreenCell{32, TextAttribute::make(7, c < 40 ? 4 : 1)};
    s.cursorRow = 2;
    EXPECT_EQ(rowLeftOut(s), 1);
}

// On a terminal of 80x24 every screen shows as its 24-row view, the view
// following each screen, nothing drawn on a 25th row and the bottom-right
// cell never scrolling a terminal that wraps at once.
TEST(Renderer, TwentyFourRowViewOnEveryTerminal) {
    std::mt19937 random(24);
    for (const bool wrapAtOnce : {false, true}) {
        TerminalProfile profile = xterm();
        if (wrapAtOnce) profile.xenl = false;
        TerminalRenderer r(profile);
        r.setTerminalSize(80, 24);
        EXPECT_EQ(r.viewRows(), 24);
        TestTerminal term(80, 24, true);
        if (wrapAtOnce) term.wrapAtOnce();
        for (int step = 0; step < 40; ++step) {
            Screen s = blankScreen(static_cast<int>(random() % 8));
            for (int k = 0; k < 300; ++k)
                s.at(static_cast<int>(random() % 25) + 1, static_cast<int>(random() % 80) + 1) =
                    ScreenCell{static_cast<std::uint8_t>('A' + random() % 26), TextAttribute{static_cast<std::uint8_t>(random() % 128)}};
            if (step % 3 == 0)
                for (int c = 1; c <= screenColumns; ++c) s.at(step % 2 ? 1 : 25, c) = ScreenCell{32, TextAttribute::make(7, 2)};
            s.cursorVisible = step % 2 == 0;
            s.cursorRow = static_cast<int>(random() % 25) + 1, s.cursorColumn = static_cast<int>(random() % 80) + 1;
            std::string out;
            r.render(s, out);
            term.feed(out);
            ASSERT_EQ(term.differenceFrom(viewOf24Rows(s)), "") << step;
            ASSERT_TRUE(term.faults.empty()) << term.faults.front();
        }
    }
}

// The console scrolls rows 1..24 on a new line at the bottom: the renderer
// scrolls them too instead of drawing them again, and leaves row 25.
// Without the scroll capability (the Linux console has no SU) the region
// is scrolled by line feeds at its bottom.
TEST(Renderer, ScrolledWindowIsScrolled) {
    TerminalProfile withoutScrollUp = xterm();
    withoutScrollUp.indn.clear();
    for (const bool scrollUp : {true, false})
        for (const bool wholeTerminal : {false, true}) {
            TerminalRenderer r(scrollUp ? xterm() : withoutScrollUp);
            const int rows = wholeTerminal ? 25 : 30;
            r.setTerminalSize(wholeTerminal ? 80 : 100, rows);
            TestTerminal term(wholeTerminal ? 80 : 100, rows, wholeTerminal);
            Screen s = blankScreen(1);
            for (int row = 1; row <= 25; ++row) put(s, row, 3, "line " + std::to_string(row) + " of the page", TextAttribute::make(14, 1));
            const std::size_t first = show(r, term, s).size();
            Screen up = s;
            for (int i = 0; i < 22 * screenColumns; ++i) up.cells[i] = s.cells[i + 2 * screenColumns];
            for (int i = 22 * screenColumns; i < 24 * screenColumns; ++i) up.cells[i] = ScreenCell{32, TextAttribute::make(7, 1)};
            put(up, 23, 3, "a new line", TextAttribute::make(10, 1));
            const std::string out = show(r, term, up);
            const std::string scroll =
                "\x1b[1;24r" + std::string(scrollUp ? "\x1b[2S" : "\x1b[24;1H\n\n") + "\x1b[1;" + std::to_string(rows) + "r";
            EXPECT_NE(out.find(scroll), std::string::npos) << wholeTerminal << scrollUp;
            EXPECT_LT(out.size(), first / 5) << wholeTerminal << scrollUp;
        }
}

// On a terminal of exactly 80x25 the renderer may erase lines and the
// display; a screen turning blank costs a few bytes.
TEST(Renderer, WholeTerminalIsClearedByErasingTheDisplay) {
    TerminalRenderer r(xterm());
    r.setTerminalSize(80, 25);
    TestTerminal term(80, 25, true);
    Screen s = blankScreen(1);
    for (int row = 2; row <= 24; ++row) put(s, row, 2, std::string(78, 'x'), TextAttribute::make(14, 1));
    show(r, term, s);
    EXPECT_LE(show(r, term, blankScreen(0)).size(), 12u);
}

// Synchronized output only where the entry declares it (xterm-256color's
// does not).
TEST(Renderer, LargeUpdatesAreSynchronisedSmallOnesNot) {
    {
        TerminalRenderer r(xterm());
        TestTerminal term(80, 25, false);
        Screen s = blankScreen();
        for (int row = 1; row <= 25; ++row) put(s, row, 1, std::string(80, 'x'), TextAttribute{7});
        EXPECT_EQ(show(r, term, s).find("2026"), std::string::npos);
    }
    TerminalProfile synchronising = xterm();
    synchronising.sync = "\x1b[?2026%?%p1%{1}%-%tl%eh%;";
    TerminalRenderer r(synchronising);
    TestTerminal term(80, 25, false);
    Screen s = blankScreen();
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            s.at(row, column) = ScreenCell{static_cast<std::uint8_t>('A' + (row + column) % 26), TextAttribute{7}};
    const std::string big = show(r, term, s);
    EXPECT_EQ(big.rfind("\x1b[?2026h", 0), 0u);
    EXPECT_EQ(big.substr(big.size() - 8), "\x1b[?2026l");
    s.at(3, 3) = ScreenCell{'!', TextAttribute{7}};
    EXPECT_EQ(show(r, term, s).find("2026"), std::string::npos);
}

// Random screens and edits of the kinds the programs make: frames, text,
// coloured bars, runs, scrolls, clears, a cursor shown or hidden. After each
// render the terminal shows the screen, on an 80x25 terminal and on a larger
// one, with and without background-colour erase, and nothing the renderer
// must not send was sent.
TEST(Renderer, RandomScreensShowExactlyOnEveryTerminal) {
    std::mt19937 random(2024);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto attribute = [&] { return TextAttribute::make(pick(16), pick(8), pick(6) == 0); };
    const std::uint8_t glyphs[] = {'a', 'Z', '5', ' ', '-', '*', 0xCD, 0xBA, 0xC9, 0xFF, 0, 0x10, 0xB0, 0x81};
    struct Setup {
        int columns, rows;
        bool sizeKnown;
    } setups[] = {{80, 25, false}, {100, 30, false}, {80, 25, true}, {81, 26, true}};
    for (const Setup& setup : setups) {
        for (const char* colourTerm : {"", "truecolor", "no bce"}) {
            const bool bce = std::string(colourTerm) != "no bce";
            TerminalProfile profile = profileOf("xterm-256color", bce ? colourTerm : "");
            profile.bce = bce;
            TerminalRenderer r(profile);
            if (setup.sizeKnown) r.setTerminalSize(setup.columns, setup.rows);
            const bool erases = setup.sizeKnown && setup.columns == 80 && setup.rows == 25;
            TestTerminal term(setup.columns, setup.rows, erases);
            if (!bce) term.eraseInOwnColours();
            Screen s = blankScreen(pick(8));
            for (int step = 0; step < 150; ++step) {
                switch (pick(7)) {
                    case 0:  // a clear in some colours
                        s = blankScreen(pick(8));
                        break;
                    case 1: {  // the window scrolled
                        const int k = 1 + pick(3);
                        for (int i = 0; i < windowCells; ++i)
                            s.cells[i] = i + k * screenColumns < windowCells ? s.cells[i + k * screenColumns]
                                                                               : ScreenCell{32, attribute()};
                        break;
                    }
                    case 2: {  // a bar or a run of one glyph
                        const int row = 1 + pick(25), column = 1 + pick(80), n = 1 + pick(81 - column);
                        const ScreenCell cell{glyphs[pick(sizeof glyphs)], attribute()};
                        for (int k = 0; k < n; ++k) s.at(row, column + k) = cell;
                        break;
                    }
                    default: {  // a few cells of text
                        const int row = 1 + pick(25), column = 1 + pick(80), n = 1 + pick(12);
                        const TextAttribute a = attribute();
                        for (int k = 0; k < n && column + k <= 80; ++k) s.at(row, column + k) = ScreenCell{glyphs[pick(sizeof glyphs)], a};
                        break;
                    }
                }
                s.cursorVisible = pick(2) == 0;
                s.cursorRow = 1 + pick(25), s.cursorColumn = 1 + pick(80);
                std::string out;
                r.render(s, out);
                term.feed(out);
                ASSERT_EQ(term.differenceFrom(s), "") << setup.columns << "x" << setup.rows << " step " << step;
                ASSERT_TRUE(term.faults.empty()) << term.faults.front() << ", " << setup.columns << "x" << setup.rows
                                                 << " step " << step;
            }
        }
    }
}

// Where a write into the last column wraps at once (am without xenl), the
// renderer never relies on the cursor after one, and the bottom-right cell
// goes in by an insert so the screen never scrolls.
TEST(Renderer, ImmediateWrapNeverScrollsOrMisplaces) {
    TerminalProfile profile = xterm();
    profile.xenl = false;
    for (const bool sizeKnown : {true, false}) {
        TerminalRenderer r(profile);
        if (sizeKnown) r.setTerminalSize(80, 25);
        TestTerminal term(80, 25, sizeKnown);
        term.wrapAtOnce();
        std::mt19937 random(11);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        Screen s = blankScreen(1);
        for (int step = 0; step < 60; ++step) {
            // Rows ending in column 80, the bottom-right cell among them.
            const int row = step % 3 == 0 ? 25 : 1 + pick(25), from = 60 + pick(21);
            const TextAttribute a = TextAttribute::make(pick(16), pick(8));
            for (int c = from; c <= 80; ++c) s.at(row, c) = ScreenCell{static_cast<std::uint8_t>(pick(3) ? 'a' + pick(26) : 32), a};
            s.at(1 + pick(25), 1 + pick(80)) = ScreenCell{'#', a};
            s.cursorVisible = pick(2) == 0, s.cursorRow = 1 + pick(25), s.cursorColumn = 1 + pick(80);
            std::string out;
            r.render(s, out);
            term.feed(out);
            ASSERT_EQ(term.differenceFrom(s), "") << "step " << step << (sizeKnown ? "" : ", size unknown");
            ASSERT_TRUE(term.faults.empty()) << term.faults.front();
        }
    }
}

}  // namespace
}  // namespace console
