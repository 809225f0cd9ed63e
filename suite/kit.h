// The program kit: what the suite's programs share on top of the console.
// The programs are screen scripts: they write constant texts at explicit
// places in explicit colours, wait for keys and hand over to the suite's
// menu program. This kit holds the steps of those scripts that are the same
// in every program; what differs between programs (frame draw order, fill
// widths, colours) is passed in, so each program's own file reads as its
// script.
#pragma once

#include <string>
#include <string_view>

#include "console/model/console.h"
#include "suite/colours.h"
#include "suite/glyphs.h"

namespace suite {

using console::Console;
using console::Key;

// The suite's menu program, which every program starts when the user leaves
// (SUITE_MENU_PROGRAM, set in the top CMakeLists.txt).
inline constexpr std::string_view menuProgram = SUITE_MENU_PROGRAM;

// A constant text at its place on the screen.
struct PlacedText {
    int row;
    int column;
    std::string_view text;
};

// ---- Writing
// The text at its place, then a new line.
void writeLine(Console& con, int row, int column, std::string_view text);
void writeLine(Console& con, const PlacedText& line);
// `left`, `width` × `middle`, `right`: one line of a box.
std::string boxLine(Console& con, int left, int middle, int width, int right);
// One row of a box: `left`, then `inside`, then `right`.
std::string boxRow(Console& con, int left, std::string_view inside, int right);

// ---- The double frame around rows 2 to 24, columns 2 to 79
// Where each row of the frame's sides ends its new line: after the right
// side (written first, then the left side), or after the left side. Both
// leave the same screen.
enum class FrameSides { newLineAfterRight, newLineAfterLeft };
// Draws the frame in the current colours.
void drawDoubleFrame(Console& con, FrameSides sides);
// Fills rows 3 to 23 from column 3 with `width` fill blanks each, in the
// current colours; with `newLines`, each row ends with a new line.
void fillInterior(Console& con, int width, bool newLines);


// ---- Keys (for any key, Console::waitKey)
// Waits for an ordinary key whose character is in `accepted` (which lists
// both cases) and returns that character upper-cased. Every other key,
// extended keys included, is read and dropped.
char readKeyFrom(Console& con, std::string_view accepted);

// ---- Leaving
// Starts the menu program; the screen, colours, cursor and keys typed ahead
// pass to it as they are.
[[noreturn]] void handOverToMenu(Console& con);

}  // namespace suite
