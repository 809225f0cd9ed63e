// The programs' screens that the tests in real terminals and under wine
// compare with the console's own model: each program's steps, the keys that
// lead to each screen, and the screen the model shows after them.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console/model/console.h"
#include "console/model/screen.h"

namespace support {

using ProgramEntry = std::function<void(console::Console&)>;

struct FlowStep {
    std::string what;
    std::string keys;  // sent before the screen is compared
    std::chrono::milliseconds timeout;
};

struct ProgramFlow {
    std::string name;  // the program's command
    ProgramEntry entry;
    std::vector<FlowStep> steps;
};

// One walk through each program of the suite's list, in its order: the
// screens of its screen files (tests/screens/<program>/) that wait for a
// key, from the start, each one reached by typing on from the one before
// (fewest keys first; a screen its walk does not reach is left to the
// whole-screen tests).
std::vector<ProgramFlow> programFlows();

// The screen the program shows after `keys`, once it waits for another
// (TELVA.EXE present, so that a hand-over would succeed).
console::Screen modelScreen(const ProgramEntry& entry, const std::string& keys);

}  // namespace support
