// The exit statuses of the suite's programs, for every back end and the
// command line. A program that ends as it should (it hands over, or the user
// ends it with the break key) reports success; one that could not go on
// reports failure, so that a script or a shell that started it can tell.
#pragma once

namespace console::exitStatus {

// The program ended as the user asked: the break key, or its own end.
inline constexpr int normal = 0;
// A run-time error ended it (the line "Error n at pgm-ctr: m" is on the
// screen), for instance Error 53 when the menu program to hand over to is
// missing.
inline constexpr int runtimeError = 1;
// The terminal went away while the program ran (a read or write error such
// as EIO, a hang-up): the program cannot show anything any more and ends.
inline constexpr int terminalLost = 1;
// The program could not start: there is no terminal it can run in (standard
// input or output is not a terminal, TERM is unset or names a terminal that
// cannot place the cursor or whose terminfo entry is not a regular file, the
// terminal cannot be put into the mode the program needs), the stack limit
// is too small and cannot be raised, or something else it needs is missing
// (the menu's suite folder). A one-line message on standard error says
// which.
inline constexpr int cannotStart = 1;
// The answer to --help or --version could not be written (standard output
// closed, a full disk, a write error): one line on standard error says so.
inline constexpr int writeError = 1;
// The command line had an argument the program does not take.
inline constexpr int badArguments = 2;

}  // namespace console::exitStatus
