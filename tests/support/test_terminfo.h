// The tests' own terminfo entries (tests/terminfo/*.ti), compiled by the build
// into its tree, so that no test depends on an entry the machine may lack.
#pragma once

#include <string>

namespace support {

// xterm-256color with synchronized output (Sync).
inline constexpr const char* syncTerm = "suite-sync";
// vt100 with a 12-column status line (hs, wsl, tsl with a column, fsl; no dsl).
inline constexpr const char* statusLineTerm = "suite-status";

// The environment entry that puts the tests' entries before the system's
// database (the empty element of TERMINFO_DIRS): for a program started in a
// terminal session.
std::string testTerminfoEnvironment();

// The same for this process (and what it starts).
void useTestTerminfo();

// Whether the machine has an entry for `term` (for the tests that also try
// the real entries of terminals people use, where they are installed).
bool terminfoHas(const std::string& term);

}  // namespace support
