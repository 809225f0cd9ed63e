/*
 * Brings a terminal to a target screen by sending only what differs from what it is known to show.
 * render() walks the cells and, for each that needs drawing, has moveTo() and setAttribute()
 * append short sequences worked out from the recorded cursor and colours. That record (shown_,
 * known_, attribute_, the cursor's place and visibility) has to follow every byte sent, or later
 * updates start from a wrong picture. Rows and columns count from 1, the cell arrays from 0.
 */
#include "console/renderer.h"

#include <string>

#include "console/cp437.h"

namespace console {

namespace {

// The ANSI colour number of each PC colour (their orders differ).
constexpr int ansiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr Rgb palette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// A terminal that knows this mode holds its display until the end marker, so a large update
// appears whole.
constexpr const char* synchronisedBegin = "\x1b[?2026h";
constexpr const char* synchronisedEnd = "\x1b[?2026l";
// Updates larger than this are wrapped in synchronised output.
constexpr std::size_t synchroniseAbove = 256;
// Blank runs at least this long are erased rather than written.
constexpr int eraseRunMinimum = 8;

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

// Parameters left out default to 1: (1, 1) gives ESC[H, (5, 1) gives ESC[5H and (1, 7) gives
// ESC[1;7H.
std::string cup(int row, int column) {
    std::string s = "\x1b[";
    if (row != 1 || column != 1) {
        appendNumber(s, row);
        if (column != 1) s += ';', appendNumber(s, column);
    }
    s += 'H';
    return s;
}

// A count of 1 is the default and is left out: one step right is ESC[C, twelve are ESC[12C.
std::string csiCount(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) appendNumber(s, n);
    s += final;
    return s;
}

}  // namespace

Rgb vgaColour(int colour) { return palette[colour & 15]; }

// Appends parameters to `codes`, separated by semicolons, for the caller to wrap in ESC[...m. A
// background of -1 means leave it as it is, and blink can only be switched on here, not off.
void TerminalRenderer::colourCodes(int foreground, int background, bool blink, bool withForeground,
                                   std::string& codes) const {
    auto add = [&](const std::string& code) {
        if (!codes.empty()) codes += ';';
        codes += code;
    };
    if (withForeground) {
        if (mode_ == ColourMode::trueColour) {
            const Rgb c = palette[foreground];
            add("38;2;" + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b));
        } else {
            // Colour 4 gives 30 + 1 = 31, and its bright partner 12 gives 90 + 1 = 91. Backgrounds
            // have no bright form here, so they must be 0 to 7.
            add(std::to_string((foreground < 8 ? 30 : 90) + ansiOf[foreground & 7]));
        }
    }
    if (background >= 0) {
        if (mode_ == ColourMode::trueColour) {
            const Rgb c = palette[background];
            add("48;2;" + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b));
        } else {
            add(std::to_string(40 + ansiOf[background]));
        }
    }
    if (blink) add("5");
}

// Makes the terminal's colours those of `a`. For a blank only the background
// matters, so the foreground and blink are left as they are where known.
void TerminalRenderer::setAttribute(TextAttribute a, bool blankOnly, std::string& out) {
    std::string codes;
    if (!attributeKnown_) {
        // Starts from a full reset, because nothing is known of what the terminal has set; blink
        // is then off unless added.
        codes = "0";
        colourCodes(a.foreground(), a.background(), a.blink(), true, codes);
        attribute_ = a;
        attributeKnown_ = true;
    } else {
        const bool fg = !blankOnly && a.foreground() != attribute_.foreground();
        const bool bg = a.background() != attribute_.background();
        const bool blinkChange = !blankOnly && a.blink() != attribute_.blink();
        // Without this return an empty parameter list would go out, and ESC[m resets all
        // attributes.
        if (!fg && !bg && !blinkChange) return;
        // Blink is passed as false because switching it off needs 25, which the next line adds: a
        // change to foreground 1 without blink gives "34;25" in the 16-colour mode.
        colourCodes(a.foreground(), bg ? a.background() : -1, false, fg, codes);
        if (blinkChange) codes += codes.empty() ? (a.blink() ? "5" : "25") : (a.blink() ? ";5" : ";25");
        // Records what the terminal now has, not what was asked for: after a blank the old
        // foreground and blink are still in force, and the next glyph is compared with those.
        int fgNow = fg ? a.foreground() : attribute_.foreground();
        bool blinkNow = blinkChange ? a.blink() : attribute_.blink();
        attribute_ = TextAttribute::make(fgNow, a.background(), blinkNow);
    }
    out += "\x1b[" + codes + 'm';
}

