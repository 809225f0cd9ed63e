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
// What --help says of the sound, for a program that plays it: the device
// and library of this system.
std::string_view soundHelpText();
// True for an argument that asks for the help: --help, and on Windows /?
// as well, as its own commands take it.
bool asksForHelp(std::string_view argument);

// The back end of the terminal the program runs in, set up for the program
// `name` (its command: the terminal's window title names it, where the
// terminal has a title).
std::unique_ptr<console::Platform> startTerminalPlatform(std::string_view name);

// Says on standard error why the program cannot start, before it draws
// anything of its own. On a terminal the message is wrapped at a word to
// its width (80 columns at most), so no word is cut at the margin, and the
// terminal's colours and cursor are its own again first: a program that
// handed over to this one left its screen's (mindcards leaves black on
// black).
void printStartMessage(std::string_view message);

}  // namespace suite
