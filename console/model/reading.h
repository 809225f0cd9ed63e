// The screen as words: what a screen reader, a braille line or the reader
// mode says of a screen, and of what a new screen changed. One reading for
// every back end: the terminal's reader mode writes it as lines, the page
// puts it in its live region and its text panel. No back end reads the grid
// itself.
//
// How a screen reads:
// - Glyphs that draw rather than say (frames and boxes, blocks and shades,
//   the arrows, suits and faces of codes 1 to 31, codes 127 and 254) read as
//   blanks, as do codes 0 and 255.
// - Decoration reads as nothing: a run of three or more of one mark
//   (`***`, `~~~`, `«««`, the leader dots of `AQUARIUS....(Jan.20`), leader
//   dots before a bracket, and a word made of marks alone (`==>`, a lone
//   `*`, `«`) unless it is a mark that is said (`&`, `#`, `-`, `+`, `=`,
//   `%`, `$`, `@`, `/`: `Hit M = MAIN`). A lone `,` `.` `;` `:` `?` or `!` joins the word before
//   it (`CARD ?` reads `CARD?`).
// - Words spaced out letter by letter read as words: capitals and digits one
//   blank apart (`M E N U` is MENU, `I S` is IS), and a bracketed word
//   spaced inside its brackets (`( 1 )` is (1), `{ R }` is {R}); wider gaps
//   part the words (`C A R D   N U M B E R` is CARD NUMBER). Lower-case
//   letters never join, so prose with single-letter words reads as written.
// - Blanks collapse: the words of a line are one blank apart.
// - Lines: each row is one line, except rows of wrapped prose, which join
//   into one paragraph: a row continues the one above when both start at the
//   same column, neither is a table's row (a gap of three or more blanks, as
//   in the signs' birth dates, or numbers alone, as on a card), and the
//   first word of the row would not have fitted at the end of the row above
//   within the widest row of the block; on two rows alone, where that test
//   says little, the rows must also be wide (60 columns: an address set
//   line under line stays as set) or the sentence go on in lower case. The
//   row of a shown cursor is a line of its own. Rows that read as nothing
//   are left out.
// - Order: top to bottom, left to right, and the prompt last: the line that
//   holds a shown cursor (an input line), wherever it stands on the screen,
//   so a reader that reads down to the cursor has heard everything else.
//
// What a change reads: when the new screen keeps most of the old one (by the
// length of the lines whose text it still shows: a line added, a typed
// character) only its new lines, then the prompt; else the whole new screen.
// A prompt asked again reads as the prompt, as the screen now shows it: its
// text the same but the cursor back at its start (a reply refused, the
// prompt written over it, the reply still shown after it).
//
// The text is in code page 437, as the screen's cells are; a back end turns
// it into its own encoding with the codec.
#pragma once

#include <string>
#include <vector>

#include "console/model/screen.h"

namespace console {

// One line of a reading: a paragraph of prose or a row of its own.
struct ReadingLine {
    std::string text;  // code page 437, words one blank apart
    int firstRow = 0;  // the screen rows it was read from
    int lastRow = 0;
    friend bool operator==(const ReadingLine&, const ReadingLine&) = default;
};

struct Reading {
    std::vector<ReadingLine> lines;  // in reading order, the prompt last
    bool endsWithPrompt = false;     // the last line holds the shown cursor
    int cursorRow = 0, cursorColumn = 0;  // the cursor, where it is shown
    friend bool operator==(const Reading&, const Reading&) = default;
};

Reading readScreen(const Screen& screen);

// How many of a reading's last lines are the screen's prompt, for a view
// that keeps it in sight: the line of the shown cursor; else the last lines
// on rows next to each other, where they are three at most (a choice of
// keys set under one another), else the last line; none on a screen that
// says nothing.
std::size_t promptLineCount(const Reading& reading);

struct ReadingChange {
    enum class Kind {
        whole,  // a new screen: its whole reading
        part,   // the same screen changed: its new lines, then the prompt
        none,   // nothing that reads changed
    };
    Kind kind = Kind::whole;
    std::vector<ReadingLine> lines;  // what to say, the prompt last
    bool endsWithPrompt = false;
    // Only the prompt changed (the echo of a typed character, or a reply
    // refused and the prompt written again).
    bool promptOnly = false;
    // The prompt asked again, its text unchanged.
    bool promptAgain = false;
};

ReadingChange readChange(const Reading& before, const Reading& after);
inline ReadingChange readChange(const Screen& before, const Screen& after) {
    return readChange(readScreen(before), readScreen(after));
}

}  // namespace console
