#include "console/terminal/renderer.h"

#include <algorithm>
#include <string>

#include "console/terminal/cp437.h"
#include "console/terminal/palette.h"

namespace console {

namespace {

using Terminal = TerminalRenderer::Terminal;
using Colours = Terminal::Colours;


constexpr const char* synchronisedBegin = "\x1b[?2026h";
constexpr const char* synchronisedEnd = "\x1b[?2026l";
// Updates larger than this are wrapped in synchronised output.
constexpr std::size_t synchroniseAbove = 256;
constexpr int windowCells = windowRows * screenColumns;
// With fewer cells of rows 1..24 to draw a scroll cannot pay.
constexpr int scrollAbove = 32;
// Updates larger than this are tried again after erasing the display.
constexpr std::size_t eraseDisplayAbove = 64;

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// CSI n <final>, the count left out when it is 1.
std::string csiCount(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s += final;
    return s;
}
int csiCountSize(int n) { return 3 + (n == 1 ? 0 : digits(n)); }

std::string cup(int row, int column) {
    std::string s = "\x1b[";
    if (row != 1 || column != 1) {
        s += std::to_string(row);
        if (column != 1) s += ';' + std::to_string(column);
    }
    s += 'H';
    return s;
}

// UTF-8 bytes of each code's glyph; a blank is written as one space.
const std::array<std::string, 256>& glyphs() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int code = 0; code < 256; ++code) {
            const auto c = static_cast<std::uint8_t>(code);
            if (isBlankGlyph(c)) t[c] = " ";
            else appendGlyphUtf8(t[c], c);
        }
        return t;
    }();
    return table;
}
const std::string& glyph(ScreenCell cell) { return glyphs()[cell.code]; }

int index(int row, int column) { return (row - 1) * screenColumns + column - 1; }

bool needsDrawing(const Terminal& t, const Screen& target, int i) {
    return !(t.known[i] && looksSame(t.cells[i], target.cells[i]));
}

// Whether the terminal's current colours show this cell as it is.
bool coloursShow(const Terminal& t, ScreenCell cell) {
    if (t.colours != Colours::known) return false;
    return isBlankGlyph(cell.code) ? cell.attribute.background() == t.attribute.background()
                                   : cell.attribute == t.attribute;
}

// The SGR parameter of each colour: [mode][foreground 0..15, background 16..23].
const std::string& colourCode(ColourMode mode, int colour, bool foreground) {
    static const auto table = [] {
        std::array<std::array<std::string, 24>, 2> t;
        for (int m = 0; m < 2; ++m)
            for (int k = 0; k < 24; ++k) {
                const bool fg = k < 16;
                const int colour = fg ? k : k - 16;
                if (m == 1) {
                    const Rgb c = vgaColour(colour);
                    t[m][k] = std::string(fg ? "38;2;" : "48;2;") + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' +
                              std::to_string(c.b);
                } else {
                    t[m][k] = std::to_string(fg ? (colour < 8 ? 30 : 90) + ansiColour(colour) : 40 + ansiColour(colour));
                }
            }
        return t;
    }();
    return table[mode == ColourMode::trueColour ? 1 : 0][foreground ? colour : 16 + colour];
}

// The shortest SGR sequence that takes the terminal's colours to `want`; of a
// blank only the background counts, the rest is left as it is where known.
// Bright foregrounds are 90-97, never bold; blink is 5.
std::string colourChange(ColourMode mode, const Terminal& t, TextAttribute want, bool blankOnly, TextAttribute& result) {
    const TextAttribute now = t.attribute;
    const bool known = t.colours == Colours::known;
    const bool fgChange = !blankOnly && want.foreground() != now.foreground();
    const bool bgChange = want.background() != now.background();
    const bool blinkChange = !blankOnly && want.blink() != now.blink();
    if (known && !fgChange && !bgChange && !blinkChange) {
        result = now;
        return "";
    }
    const std::string& fg = colourCode(mode, want.foreground(), true);
    const std::string& bg = colourCode(mode, want.background(), false);
    std::string fresh = (t.colours == Colours::reset ? "" : "0;") + fg + ';' + bg + (want.blink() ? ";5" : "");
    if (!known) {
        result = want;
        return "\x1b[" + fresh + 'm';
    }
    std::string codes;
    auto add = [&](const std::string& c) {
        if (!codes.empty()) codes += ';';
        codes += c;
    };
    if (fgChange) add(fg);
    if (bgChange) add(bg);
    if (blinkChange) add(want.blink() ? "5" : "25");
    if (fresh.size() < codes.size()) {
        result = want;
        return "\x1b[" + fresh + 'm';
    }
    result = TextAttribute::make(fgChange ? want.foreground() : now.foreground(), want.background(),
                                 blinkChange ? want.blink() : now.blink());
    return "\x1b[" + codes + 'm';
}

