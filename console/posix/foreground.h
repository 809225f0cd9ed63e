// The terminal's foreground process group, so that the break key signals the
// program alone.
//
// The quit key (Ctrl+\, the break key) signals the terminal's whole
// foreground process group. A program started by a wrapper that shares its
// group (sshd's `sh -c` for a forced command, a shell script, `script`, any
// shell without job control) would take the wrapper down with it: the shell
// dies of SIGQUIT, and the session with it. So, where the program is in the
// foreground group without leading it, it leads a group of its own and makes
// it the terminal's foreground while it runs (tcsetpgrp, SIGTTOU held), and
// gives the foreground back to the group that had it on every way out; the
// wrapper then goes on and sees the status.
//
// Left as they are:
// - a session leader (`ForceCommand exec ...`, setsid): it cannot change its
//   group, and its quit key signals nobody else;
// - a program that leads its group already (a job of an interactive shell,
//   in the foreground or the background);
// - a program whose group is not the terminal's foreground: it takes
//   nothing, and the system stops it until its job is in the foreground.
//
// Hand-overs: a program of the suite runs in the group its predecessor made
// (execve keeps the process and its group), and learns whom to give the
// terminal back to from the variable groupVariable, "<pid> <group>", which
// the hand-over adds to its environment; the variable is taken only where
// the pid is the program's own, and removed from the environment at once,
// so a stale copy (exported by someone, inherited) is never believed. Any
// other program started at a hand-over is put back in the wrapper's group,
// in the foreground, as the wrapper gave the terminal to the first program.
//
// Stopped from outside (SIGTSTP), the program keeps the foreground: the
// wrapper waits for it all the while, and a continue finds the terminal as
// it was left. Where an interactive shell runs the wrapper as a job and the
// whole job is stopped (`kill -TSTP -<job>`: no key can, the suspend key
// being off while a program runs), the stop reaches the wrapper, not the
// program, and the shell takes the terminal. The program, now outside the
// foreground, goes back into the wrapper's group at the first key typed to
// the shell or its first use of the terminal (SIGTTIN, SIGTTOU; signals.h)
// and stops there, so that the shell's `fg` continues it with its job; in
// the foreground again, it takes a group of its own again. Until then it
// may still write to the terminal (a timed screen), as any process outside
// the foreground may where the terminal's TOSTOP is off.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace console {

inline constexpr char groupVariable[] = "FORTUNE_SUITE_TERMINAL_GROUP";

// At start-up, the signal handlers installed: takes the foreground where the
// program shares its group with a wrapper, or adopts the group a hand-over
// named. Reads (and removes) groupVariable.
void takeForeground();
// Gives the foreground back to the group that had it, where this program
// took it and still has it; nothing otherwise, and nothing the second time.
// Async-signal-safe.
void giveBackForeground();

// Around a hand-over (the signals held). For a program of the suite:
// "NAME=value" for its environment, or "" where the foreground was not
// taken. For any other program: the foreground given back and the process
// back in the wrapper's group; and, where the program could not be
// started, the group and the foreground taken again.
std::string foregroundForHandOver();
void rejoinStartingGroup();
void retakeForeground();

// Job control under a wrapper (above), async-signal-safe: outside the
// foreground, back into the wrapper's group; and, in the foreground, out of
// it again (nothing where the program never left its own group).
void rejoinOutsideForeground();
void retakeInForeground();

// The group a value of groupVariable names for the process `self`; none
// where it is malformed or names another process.
std::optional<pid_t> handedOverGroup(const char* value, pid_t self);

}  // namespace console
