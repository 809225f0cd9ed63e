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

// The reader mode, where this system's start offers it (the POSIX terminal):
// each screen written as what it says, in plain lines, for a screen reader
// or a braille line (console/reader/reader_platform.h). What --help says of
// it (empty where it is not offered), and what --reader does: it asks for
// the mode in the environment, FORTUNE_SUITE_READER=1, where a login that
// cannot pass options asks for it too, so the programs a hand-over starts
// (and the menu starts) take it as well.
std::string_view readerHelpText();
void askReaderMode();

// The back end of the terminal the program runs in, set up for the program
// `name` (its command: the terminal's window title names it, where the
// terminal has a title): the reader mode's where the environment asks for
// it, else the drawn screen's.
std::unique_ptr<console::Platform> startTerminalPlatform(std::string_view name);

// Says on standard error why the program cannot start, before it draws
// anything of its own. On a terminal the message is wrapped at a word to
// its width (80 columns at most), so no word is cut at the margin, and the
// terminal's colours and cursor are its own again first: a program that
// handed over to this one left its screen's (mindcards leaves black on
// black).
void printStartMessage(std::string_view message);

}  // namespace suite
