// The start of a program on this system's terminal: the one seam between the
// generic mains and the back ends. Each system has one small source file
// that defines it (suite/start_posix.cpp: the POSIX terminal;
// suite/start_windows.cpp: the Windows console); the build
// links the one of the system it builds for.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/model/platform.h"

namespace suite {

// What --help says of the terminal (or console) and its break key, and
// where it sends the reader for more (a line).
std::string_view terminalHelpText();
std::string furtherHelp(std::string_view program);

// The back end of the terminal the program runs in, set up for the program.
std::unique_ptr<console::Platform> startTerminalPlatform();

}  // namespace suite
