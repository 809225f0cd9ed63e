// Whole expected screens as data files, in the manner of a terminal
// emulator's data-script tests: a few directives saying which program runs
// with which keys, then the 25 rows of text and a colour map of the 25 rows,
// one letter a cell, with a legend; then, for a file of several steps, the
// keys typed next and the screen after them, and so on. One runner
// (tests/screens/) plays each file on the scripted platform and compares
// every step's screen cell for cell.
//
// The format, line by line:
//   # ...                      a comment (kept when the file is rewritten)
//   program NAME               horoscope, tablets or mindcards
//   then, for each step:
//   keys "..."                 typed at once, one ordinary key a character,
//                              after the keys of the steps before; \r \b \e
//                              \\ \" \xHH escapes
//   until key|wait [N]         where the screen is taken: when the program
//                              waits for a key with none left (the default),
//                              or at its first (N-th) wait for time (a delay
//                              or a full tone queue) once every key is taken
//   cursor ROW COLUMN shown|hidden
//   text                       then 25 lines |...80 glyphs...|, as UTF-8:
//                              code page 437 glyphs, with U+2400 for code 0
//                              and U+00A0 (no-break space) for code 255
//   colours                    then 25 lines |...80 letters...|, one
//                              letter a colour pair, the same in every file
//                              (the table in screen_file.cpp), so a changed
//                              colour shows on the rows it is on and no other
//   legend                     then one line a letter used: the letter and
//                              its pair, "Y yellow on blue", "z red on black
//                              blink" (the names of console/codec/palette.h)
// A step's first directive after a complete screen starts the next step.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/model/screen.h"

namespace support {

struct ScreenFile {
    struct Step {
        std::string keys;   // the characters to type after the steps before
        int untilWait = 0;  // 0: until the key wait; n: until the n-th wait for time
        console::Screen screen;
    };
    std::vector<std::string> comments;  // without the leading "# "
    std::string program;
    std::vector<Step> steps;  // at least one
};

// Throws std::runtime_error naming the line at fault. Without
// `screenRequired`, a file of directives alone is read too (a new file, about
// to be written with SCREEN_UPDATE=1).
ScreenFile parseScreenFile(const std::string& text, bool screenRequired = true);
std::string formatScreenFile(const ScreenFile& file);

// A file under tests/screens/, such as "mindcards/opening.screen" (without
// `screenRequired`, a new file of directives alone too). Throws
// std::runtime_error when it cannot be read.
ScreenFile readScreenFile(const std::string& name, bool screenRequired = true);
// The names of the screen files of `program` (tests/screens/<program>/), in
// name order: "horoscope/menu.screen", ...
std::vector<std::string> screenFilesOf(std::string_view program);

// The expected screen of step `step` (from 1) of a file under
// tests/screens/, such as "mindcards/opening.screen", for tests that look at
// screens of a run at chosen moments. Throws std::runtime_error when it
// cannot be read or has no such step.
console::Screen expectedScreen(const std::string& name, int step = 1);

// The same cells and cursor; else the first few differences, each cell by
// its glyph, code and colours ("'A' (65) light red on black").
::testing::AssertionResult sameScreen(const console::Screen& expected, const console::Screen& actual);

}  // namespace support
