// The start of a program on this system's terminal: the one seam between the
// generic mains and the back ends. Each system has one small source file
// that defines it (suite/start_posix.cpp: the POSIX terminal); the build
// links the one of the system it builds for.
#pragma once

#include <memory>

#include "console/model/platform.h"

namespace suite {

// The back end of the terminal the program runs in, set up for the program.
std::unique_ptr<console::Platform> startTerminalPlatform();

}  // namespace suite