void setColours(ColourMode mode, Terminal& t, TextAttribute want, bool blankOnly, std::string& out) {
    TextAttribute result;
    out += colourChange(mode, t, want, blankOnly, result);
    t.attribute = result;
    t.colours = Colours::known;
}

// One axis at a time; `fromColumn` 0 is unknown.
std::string horizontalMove(int fromColumn, int column) {
    if (fromColumn == column) return "";
    std::string best = csiCount(column, 'G');
    auto consider = [&](std::string s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    consider(column == 1 ? "\r" : "\r" + csiCount(column - 1, 'C'));
    if (fromColumn > 0) {
        if (column > fromColumn) consider(csiCount(column - fromColumn, 'C'));
        else consider(csiCount(fromColumn - column, 'D')), consider(std::string(fromColumn - column, '\b'));
    }
    return best;
}

// Line feeds only move down here (output processing is off and the target
// row is inside the screen); reverse index moves up, never from row 1.
std::string verticalMove(int fromRow, int row) {
    if (fromRow == row) return "";
    std::string best = csiCount(row, 'd');
    auto consider = [&](std::string s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    if (row > fromRow) {
        consider(csiCount(row - fromRow, 'B'));
        consider(std::string(row - fromRow, '\n'));
    } else {
        consider(csiCount(fromRow - row, 'A'));
        if (fromRow - row <= 2) consider(std::string(fromRow - row == 1 ? "\x1bM" : "\x1bM\x1bM"));
    }
    return best;
}

// The unchanged cells from..column-1 of `row` written again, when the
// current colours show them all; "" when they cannot be, or cost `limit` or
// more.
std::string rewrite(const Terminal& t, int row, int from, int column, const Screen& target, std::size_t limit) {
    std::string s;
    for (int c = from; c < column; ++c) {
        const int i = index(row, c);
        const ScreenCell cell = target.cells[i];
        if (needsDrawing(t, target, i) || !coloursShow(t, cell)) return "";
        s += glyph(cell);
        if (s.size() >= limit) return "";
    }
    return s;
}

// The cheapest way to put the cursor at row/column from fromRow/fromColumn:
// an absolute move, moves along each axis, or, on the row, writing again the
// unchanged cells in between (from the cursor, or from column 1 after a
// carriage return) when the current colours show them.
std::string cursorMove(const Terminal& t, int fromRow, int fromColumn, int row, int column, const Screen& target) {
    if (fromRow == row && fromColumn == column) return "";
    std::string best = cup(row, column);
    const std::string vertical = verticalMove(fromRow, row);
    if (vertical.size() >= best.size()) return best;
    std::string split = vertical + horizontalMove(fromColumn, column);
    if (split.size() < best.size()) best = std::move(split);
    auto consider = [&](const std::string& prefix, int from) {
        if (prefix.size() >= best.size()) return;
        const std::string cells = rewrite(t, row, from, column, target, best.size() - prefix.size());
        if (!cells.empty()) best = prefix + cells;
    };
    if (fromColumn > 0 && fromColumn < column) consider(vertical, fromColumn);
    if (column > 1 && fromColumn != 1) consider(vertical + '\r', 1);
    return best;
}

std::string cursorMove(const Terminal& t, int row, int column, const Screen& target) {
    if (!t.cursorKnown) return cup(row, column);
    return cursorMove(t, t.row, t.column, row, column, target);
}

void moveCursor(Terminal& t, int row, int column, const Screen& target, std::string& out) {
    out += cursorMove(t, row, column, target);
    t.cursorKnown = true, t.row = row, t.column = column;
}

// Bookkeeping after cells first..last of `row` were written (the cursor
// follows them) or erased (it stays).
void wrote(Terminal& t, const Screen& target, int row, int first, int last) {
    for (int c = first; c <= last; ++c) {
        const int i = index(row, c);
        const ScreenCell cell = target.cells[i];
        t.cells[i] = isBlankGlyph(cell.code) ? ScreenCell{32, t.attribute} : cell;
        t.known[i] = true;
    }
    t.column = last == screenColumns ? 0 : last + 1;  // after column 80 terminals differ
}

// A repeat that ends in column 79 is misplaced by some terminals (libvterm
// leaves the cursor on the next row): such a run goes on to column 80 where
// that cell is the same, else stops one cell short.
int repeatEnd(int last, bool cell80Same) {
    if (last == screenColumns - 1) return cell80Same ? screenColumns : last - 1;
    return last;
}

int nextNeeded(const Terminal& t, const Screen& target, int row, int from) {
    for (int c = from; c <= screenColumns; ++c)
        if (needsDrawing(t, target, index(row, c))) return c;
    return 0;
}

// The next cell from index i on, in reading order, that needs drawing and
// shows a glyph; -1 for none.
int nextGlyph(const Terminal& t, const Screen& target, int i) {
    for (; i < screenRows * screenColumns; ++i)
        if (!isBlankGlyph(target.cells[i].code) && needsDrawing(t, target, i)) return i;
    return -1;
}

// Draws the blanks from `column`, the first cell of the row that needs
// drawing, cursor move included: the run of blanks in this background up to
// the last that needs drawing, begun there or at the cursor when the cells
// in between are such blanks already; written, one blank repeated, or
// erased, whichever with the move to the next cell to draw costs least.
// Returns the column after the run.
int drawBlanks(ColourMode mode, bool lineErase, Terminal& t, const Screen& target, int row, int column, std::string& out) {
    const int bg = target.at(row, column).attribute.background();
    auto blankIn = [&](int c, int background) {
        const ScreenCell cell = target.at(row, c);
        return isBlankGlyph(cell.code) && cell.attribute.background() == background;
    };
    int last = column, end = column;
    for (; end <= screenColumns && blankIn(end, bg); ++end)
        if (needsDrawing(t, target, index(row, end))) last = end;
    const int next = nextNeeded(t, target, row, last + 1);

    // The move from `from` (0: unknown) to the next cell to draw; none when
    // that is a blank whose run can begin at the cursor.
    auto after = [&](int from) -> std::size_t {
        if (next == 0) return 0;
        if (from > 0 && from <= next && isBlankGlyph(target.at(row, next).code)) {
            const int nextBackground = target.at(row, next).attribute.background();
            bool leads = true;
            for (int c = from; c < next && leads; ++c) leads = blankIn(c, nextBackground);
            if (leads) return 0;
        }
        return cursorMove(t, row, from, row, next, target).size();
    };
    auto columnAfter = [](int c) { return c == screenColumns ? 0 : c + 1; };

    enum class How { spaces, repeat, erase, eraseLine };
    struct Plan {
        std::size_t cost;
        int start, last;
        How how;
    } best{SIZE_MAX, column, last, How::spaces};
    auto consider = [&](std::size_t cost, int start, int to, How how) {
        if (cost < best.cost) best = Plan{cost, start, to, how};
    };
    // Where the run may begin: at its first cell that needs drawing, or
    // earlier where the move there is cheaper (the cursor's column, column 1)
    // and the cells in between are such blanks already.
    auto leadsIn = [&](int start) {
        if (start <= 0 || start >= column) return false;
        for (int c = start; c < column; ++c)
            if (!blankIn(c, bg)) return false;
        return true;
    };
    const int starts[3] = {column, t.cursorKnown && leadsIn(t.column) ? t.column : 0, leadsIn(1) ? 1 : 0};
    for (const int start : starts) {
        if (start == 0) continue;
        const std::size_t reach = cursorMove(t, row, start, target).size();
        // Written up to the last that needs it, or on to the next cell to
        // draw when the run reaches it.
        for (const int to : {last, next > 0 && end >= next ? next - 1 : 0}) {
            if (to < last) continue;
            const int n = to - start + 1;
            consider(reach + static_cast<std::size_t>(n) + after(columnAfter(to)), start, to, How::spaces);
            const int repeatTo = repeatEnd(to, end > screenColumns);
            if (repeatTo > start) {
                // A run cut short of column 79 leaves one blank to write.
                const std::size_t rest = repeatTo < to ? 1 : 0;
                consider(reach + 1 + static_cast<std::size_t>(csiCountSize(repeatTo - start)) + rest +
                             after(columnAfter(to)),
                         start, repeatTo, How::repeat);
            }
        }
        consider(reach + static_cast<std::size_t>(csiCountSize(last - start + 1)) + after(start), start, last, How::erase);
        if (lineErase && end > screenColumns) consider(reach + 3 + after(start), start, screenColumns, How::eraseLine);
    }

    moveCursor(t, row, best.start, target, out);
    // When the colours change anyway, the next glyph's foreground and blink
    // come with the background.
    TextAttribute colours = target.at(row, column).attribute;
    bool blankOnly = true;
    if (t.colours != Colours::known || t.attribute.background() != bg) {
        if (const int g = nextGlyph(t, target, index(row, best.last) + 1); g >= 0) {
            const TextAttribute a = target.cells[g].attribute;
            colours = TextAttribute::make(a.foreground(), bg, a.blink()), blankOnly = false;
        }
    }
    setColours(mode, t, colours, blankOnly, out);
    const int n = best.last - best.start + 1;
    switch (best.how) {
        case How::erase:
        case How::eraseLine: {
            out += best.how == How::erase ? csiCount(n, 'X') : "\x1b[K";
            const int keep = t.column;
            wrote(t, target, row, best.start, best.last);
            t.column = keep;
            break;
        }
        case How::repeat:
            out += ' ';
            out += csiCount(n - 1, 'b');
            wrote(t, target, row, best.start, best.last);
            break;
        case How::spaces:
            out.append(static_cast<std::size_t>(n), ' ');
            wrote(t, target, row, best.start, best.last);
            break;
    }
    return best.last + 1;
}

// Draws the glyph at `column`, and the run of the same glyph in the same
// colours after it by a repeat where that is shorter. Only ASCII glyphs are
// repeated: tmux repeats nothing after a character outside ASCII. Returns
// the column after what it drew.
int drawGlyphs(ColourMode mode, Terminal& t, const Screen& target, int row, int column, std::string& out) {
    const ScreenCell want = target.at(row, column);
    setColours(mode, t, want.attribute, false, out);
    const std::string& g = glyph(want);
    out += g;
    int last = column, end = column + 1;
    while (end <= screenColumns && looksSame(target.at(row, end), want)) {
        if (needsDrawing(t, target, index(row, end))) last = end;
        ++end;
    }
    last = repeatEnd(last, end > screenColumns);
    const int k = last - column;
    if (k >= 1 && g.size() == 1 && csiCountSize(k) < k) {
        out += csiCount(k, 'b');
        wrote(t, target, row, column, last);
        return last + 1;
    }
    wrote(t, target, row, column, column);
    return column + 1;
}

}  // namespace

bool TerminalRenderer::draw(const Screen& target, Terminal& t, std::string& out, std::size_t budget) const {
    for (int row = 1; row <= screenRows; ++row) {
        if (out.size() >= budget) return false;
        for (int column = nextNeeded(t, target, row, 1); column > 0; column = nextNeeded(t, target, row, column)) {
            if (isBlankGlyph(target.at(row, column).code)) {
                column = drawBlanks(mode_, wholeWidth_, t, target, row, column, out);
            } else {
                moveCursor(t, row, column, target, out);
                column = drawGlyphs(mode_, t, target, row, column, out);
            }
            if (column > screenColumns) break;
        }
    }
    if (target.cursorVisible) moveCursor(t, target.cursorRow, target.cursorColumn, target, out);
    return true;
}

namespace {

// The best shift of rows 1..24 from what the terminal shows to `target`: the
// k for which the most rows of the target are the shown rows k lower, when
// that beats leaving them in place. 0 for none.
int bestShift(const Terminal& t, const Screen& target) {
    auto same = [&](int targetRow, int shownRow) {
        for (int c = 1; c <= screenColumns; ++c) {
            const int i = index(shownRow, c);
            if (!t.known[i] || !looksSame(t.cells[i], target.at(targetRow, c))) return false;
        }
        return true;
    };
    auto matches = [&](int k) {
        int n = 0;
        for (int r = 1; r + k <= windowRows; ++r) n += same(r, r + k);
        return n;
    };
    int best = 0, most = matches(0);
    for (int k = 1; k < windowRows; ++k) {
        const int n = matches(k);
        if (n > most) most = n, best = k;
    }
    return best;
}

// The background most cells of the target from index `from` on have.
int commonBackground(const Screen& target, int from, int to) {
    int count[8] = {};
    for (int i = from; i < to; ++i) ++count[target.cells[i].attribute.background()];
    return static_cast<int>(std::max_element(count, count + 8) - count);
}

// The row from which erasing the display saves most, and the background to
// erase in: the cells from there on that need drawing and are blanks of that
// background, less those that are right already and would have to be drawn
// again. 0 when no row saves.
int bestErase(const Terminal& t, const Screen& target, int& background) {
    int gain[8] = {}, loss[8] = {}, count[8] = {};
    int best = 0, bestScore = 0;
    for (int row = screenRows; row >= 1; --row) {
        for (int c = 1; c <= screenColumns; ++c) {
            const int i = index(row, c);
            const ScreenCell cell = target.cells[i];
            const int bg = cell.attribute.background();
            const bool blank = isBlankGlyph(cell.code);
            ++count[bg];
            if (needsDrawing(t, target, i)) {
                if (blank) ++gain[bg];
            } else {
                for (int b = 0; b < 8; ++b) loss[b] += !(blank && b == bg);
            }
        }
        const int common = static_cast<int>(std::max_element(count, count + 8) - count);
        if (gain[common] - loss[common] > bestScore) bestScore = gain[common] - loss[common], best = row, background = common;
    }
    return best;
}

// Erases the display from row `row` on (all of it from row 1) in background
// bg; the cursor stays.
void eraseDisplay(ColourMode mode, Terminal& t, int row, int bg, const Screen& target, std::string& out) {
    if (row > 1) moveCursor(t, row, 1, target, out);
    const TextAttribute colours = t.colours == Colours::known ? t.attribute : TextAttribute{7};
    setColours(mode, t, TextAttribute::make(colours.foreground(), bg, colours.blink()), t.colours == Colours::known, out);
    out += row > 1 ? "\x1b[J" : "\x1b[2J";
    for (int i = index(row, 1); i < screenRows * screenColumns; ++i) t.cells[i] = ScreenCell{32, t.attribute}, t.known[i] = true;
}

// Scrolls rows 1..24 up by k, the rows it brings in blank in background bg.
// A scroll moves whole rows: where the terminal is wider than 80 columns the
// rows it brings in take the terminal's own colours (bg -1), so nothing
// outside the area changes, and are drawn afterwards. Setting the scroll
// region homes the cursor.
void scrollWindow(ColourMode mode, Terminal& t, int k, int bg, std::string& out) {
    if (bg >= 0) {
        setColours(mode, t, TextAttribute::make(t.attribute.foreground(), bg, t.attribute.blink()), true, out);
    } else if (t.colours != Colours::reset) {
        out += "\x1b[0m";
        t.colours = Colours::reset;
    }
    out += "\x1b[1;24r";
    out += csiCount(k, 'S');
    out += "\x1b[r";
    for (int i = 0; i < windowCells; ++i) {
        if (i + k * screenColumns < windowCells) {
            t.cells[i] = t.cells[i + k * screenColumns], t.known[i] = t.known[i + k * screenColumns];
        } else {
            t.cells[i] = ScreenCell{32, t.attribute}, t.known[i] = bg >= 0;
        }
    }
    t.cursorKnown = true, t.row = 1, t.column = 1;
}

}  // namespace

void TerminalRenderer::render(const Screen& target, std::string& out) {
    std::string body;
    if (!initialised_) {
        // Where the terminal is larger than the 80x25 area, what it shows
        // outside is cleared once; the area itself is drawn cell by cell.
        body += wholeTerminal_ ? "\x1b[0m\x1b[H" : "\x1b[0m\x1b[H\x1b[2J";
        terminal_.known.fill(false);
        terminal_.colours = Colours::reset;
        terminal_.cursorKnown = true, terminal_.row = 1, terminal_.column = 1;
        visibilityKnown_ = false;
        initialised_ = true;
    }
    // Hide the cursor before drawing when it ends hidden, so it never flickers
    // over the drawing.
    if (!target.cursorVisible && (!visibilityKnown_ || cursorVisible_)) {
        body += "\x1b[?25l";
        cursorVisible_ = false, visibilityKnown_ = true;
    }
    std::string plain;
    Terminal drawn = terminal_;
    draw(target, drawn, plain);
    // Another way to begin: kept when it ends shorter.
    auto consider = [&](Terminal t, const auto& prepare) {
        std::string s;
        prepare(t, s);
        if (draw(target, t, s, plain.size()) && s.size() < plain.size()) plain = std::move(s), drawn = t;
    };
    // The console scrolls rows 1..24 up on a new line at the bottom: when the
    // screen is the shown one moved up, a scroll and the rest may be shorter.
    int changed = 0;
    for (int i = 0; i < windowCells; ++i) changed += needsDrawing(terminal_, target, i);
    if (const int k = changed >= scrollAbove ? bestShift(terminal_, target) : 0; k > 0) {
        const int common = commonBackground(target, windowCells - k * screenColumns, windowCells);
        const int current = terminal_.colours == Colours::known ? terminal_.attribute.background() : -1;
        // On an 80-column terminal the rows brought in may take the
        // current background or the one most of them need.
        int backgrounds[2] = {-1, -1}, n = 0;
        if (!wholeWidth_) ++n;
        else {
            if (current >= 0) backgrounds[n++] = current;
            if (common != current) backgrounds[n++] = common;
        }
        for (int j = 0; j < n; ++j)
            consider(terminal_, [&](Terminal& t, std::string& s) { scrollWindow(mode_, t, k, backgrounds[j], s); });
    }
    // Where the terminal is the 80x25 area, a large change may be cheaper
    // erasing the display, or its rows from one on, first.
    int bg = 0;
    if (const int row = wholeTerminal_ && plain.size() > eraseDisplayAbove ? bestErase(terminal_, target, bg) : 0; row > 0)
        consider(terminal_, [&](Terminal& t, std::string& s) { eraseDisplay(mode_, t, row, bg, target, s); });
    terminal_ = drawn;
    body += plain;
    if (target.cursorVisible) {
        if (!visibilityKnown_ || !cursorVisible_) body += "\x1b[?25h";
        cursorVisible_ = true, visibilityKnown_ = true;
    }
    if (body.size() > synchroniseAbove) out += synchronisedBegin, out += body, out += synchronisedEnd;
    else out += body;
}

void TerminalRenderer::settle(const Screen& screen, TextAttribute attribute, std::string& out) {
    moveCursor(terminal_, screen.cursorRow, screen.cursorColumn, screen, out);
    setColours(mode_, terminal_, attribute, false, out);
    if (!visibilityKnown_ || cursorVisible_ != screen.cursorVisible) out += screen.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible_ = screen.cursorVisible, visibilityKnown_ = true;
}

}  // namespace console
