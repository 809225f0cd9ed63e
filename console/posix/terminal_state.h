// The terminal's saved state and the console's raw mode. The saved modes and
// what gives the terminal back are kept where the signal handlers reach them:
// enterRawMode and restoreTerminal are async-signal-safe.
//
// - Raw mode: no echo, no line editing, no output processing, 8-bit input;
//   signals stay on for the quit key alone (Ctrl+\, the break key), so
//   Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q are ordinary keys. NOFLSH keeps the
//   kernel from dropping typed-ahead keys and pending output at the break
//   key.
// - The restore: what brings the terminal back as the shell expects it (the
//   synchronized update ended where one is open, colours reset, the shell's
//   row erased in the terminal's own colours, the cursor shown at its
//   start, the window title given back where the program set it), formed
//   beforehand so a signal handler only writes it, then the saved modes. A
//   terminal that takes no output (a frozen connection, a stopped emulator:
//   its buffer full) cannot hold the restore: the write gives up after
//   restoreWriteLimitMs, and the modes are set all the same.
#pragma once

#include <termios.h>
#include <unistd.h>

#include "console/terminal/terminal_ops.h"

namespace console {

// Reads the modes of the terminal on `input` and keeps them for the restore,
// which writes to `output`. False, with errno set, when they cannot be read.
bool saveTerminalModes(int input = STDIN_FILENO, int output = STDOUT_FILENO);
// The console's modes made from the terminal's own.
struct termios rawModes(const struct termios& original);
// Forms the restore sequences from the terminal's operations, which must
// outlive their use, and what gives the window title back (the `restore` of
// the title the program sets, "" for none).
void prepareRestore(const TerminalOps& ops, std::string titleRestore = "");
// Or the restore writes `sequence` alone (nothing of the screen's: output of
// plain lines, whose terminal needs only its title back).
void prepareBareRestore(const std::string& sequence);
// The row the shell goes on at (25 until told): below the 25 rows where the
// terminal is taller, else its last row, so the screen never scrolls away.
void setShellRow(int row);
// What gives the terminal back at row `row`, synchronized output aside:
// colours reset, the row erased in the terminal's own colours, the cursor
// shown at its start.
std::string restoreWithoutSync(const TerminalOps& ops, int row);
// A synchronized update has been begun and not yet ended on the terminal.
void setSyncOpen(bool open);

// How long the restore waits for a terminal that takes no output.
inline constexpr int restoreWriteLimitMs = 300;
// Writes `bytes` to `fd` for at most `milliseconds` (the file made
// non-blocking for the while, then as it was): how many went out.
// Async-signal-safe.
std::size_t writeWithin(int fd, const char* bytes, std::size_t length, int milliseconds);

// The console's modes from now on keep the terminal's own output
// processing (a line feed as a new line), for output of plain lines.
void keepOutputProcessing();
// Puts the terminal in the console's modes; false (errno set) when the
// terminal refused.
bool enterRawMode();
// True while the terminal is in the console's modes.
bool rawModeActive();
// Brings the terminal back as the shell expects it, modes restored (nothing
// when it is not in the console's modes), and gives the foreground back
// (foreground.h): every way out ends here or in restoreModes.
void restoreTerminal();
// The same at a stop: the foreground kept, for the process comes back to it.
void restoreTerminalForStop();
// The saved modes alone, nothing written, and the foreground given back.
void restoreModes();
// The saved modes, with the restore still armed (at a hand-over, up to
// execve: a signal then still brings the terminal all the way back).
void giveBackModes();
// The terminal is not ours any more (stopped, or gone): nothing is restored.
void forgetTerminal();

}  // namespace console
