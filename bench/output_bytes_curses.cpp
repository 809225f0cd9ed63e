// Shows a recorded sequence of screens through curses (wide-character
// ncurses, 16 colours, blink, cursor visibility), one screen per key typed,
// so the benchmark can count what curses writes for each step.
// Usage: output_bytes_curses FRAMES-FILE scroll|noscroll
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <string>

#include "console/codec/palette.h"
#include "output_bytes.h"

namespace {


// With fewer than 16 colours a bright foreground is its normal colour in
// bold, so the pairs (64 on such entries) need only the 8.
bool bright = true;
short pairOf(int fg, int bg) { return static_cast<short>(1 + (bright ? fg : fg & 7) * 8 + bg); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) return 2;
    const std::vector<bytes::Frame> frames = bytes::readFrames(f);
    std::fclose(f);

    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    nonl();
    typeahead(-1);
    idlok(stdscr, std::string(argv[2]) == "scroll" ? TRUE : FALSE);  // scrolling where curses judges it cheaper
    start_color();
    bright = COLORS >= 16;
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 8; ++bg)
            init_pair(pairOf(fg, bg), static_cast<short>(console::ansiColour(fg & 7) + (fg >= 8 && bright ? 8 : 0)),
                      static_cast<short>(console::ansiColour(bg)));

    for (const bytes::Frame& frame : frames) {
        for (int r = 1; r <= bytes::rows; ++r)
            for (int c = 1; c <= bytes::columns; ++c) {
                const bytes::Cell& cell = frame.at(r, c);
                attr_t attributes = cell.blink ? A_BLINK : A_NORMAL;
                if (cell.foreground >= 8 && !bright) attributes |= A_BOLD;
                wchar_t text[2] = {static_cast<wchar_t>(cell.code), L'\0'};
                cchar_t cc;
                setcchar(&cc, text, attributes, pairOf(cell.foreground, cell.background), nullptr);
                mvadd_wch(r - 1, c - 1, &cc);
            }
        curs_set(frame.cursorVisible ? 1 : 0);
        move(frame.cursorRow - 1, frame.cursorColumn - 1);
        refresh();
        getch();
    }
    endwin();
    return 0;
}
