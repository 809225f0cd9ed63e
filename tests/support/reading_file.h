// The readings of a whole-screen file (tests/screens/<program>/<name>.screen)
// as data, in the file beside it, <name>.reading: for each step of the
// screen file, the reading of its screen and what it changed from the screen
// shown before it in the same run (for a first step, the screen the program
// showed before the one taken; the blank screen at the start). UTF-8, one
// line of the reading a line:
//   # ...                      the header, written with the file
//   step N                     the step of the screen file, from 1
//   reading                    the whole screen's reading:
//   | TEXT                     a line (a paragraph, or a row of its own)
//   > TEXT                     the prompt: the line of the shown cursor, last
//   change whole|part|none     what a reader says of the change: for a part,
//                              its lines as above (for a whole screen, the
//                              reading; for none, nothing)
// The runner (tests/screens/screen_test.cpp) compares the file as a whole
// with what it formats; READING_UPDATE=1 writes it.
#pragma once

#include <string>
#include <vector>

#include "console/model/reading.h"

namespace support {

struct StepReading {
    console::Reading reading;
    console::ReadingChange change;
};

std::string formatReadings(const std::string& screenFile, const std::vector<StepReading>& steps);

// The reading of step `step` (from 1) of a file under tests/screens/, such
// as "horoscope/menu.reading", as it is written out: its lines in UTF-8, the
// prompt last. Throws std::runtime_error when it cannot be read or has no
// such step.
std::vector<std::string> expectedReading(const std::string& name, int step = 1);

// A reading's text (code page 437) as UTF-8.
std::string readingUtf8(const std::string& text);

}  // namespace support
