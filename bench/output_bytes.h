// Shared by the output-bytes benchmark and its curses player: a screen as a
// terminal shows it (what libvterm reads from a program's output), and the
// reference encoder that bounds what a screen step can cost.
#pragma once

#include "console/codec/cp437.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bytes {

constexpr int rows = 25;
constexpr int columns = 80;

struct Cell {
    char32_t code = U' ';  // the glyph's code point; blanks are U' '
    int foreground = 7;    // PC colours: 0..15
    int background = 0;    // 0..7
    bool blink = false;

    bool blank() const { return code == U' '; }
    // What a viewer sees: of a blank only the background.
    bool looksLike(const Cell& o) const {
        if (blank() || o.blank()) return blank() && o.blank() && background == o.background;
        return code == o.code && foreground == o.foreground && background == o.background && blink == o.blink;
    }
    int attribute() const { return foreground | background << 4 | (blink ? 0x80 : 0); }
};

struct Frame {
    std::array<Cell, rows * columns> cells{};
    int cursorRow = 1, cursorColumn = 1;  // 1-based
    bool cursorVisible = false;

    Cell& at(int row, int column) { return cells[(row - 1) * columns + column - 1]; }
    const Cell& at(int row, int column) const { return cells[(row - 1) * columns + column - 1]; }
    // Same look: every cell, and the cursor where it shows.
    bool looksLike(const Frame& o) const;
};

// Frames travel to the curses player as a file of fixed-size records.
void writeFrames(std::FILE* f, const std::vector<Frame>& frames);
std::vector<Frame> readFrames(std::FILE* f);

using console::appendUtf8;

// A careful encoder that knows exactly what the terminal shows after each
// frame it sent: it writes only what must change, picks the cheapest cursor
// moves, colour changes, erases (ECH) and repeats (REP) by dynamic programming
// over each row, and scrolls rows 1..24 once when the frame is the previous
// one moved up. It keeps to what is safe on any terminal of at least 80x25:
// no erase beyond column 80, no reliance on the wrap after column 80, no
// repeat that ends in column 79 (a libvterm 0.1.4 fault) and none of a
// character outside ASCII (tmux 3.3 repeats only ASCII).
class ReferenceEncoder {
public:
    // On a terminal of exactly 80x25 erasing to the end of a line or of the
    // display reaches nothing outside the area, so the encoder may use it.
    explicit ReferenceEncoder(bool wholeTerminal) : wholeTerminal_(wholeTerminal) {}

    // Appends what brings the terminal from the previous frame (or, the first
    // time, from an unknown screen) to `frame`.
    void encode(const Frame& frame, std::string& out);

private:
    struct Cursor {
        int row = 1, column = 1;  // column 0: unknown (after a write into column 80)
    };
    struct Result {
        long long bytes;
        Cursor cursor;  // where the cursor and the colours end
        int attribute;
    };
    // The cheapest way from `start` (cells, which of them are known, cursor
    // and colours) to `frame`; its bytes appended to `out` when given.
    Result encodeFrom(const Frame& frame, const std::array<Cell, rows * columns>& start,
                      const std::array<bool, rows * columns>& startKnown, Cursor cursor, int attribute,
                      std::string* out) const;

    bool wholeTerminal_;
    bool first_ = true;
    std::array<Cell, rows * columns> shown_{};
    std::array<bool, rows * columns> known_{};
    Cursor cursor_;
    int attribute_ = 256;  // 256: unknown
    bool cursorVisible_ = false;
};

}  // namespace bytes
