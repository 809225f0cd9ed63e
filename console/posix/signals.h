// The signals the console acts on, and job control. The handlers only note
// what arrived (everything they do is async-signal-safe) and wake the
// program's thread through a pipe, which waits on wakeFd() beside the
// terminal.
//
// - Break: SIGQUIT (the quit key, Ctrl+\) and SIGINT.
// - Resize: SIGWINCH.
// - Hang-up: SIGHUP gives the terminal back as far as it still can be and
//   ends the program at once with the lost-terminal status.
// - Every other signal whose default action ends the process (SIGTERM,
//   SIGSEGV, SIGABRT, SIGALRM, SIGXCPU, SIGUSR1, the real-time signals, ...):
//   the terminal is given back, and the signal is taken with its default
//   action (the status 128 + its number).
// - Job control: stopped from outside (SIGTSTP: the suspend key itself is
//   off), the terminal is given back as on exit and the process stops for
//   real. Continued in the foreground, the terminal is taken back at once
//   and the program's thread draws the whole screen again; continued in the
//   background (the shell's `bg`), the program's thread asks for the
//   terminal when it next needs it, and the system stops the process again
//   (SIGTTOU) until it is brought to the foreground.
// - SIGPIPE is ignored: a write to a terminal that is gone fails instead.
#pragma once

namespace console {

// Opens the wake pipe and installs the handlers; false (errno set) when the
// pipe cannot be made or a handler cannot be installed.
bool installSignalHandlers();

// What arrived since last asked; each is cleared by asking.
bool takeBreakSignal();
// A break arrived and is not yet taken (not cleared).
bool breakPending();
bool takeResizeSignal();
bool takeContinueSignal();
// Makes the next takeResizeSignal true (to read the size before the first
// screen, or after a continue).
void noteResize();

// The read end of the wake pipe, readable after any signal noted; and what
// empties it.
int wakeFd();
void drainWakePipe();

// The process is in the terminal's foreground process group.
bool inForeground();
// Input came while the process is outside the foreground, the terminal in
// its modes all the same (a shell took the terminal when it stopped the
// wrapper's job, foreground.h): the process stops with that job, as it
// would at its next read, which the shell may have made impossible by
// taking the input first.
void stopOutsideForeground();

// The hand-over to a program of the suite holds every signal the console
// handles from before it gives the terminal back until the new program
// owns it (the mask and the pending signals go across execve; the new
// program releases them at the end of its start), so that no signal finds
// the terminal half given back. A break noted and not yet acted on is
// passed on as a pending SIGINT (passBreakOn, with the signals held).
void holdSignals();
void releaseSignals();
void passBreakOn();

// Around a hand-over: the default actions of SIGPIPE and of job control's
// SIGCONT, SIGTTIN and SIGTTOU for the program started, and the console's
// own again when it could not start.
void signalsForHandOver();
void signalsAfterFailedHandOver();

}  // namespace console
