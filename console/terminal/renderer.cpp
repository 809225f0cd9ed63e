#include "console/terminal/renderer.h"

#include <algorithm>
#include <string>

#include "console/codec/cp437.h"

namespace console {

namespace {

using Terminal = TerminalRenderer::Terminal;
using Colours = Terminal::Colours;

// Updates larger than this are wrapped in synchronized output.
constexpr std::size_t synchroniseAbove = 256;
constexpr int windowCells = windowRows * screenColumns;
// With fewer cells of rows 1..24 to draw a scroll cannot pay.
constexpr int scrollAbove = 32;
// Updates larger than this are tried again after erasing the display.
constexpr std::size_t eraseDisplayAbove = 64;
// Single-step moves repeated more than this never beat the absolute move.
constexpr int mostSteps = 8;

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

// ---------------------------------------------------------------- colours

TerminalOps::Colours coloursOf(TextAttribute a) { return {a.foreground(), a.background(), a.blink()}; }

TerminalOps::Known knownOf(Colours c) {
    return c == Colours::known ? TerminalOps::Known::colours
           : c == Colours::reset ? TerminalOps::Known::own
                                 : TerminalOps::Known::unknown;
}

// Takes the terminal's colours to `want`; of a blank (`blankOnly`) only the
// background counts, the foreground and blink are left as they are where
// known.
void setColours(const TerminalOps& ops, Terminal& t, TextAttribute want, bool blankOnly, std::string& out) {
    if (blankOnly && t.colours == Colours::known)
        want = TextAttribute::make(t.attribute.foreground(), want.background(), t.attribute.blink());
    out += ops.colourChange(knownOf(t.colours), coloursOf(t.attribute), coloursOf(want));
    t.attribute = want;
    t.colours = Colours::known;
}

void resetColours(const TerminalOps& ops, Terminal& t, std::string& out) {
    out += ops.resetColours();
    t.colours = Colours::reset;
    t.attribute = TextAttribute{7};
}

// ---------------------------------------------------------------- cursor moves

// The shortest of the candidates given; "" where none is available.
struct Shortest {
    std::string best;
    bool found = false;
    void consider(std::string s) {
        if (!s.empty() && (!found || s.size() < best.size())) best = std::move(s), found = true;
    }
};

// `step` n times; "" where the step is missing or too many.
std::string steps(const std::string& step, int n) {
    if (step.empty() || n > mostSteps) return "";
    std::string s;
    for (int k = 0; k < n; ++k) s += step;
    return s;
}

// Along the row, from `fromColumn` (0: unknown) to `column`; "" where the
// profile has no way.
std::string horizontalMove(const TerminalOps& ops, int fromColumn, int column) {
    Shortest m;
    m.consider(ops.toColumn(column));
    if (!ops.carriageReturn().empty()) {
        if (column == 1) m.consider(ops.carriageReturn());
        else if (!ops.right(column - 1).empty()) m.consider(ops.carriageReturn() + ops.right(column - 1));
        else if (const std::string s = steps(ops.right1(), column - 1); !s.empty()) m.consider(ops.carriageReturn() + s);
    }
    if (fromColumn > 0 && column > fromColumn) {
        m.consider(ops.right(column - fromColumn));
        m.consider(steps(ops.right1(), column - fromColumn));
    } else if (fromColumn > 0) {
        m.consider(ops.left(fromColumn - column));
        m.consider(steps(ops.left1(), fromColumn - column));
    }
    return m.best;
}

// Down or up the column. A line feed (cud1 on most terminals) only moves
// down here: output processing is off and the target row is inside the
// screen; the single step up (reverse index on some) never starts from
// row 1.
std::string verticalMove(const TerminalOps& ops, int fromRow, int row) {
    Shortest m;
    m.consider(ops.toRow(row));
    if (row > fromRow) {
        m.consider(ops.down(row - fromRow));
        m.consider(steps(ops.down1(), row - fromRow));
    } else {
        m.consider(ops.up(fromRow - row));
        m.consider(steps(ops.up1(), fromRow - row));
    }
    return m.best;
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

// From a row's column 80, just written (where terminals differ), to another
// row: the absolute move `best`, an absolute row and a move along it, or a
// carriage return first and then moves relative to column 1 (or cells
// written again from there).
std::string afterLastColumn(const TerminalOps& ops, const Terminal& t, int fromRow, int row, int column, const Screen& target,
                            std::string best) {
    auto consider = [&](std::string s) {
        if (!s.empty() && s.size() < best.size()) best = std::move(s);
    };
    if (const std::string h = horizontalMove(ops, 0, column); !ops.toRow(row).empty() && !h.empty()) consider(ops.toRow(row) + h);
    const std::string vertical = verticalMove(ops, fromRow, row);
    if (ops.carriageReturn().empty() || vertical.empty()) return best;
    const std::string prefix = ops.carriageReturn() + vertical;
    if (column == 1) {
        consider(prefix);
    } else if (prefix.size() < best.size()) {
        if (const std::string h = horizontalMove(ops, 1, column); !h.empty()) consider(prefix + h);
        if (const std::string cells = rewrite(t, row, 1, column, target, best.size() - prefix.size()); !cells.empty())
            consider(prefix + cells);
    }
    return best;
}

// The cheapest way to put the cursor at row/column from fromRow/fromColumn:
// an absolute move, moves along each axis, or, on the row, writing again the
// unchanged cells in between (from the cursor, or from column 1 after a
// carriage return) when the current colours show them.
std::string cursorMove(const TerminalOps& ops, const Terminal& t, int fromRow, int fromColumn, int row, int column,
                       const Screen& target) {
    if (fromRow == row && fromColumn == column) return "";
    std::string best = ops.moveTo(row, column);
    if (fromColumn == 0 && fromRow != row) return afterLastColumn(ops, t, fromRow, row, column, target, best);
    std::string vertical;
    if (fromRow != row) {
        vertical = verticalMove(ops, fromRow, row);
        if (vertical.empty() || vertical.size() >= best.size()) return best;
    }
    if (fromColumn != column) {
        const std::string horizontal = horizontalMove(ops, fromColumn, column);
        if (!horizontal.empty() && vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
    } else if (vertical.size() < best.size()) {
        best = vertical;
    }
    auto consider = [&](const std::string& prefix, int from) {
        if (prefix.size() >= best.size()) return;
        const std::string cells = rewrite(t, row, from, column, target, best.size() - prefix.size());
        if (!cells.empty()) best = prefix + cells;
    };
    if (fromColumn > 0 && fromColumn < column) consider(vertical, fromColumn);
    if (column > 1 && fromColumn != 1 && !ops.carriageReturn().empty()) consider(vertical + ops.carriageReturn(), 1);
    return best;
}

std::string cursorMove(const TerminalOps& ops, const Terminal& t, int row, int column, const Screen& target) {
    if (!t.cursorKnown) return ops.moveTo(row, column);
    if (t.printOnly) return t.row == row && t.column == column ? "" : ops.moveTo(row, column);
    return cursorMove(ops, t, t.row, t.column, row, column, target);
}

// Puts the cursor at row/column for a write there (`forWrite`), or for
// anything else.
void moveCursor(const TerminalOps& ops, Terminal& t, int row, int column, const Screen& target, std::string& out,
                bool forWrite = false) {
    if (t.printOnly && !forWrite) out += ops.moveTo(row, column);
    else out += cursorMove(ops, t, row, column, target);
    t.cursorKnown = true, t.row = row, t.column = column, t.printOnly = false;
}

// ---------------------------------------------------------------- drawing a row

// Bookkeeping after cells first..last of `row` were written (the cursor
// follows them) or erased (it stays).
void wrote(Terminal& t, const Screen& target, int row, int first, int last) {
    for (int c = first; c <= last; ++c) {
        const int i = index(row, c);
        const ScreenCell cell = target.cells[i];
        t.cells[i] = isBlankGlyph(cell.code) ? ScreenCell{32, t.attribute} : cell;
        t.known[i] = true;
    }
    t.printOnly = false;
    if (last < screenColumns) t.column = last + 1;
    else if (t.wrapsToNextRow && row < t.rows) t.row = row + 1, t.column = 1, t.printOnly = true;
    else if (t.wrapMayMove) t.cursorKnown = false;
    else t.column = 0;  // after column 80 terminals differ
}

void erased(Terminal& t, const Screen& target, int row, int first, int last) {
    const Terminal before = t;
    wrote(t, target, row, first, last);
    t.cursorKnown = before.cursorKnown, t.row = before.row, t.column = before.column, t.printOnly = before.printOnly;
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

// The blanks of one background from the first of a row that needs drawing.
struct BlankRun {
    int row, column;  // its first cell that needs drawing
    int background;
    int last;         // the last cell of the run that needs drawing
    int end;          // the first cell after the run of such blanks
    int next;         // the next cell after `last` that needs drawing, 0 for none
};

bool blankIn(const Screen& target, int row, int column, int background) {
    const ScreenCell cell = target.at(row, column);
    return isBlankGlyph(cell.code) && cell.attribute.background() == background;
}

BlankRun findBlankRun(const Terminal& t, const Screen& target, int row, int column) {
    BlankRun run{row, column, target.at(row, column).attribute.background(), column, column, 0};
    for (; run.end <= screenColumns && blankIn(target, row, run.end, run.background); ++run.end)
        if (needsDrawing(t, target, index(row, run.end))) run.last = run.end;
    run.next = nextNeeded(t, target, row, run.last + 1);
    return run;
}

// The cost of the move from column `from` (0: unknown) to the run's next
// cell to draw; none when that is a blank whose run can begin at the cursor.
std::size_t moveAfter(const TerminalOps& ops, const Terminal& t, const Screen& target, const BlankRun& run, int from) {
    if (run.next == 0) return 0;
    if (from > 0 && from <= run.next && isBlankGlyph(target.at(run.row, run.next).code)) {
        const int nextBackground = target.at(run.row, run.next).attribute.background();
        bool leads = true;
        for (int c = from; c < run.next && leads; ++c) leads = blankIn(target, run.row, c, nextBackground);
        if (leads) return 0;
    }
    return cursorMove(ops, t, run.row, from, run.row, run.next, target).size();
}

enum class BlankWay { spaces, eraseChars, eraseLine };
struct BlankPlan {
    std::size_t cost;
    int start, last;
    BlankWay way;
};

// The cheapest way to draw the run, with the move to it and to the next cell
// to draw: begun at its first cell or earlier (the cursor's column, column
// 1) where the cells in between are such blanks already; written as spaces
// up to its last cell that needs it or on to the next cell to draw, erased by
// characters, or erased to the end of the line where that stays inside the
// area.
BlankPlan planBlanks(const TerminalOps& ops, bool wholeWidth, const Terminal& t, const Screen& target, const BlankRun& run) {
    BlankPlan best{SIZE_MAX, run.column, run.last, BlankWay::spaces};
    auto consider = [&](std::size_t cost, int start, int last, BlankWay way) {
        if (cost < best.cost) best = BlankPlan{cost, start, last, way};
    };
    auto columnAfter = [](int c) { return c == screenColumns ? 0 : c + 1; };
    auto leadsIn = [&](int start) {
        if (start <= 0 || start >= run.column) return false;
        for (int c = start; c < run.column; ++c)
            if (!blankIn(target, run.row, c, run.background)) return false;
        return true;
    };
    // Where cells of the run that are right already lie between those to
    // draw, the spaces may stop before them and the cursor jump over them:
    // the first such gap that the jump is shorter than, costed with the rest
    // of the run as spaces (the rest is planned again from there).
    int gapBefore = 0, gapEnd = 0;  // the last cell before the gap, the first after it
    std::size_t jump = 0;
    for (int c = run.column; c < run.last && gapBefore == 0; ++c) {
        if (needsDrawing(t, target, index(run.row, c + 1))) continue;
        const int after = nextNeeded(t, target, run.row, c + 1);
        const std::size_t move = cursorMove(ops, t, run.row, c + 1, run.row, after, target).size();
        if (move < static_cast<std::size_t>(after - c - 1)) gapBefore = c, gapEnd = after, jump = move;
        c = after - 1;
    }
    const std::size_t afterRun = moveAfter(ops, t, target, run, columnAfter(run.last));
    const int starts[3] = {run.column, t.cursorKnown && leadsIn(t.column) ? t.column : 0, leadsIn(1) ? 1 : 0};
    for (const int start : starts) {
        if (start == 0) continue;
        const std::size_t reach = cursorMove(ops, t, run.row, start, target).size();
        for (const int to : {run.last, run.next > 0 && run.end >= run.next ? run.next - 1 : 0}) {
            if (to < run.last) continue;
            consider(reach + static_cast<std::size_t>(to - start + 1) + moveAfter(ops, t, target, run, columnAfter(to)), start,
                     to, BlankWay::spaces);
        }
        if (gapBefore >= start) {
            consider(reach + static_cast<std::size_t>(gapBefore - start + 1) + jump +
                         static_cast<std::size_t>(run.last - gapEnd + 1) + afterRun,
                     start, gapBefore, BlankWay::spaces);
        }
        if (ops.hasEraseChars())
            consider(reach + ops.eraseChars(run.last - start + 1).size() + moveAfter(ops, t, target, run, start), start,
                     run.last, BlankWay::eraseChars);
        if (ops.hasEraseLine() && wholeWidth && run.end > screenColumns)
            consider(reach + ops.eraseLine().size() + moveAfter(ops, t, target, run, start), start, screenColumns,
                     BlankWay::eraseLine);
    }
    return best;
}

// The colours to draw the run in: its background; where the colours change
// anyway, the next glyph's foreground and blink come with it.
void setBlankColours(const TerminalOps& ops, Terminal& t, const Screen& target, const BlankRun& run, int last,
                     std::string& out) {
    TextAttribute colours = target.at(run.row, run.column).attribute;
    bool blankOnly = true;
    if (t.colours != Colours::known || t.attribute.background() != run.background) {
        if (const int g = nextGlyph(t, target, index(run.row, last) + 1); g >= 0) {
            const TextAttribute a = target.cells[g].attribute;
            colours = TextAttribute::make(a.foreground(), run.background, a.blink()), blankOnly = false;
        }
    }
    setColours(ops, t, colours, blankOnly, out);
}

// Draws the blanks from `column`, the first cell of the row that needs
// drawing, cursor move included. Returns the column after what it drew.
int drawBlanks(const TerminalOps& ops, bool wholeWidth, Terminal& t, const Screen& target, int row, int column,
               std::string& out) {
    const BlankRun run = findBlankRun(t, target, row, column);
    const BlankPlan plan = planBlanks(ops, wholeWidth, t, target, run);
    moveCursor(ops, t, row, plan.start, target, out, plan.way == BlankWay::spaces);
    setBlankColours(ops, t, target, run, plan.last, out);
    const int n = plan.last - plan.start + 1;
    switch (plan.way) {
        case BlankWay::eraseChars:
            out += ops.eraseChars(n);
            erased(t, target, row, plan.start, plan.last);
            break;
        case BlankWay::eraseLine:
            out += ops.eraseLine();
            erased(t, target, row, plan.start, plan.last);
            break;
        case BlankWay::spaces:
            out.append(static_cast<std::size_t>(n), ' ');
            wrote(t, target, row, plan.start, plan.last);
            break;
    }
    return plan.last + 1;
}

// Draws the glyph at `column` (the cursor is there). Returns the column
// after it.
int drawGlyph(const TerminalOps& ops, Terminal& t, const Screen& target, int row, int column, std::string& out) {
    const ScreenCell want = target.at(row, column);
    setColours(ops, t, want.attribute, false, out);
    out += glyph(want);
    wrote(t, target, row, column, column);
    return column + 1;
}

// The bottom-right cell where writing it could scroll the terminal: its
// glyph written at column 79, pushed into column 80 by inserting a blank
// there, and column 79 written again, so no write reaches column 80.
void drawCorner(const TerminalOps& ops, Terminal& t, const Screen& target, std::string& out) {
    const int row = t.rows, column = screenColumns - 1;
    const ScreenCell before = target.at(row, column), corner = target.at(row, screenColumns);
    moveCursor(ops, t, row, column, target, out, true);
    setColours(ops, t, corner.attribute, isBlankGlyph(corner.code), out);
    out += glyph(corner);
    const ScreenCell shown = isBlankGlyph(corner.code) ? ScreenCell{32, t.attribute} : corner;
    Shortest back;
    back.consider(ops.left1());
    back.consider(ops.left(1));
    back.consider(ops.moveTo(row, column));
    out += back.best;
    out += ops.insertBlank();
    setColours(ops, t, before.attribute, isBlankGlyph(before.code), out);
    out += glyph(before);
    wrote(t, target, row, column, column);
    t.cells[index(row, screenColumns)] = shown, t.known[index(row, screenColumns)] = true;
}

}  // namespace

int rowLeftOut(const Screen& screen) {
    auto blank = [&](int row) {
        if (screen.cursorVisible && screen.cursorRow == row) return false;
        const int background = screen.at(row, 1).attribute.background();
        for (int c = 1; c <= screenColumns; ++c)
            if (!blankIn(screen, row, c, background)) return false;
        return true;
    };
    if (blank(screenRows)) return screenRows;
    if (blank(1)) return 1;
    return screen.cursorRow - 1 > screenRows - screen.cursorRow ? 1 : screenRows;
}

Screen viewOf24Rows(const Screen& screen) {
    Screen view = screen;
    if (rowLeftOut(screen) == 1) {
        std::copy(screen.cells.begin() + screenColumns, screen.cells.end(), view.cells.begin());
        view.cursorRow = std::max(1, screen.cursorRow - 1);
    } else {
        view.cursorRow = std::min(windowRows, screen.cursorRow);
    }
    std::fill(view.cells.begin() + windowRows * screenColumns, view.cells.end(), ScreenCell{32, TextAttribute{7}});
    return view;
}

bool TerminalRenderer::cornerMayScroll() const {
    return ops_.lastColumnMayWrap() && (columns_ == 0 || columns_ == screenColumns) &&
           (terminalRows_ == 0 || terminalRows_ == viewRows());
}

bool TerminalRenderer::draw(const Screen& target, Terminal& t, std::string& out, std::size_t budget) const {
    // The bottom-right cell, where writing it could scroll, is drawn last
    // its own way (or, where the profile cannot insert, left as it is).
    const int corner = index(t.rows, screenColumns);
    const bool deferCorner = cornerMayScroll() && needsDrawing(t, target, corner);
    if (deferCorner) t.cells[corner] = target.cells[corner], t.known[corner] = true;
    for (int row = 1; row <= t.rows; ++row) {
        if (out.size() >= budget) return false;
        for (int column = nextNeeded(t, target, row, 1); column > 0; column = nextNeeded(t, target, row, column)) {
            if (isBlankGlyph(target.at(row, column).code)) {
                column = drawBlanks(ops_, wholeWidth(), t, target, row, column, out);
            } else {
                moveCursor(ops_, t, row, column, target, out, true);
                column = drawGlyph(ops_, t, target, row, column, out);
            }
            if (column > screenColumns) break;
        }
    }
    if (deferCorner && !ops_.insertBlank().empty()) drawCorner(ops_, t, target, out);
    if (target.cursorVisible) moveCursor(ops_, t, target.cursorRow, target.cursorColumn, target, out);
    return true;
}

namespace {

// ---------------------------------------------------------------- other ways to begin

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
    for (int row = t.rows; row >= 1; --row) {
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
void eraseDisplay(const TerminalOps& ops, Terminal& t, int row, int bg, const Screen& target, std::string& out) {
    const bool whole = row == 1 && !ops.clearScreen().empty();
    if (!whole) moveCursor(ops, t, row, 1, target, out);
    const TextAttribute colours = t.colours == Colours::known ? t.attribute : TextAttribute{7};
    setColours(ops, t, TextAttribute::make(colours.foreground(), bg, colours.blink()), t.colours == Colours::known, out);
    if (whole) {
        out += ops.clearScreen();  // homes the cursor
        t.cursorKnown = true, t.row = 1, t.column = 1, t.printOnly = false;
    } else {
        out += ops.eraseBelow();
    }
    for (int i = index(row, 1); i < screenRows * screenColumns; ++i) t.cells[i] = ScreenCell{32, t.attribute}, t.known[i] = true;
}

// Scrolls rows 1..24 up by k inside a scroll region, by the profile's scroll
// or by line feeds at the region's bottom, whichever is shorter, or by
// deleting the region's top rows where the terminal would keep the rows
// scrolled off in its history; the rows it
// brings in are blank in background bg. Where the terminal is wider than 80
// columns, or its erases do not take the current background, bg is -1: the
// rows brought in take the terminal's own colours (so nothing outside the
// area changes) and are drawn afterwards. The cursor is unknown after it.
void scrollWindow(const TerminalOps& ops, int terminalRows, Terminal& t, int k, int bg, std::string& out) {
    if (bg >= 0) setColours(ops, t, TextAttribute::make(t.attribute.foreground(), bg, t.attribute.blink()), true, out);
    else if (ops.scrollFillsBackground() && t.colours != Colours::reset) resetColours(ops, t, out);
    out += ops.setScrollRegion(1, windowRows);
    if (ops.scrollsByDeleting()) {
        out += ops.moveTo(1, 1) + ops.deleteRows(k);
    } else {
        const std::string byFeeds = ops.lineFeed().empty() ? "" : ops.moveTo(windowRows, 1) + steps(ops.lineFeed(), k);
        const std::string& byScroll = ops.hasScrollUp() ? ops.scrollUp(k) : byFeeds;
        out += byFeeds.empty() || byScroll.size() <= byFeeds.size() ? byScroll : byFeeds;
    }
    out += ops.setScrollRegion(1, terminalRows);
    for (int i = 0; i < windowCells; ++i) {
        if (i + k * screenColumns < windowCells) {
            t.cells[i] = t.cells[i + k * screenColumns], t.known[i] = t.known[i + k * screenColumns];
        } else {
            t.cells[i] = ScreenCell{32, t.attribute}, t.known[i] = bg >= 0;
        }
    }
    t.cursorKnown = false, t.printOnly = false;
}

}  // namespace

// The console scrolls rows 1..24 up on a new line at the bottom: when the
// screen is the shown one moved up, a scroll and the rest may be shorter.
template <typename Consider>
void TerminalRenderer::considerScroll(const Screen& target, const Consider& consider) const {
    // The region is set back to the whole terminal, so its rows must be known.
    if (!ops_.hasScrollRegion() || terminalRows_ < screenRows) return;
    int changed = 0;
    for (int i = 0; i < windowCells; ++i) changed += needsDrawing(terminal_, target, i);
    const int k = changed >= scrollAbove ? bestShift(terminal_, target) : 0;
    if (k == 0) return;
    // On an 80-column terminal whose scroll fills the current background the
    // rows brought in may take it or the one most of them need.
    const int common = commonBackground(target, windowCells - k * screenColumns, windowCells);
    const int current = terminal_.colours == Colours::known ? terminal_.attribute.background() : -1;
    int backgrounds[2] = {-1, -1}, n = 0;
    if (!wholeWidth() || !ops_.scrollFillsBackground()) {
        ++n;
    } else {
        if (current >= 0) backgrounds[n++] = current;
        if (common != current) backgrounds[n++] = common;
    }
    for (int j = 0; j < n; ++j)
        consider(terminal_, [&](Terminal& t, std::string& s) { scrollWindow(ops_, terminalRows_, t, k, backgrounds[j], s); });
}

// ---------------------------------------------------------------- render

void TerminalRenderer::render(const Screen& target, std::string& out) {
    terminal_.rows = viewRows();
    if (terminal_.rows == windowRows) renderRows(viewOf24Rows(target), out);
    else renderRows(target, out);
}

void TerminalRenderer::renderRows(const Screen& target, std::string& out) {
    std::string body;
    if (!initialised_) beginAfresh(body);
    // Where column 80 may be the terminal's last and it wraps at once.
    terminal_.wrapMayMove = ops_.lastColumnMayWrap() && !(columns_ > screenColumns);
    terminal_.wrapsToNextRow = terminal_.wrapMayMove && ops_.profile().fromTerminfo && columns_ == screenColumns;
    // Hide the cursor before drawing when it ends hidden, so it never flickers
    // over the drawing.
    if (!target.cursorVisible) setCursorVisible(false, body);
    std::string plain;
    Terminal drawn = terminal_;
    draw(target, drawn, plain);
    // Another way to begin: kept when it ends shorter.
    auto consider = [&](Terminal t, const auto& prepare) {
        std::string s;
        prepare(t, s);
        if (draw(target, t, s, plain.size()) && s.size() < plain.size()) plain = std::move(s), drawn = t;
    };
    considerScroll(target, consider);
    // Where the terminal is the 80x25 area, a large change may be cheaper
    // erasing the display, or its rows from one on, first.
    int bg = 0;
    if (const int row = ops_.hasEraseBelow() && wholeTerminal() && plain.size() > eraseDisplayAbove ? bestErase(terminal_, target, bg) : 0;
        row > 0)
        consider(terminal_, [&](Terminal& t, std::string& s) { eraseDisplay(ops_, t, row, bg, target, s); });
    terminal_ = drawn;
    body += plain;
    if (target.cursorVisible) setCursorVisible(true, body);
    if (ops_.hasSync() && body.size() > synchroniseAbove) out += ops_.beginSync(), out += body, out += ops_.endSync();
    else out += body;
}

// Where the terminal is larger than the 80x25 area, what it shows outside is
// cleared once, in its own colours; the area itself is drawn cell by cell.
void TerminalRenderer::beginAfresh(std::string& out) {
    resetColours(ops_, terminal_, out);
    out += wholeTerminal() || ops_.clearScreen().empty() ? ops_.home() : ops_.clearScreen();
    terminal_.known.fill(false);
    terminal_.cursorKnown = true, terminal_.row = 1, terminal_.column = 1, terminal_.printOnly = false;
    visibilityKnown_ = false;
    initialised_ = true;
}

void TerminalRenderer::setCursorVisible(bool visible, std::string& out) {
    if (visibilityKnown_ && cursorVisible_ == visible) return;
    out += visible ? ops_.showCursor() : ops_.hideCursor();
    cursorVisible_ = visible, visibilityKnown_ = true;
}

void TerminalRenderer::renderPart(const Screen& screen, int columns, int rows, std::string& out) {
    rows = std::clamp(rows, 1, screenRows);
    const int first = std::max(1, screen.cursorRow - rows + 1);
    resetColours(ops_, terminal_, out);
    out += ops_.clearScreen().empty() ? ops_.home() : ops_.clearScreen();
    for (int k = 0; k < rows && first + k <= screenRows; ++k) {
        out += ops_.moveTo(k + 1, 1);
        for (int c = 1; c <= std::min(columns, screenColumns); ++c) {
            const ScreenCell cell = screen.at(first + k, c);
            setColours(ops_, terminal_, cell.attribute, isBlankGlyph(cell.code), out);
            out += glyph(cell);
        }
    }
    invalidate();
}

void TerminalRenderer::settle(const Screen& screen, TextAttribute attribute, std::string& out) {
    if (viewRows() == windowRows) {
        const Screen view = viewOf24Rows(screen);
        moveCursor(ops_, terminal_, view.cursorRow, view.cursorColumn, view, out);
    } else {
        moveCursor(ops_, terminal_, screen.cursorRow, screen.cursorColumn, screen, out);
    }
    setColours(ops_, terminal_, attribute, false, out);
    setCursorVisible(screen.cursorVisible, out);
}

}  // namespace console