// Starts from the absolute address and takes a candidate only if it is strictly shorter. From
// column 10 to 12 in row 5, ESC[5;12H has 7 bytes, ESC[12G 5 and ESC[2C 4, while two plain ASCII
// glyphs need just 2. Relative moves need a known cursor.
void TerminalRenderer::moveTo(int row, int column, const Screen& target, std::string& out) {
    if (cursorKnown_ && row == row_ && column == column_) return;
    std::string best = cup(row, column);
    if (cursorKnown_) {
        auto consider = [&](std::string candidate) {
            if (candidate.size() < best.size()) best = std::move(candidate);
        };
        if (row == row_) {
            consider(csiCount(column, 'G'));
            if (column > column_) {
                consider(csiCount(column - column_, 'C'));
                // Rewriting a few unchanged cells is cheaper than a move when
                // they need no colour change.
                std::string glyphs;
                // Further than four cells glyphs cannot win: five take at least five bytes, and
                // ESC[5C takes four.
                bool fits = column - column_ <= 4;
                for (int c = column_; fits && c < column; ++c) {
                    const ScreenCell cell = target.at(row, c);
                    const bool blank = isBlankGlyph(cell.code);
                    const bool sameColour = blank ? cell.attribute.background() == attribute_.background()
                                                  : cell.attribute == attribute_;
                    fits = known_[(row - 1) * screenColumns + c - 1] && attributeKnown_ && sameColour;
                    if (fits) appendGlyphUtf8(glyphs, blank ? ' ' : cell.code);
                }
                if (fits) consider(glyphs);
            } else {
                consider(csiCount(column_ - column, 'D'));
                if (column == 1) consider("\r");
            }
        } else if (column == column_) {
            consider(row > row_ ? csiCount(row - row_, 'B') : csiCount(row_ - row, 'A'));
        }
        if (column == 1 && row == row_ + 1) consider("\r\n");
    }
    out += best;
    row_ = row, column_ = column, cursorKnown_ = true;
}

void TerminalRenderer::render(const Screen& target, std::string& out) {
    std::string body;
    if (!initialised_) {
        // The colours are reset first, as many terminals clear with the current background. The
        // cleared cells have the terminal's default colours, which need not match the palette, so
        // all stay unknown and get drawn.
        body += "\x1b[0m\x1b[H\x1b[2J";
        known_.fill(false);
        attributeKnown_ = false;
        cursorKnown_ = true, row_ = 1, column_ = 1;
        visibilityKnown_ = false;
        initialised_ = true;
    }
    // Hide the cursor before drawing when it ends hidden, so it never flickers
    // over the drawing.
    if (!target.cursorVisible && (!visibilityKnown_ || cursorVisible_)) {
        body += "\x1b[?25l";
        cursorVisible_ = false, visibilityKnown_ = true;
    }
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const int index = (row - 1) * screenColumns + column - 1;
            const ScreenCell want = target.cells[index];
            if (known_[index] && looksSame(shown_[index], want)) continue;
            const bool blank = isBlankGlyph(want.code);
            if (blank) {
                // A run of blanks in one background that all need drawing.
                int run = 1;
                // Stays within the row and stops at a cell that is already right.
                while (column + run <= screenColumns) {
                    const int next = index + run;
                    const ScreenCell cell = target.cells[next];
                    if (!isBlankGlyph(cell.code) || cell.attribute.background() != want.attribute.background()) break;
                    if (known_[next] && looksSame(shown_[next], cell)) break;
                    ++run;
                }
                // Shorter runs fall through and go out as single spaces, one per pass of the
                // column loop.
                if (run >= eraseRunMinimum) {
                    moveTo(row, column, target, body);
                    setAttribute(want.attribute, true, body);
                    // Erasing fills with the current background and leaves the cursor at the run's
                    // start, so column_ stays as it is.
                    body += csiCount(run, 'X');
                    // attribute_ rather than the wanted attribute, since setAttribute() may have
                    // kept an older foreground.
                    for (int k = 0; k < run; ++k) shown_[index + k] = ScreenCell{32, attribute_}, known_[index + k] = true;
                    // The loop's own step adds the last one: a run of 10 from column 5 sets 14,
                    // and drawing goes on at 15.
                    column += run - 1;
                    continue;
                }
            }
            moveTo(row, column, target, body);
            setAttribute(want.attribute, blank, body);
            appendGlyphUtf8(body, blank ? ' ' : want.code);
            shown_[index] = blank ? ScreenCell{32, attribute_} : want;
            known_[index] = true;
            // With the cursor forgotten, the next moveTo() has to use the absolute address, even
            // for the start of the next row.
            if (column == screenColumns) cursorKnown_ = false;  // pending wrap: terminals differ
            else ++column_;
        }
    }
    // Shown only after the drawing, once it stands at its final place.
    if (target.cursorVisible) {
        moveTo(target.cursorRow, target.cursorColumn, target, body);
        if (!visibilityKnown_ || !cursorVisible_) body += "\x1b[?25h";
        cursorVisible_ = true, visibilityKnown_ = true;
    }
    if (body.size() > synchroniseAbove) out += synchronisedBegin, out += body, out += synchronisedEnd;
    else out += body;
}

// Leaves the terminal with the given cursor and colours, for output that follows. `screen` should
// be the one last rendered, because moveTo() may rewrite its cells to get along the row.
// Visibility is sent even if it is already as wanted.
void TerminalRenderer::settle(const Screen& screen, TextAttribute attribute, std::string& out) {
    moveTo(screen.cursorRow, screen.cursorColumn, screen, out);
    setAttribute(attribute, false, out);
    out += screen.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible_ = screen.cursorVisible, visibilityKnown_ = true;
}

}  // namespace console
