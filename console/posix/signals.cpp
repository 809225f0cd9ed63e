#include "console/posix/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/model/exit_status.h"
#include "console/posix/foreground.h"
#include "console/posix/terminal_state.h"

namespace console {

namespace {

volatile sig_atomic_t breakFlag = 0;
volatile sig_atomic_t resizeFlag = 0;
volatile sig_atomic_t continuedFlag = 0;
int wakeRead = -1, wakeWrite = -1;

void wake() {
    const int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, "", 1);
    errno = saved;
}

void onBreak(int) {
    breakFlag = 1;
    wake();
}

void onResize(int) {
    resizeFlag = 1;
    wake();
}

// The terminal is gone, or is being taken away: given back as far as it
// still can be, and the program ends at once.
void onHangUp(int) {
    restoreTerminal();
    _exit(exitStatus::terminalLost);
}

void onFatal(int signal) {
    const int saved = errno;
    restoreTerminal();
    ::signal(signal, SIG_DFL);
    raise(signal);  // taken with the default action as the handler returns
    errno = saved;
}

bool install(int signal, void (*handler)(int), int flags = SA_RESTART) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    return sigaction(signal, &action, nullptr) == 0;
}

// Stops the process for real from within the handler of `signal` (a stop
// signal): its default action, taken with the signal unblocked; then
// `handler` is the signal's handler again for the next time.
void stopBy(int signal, void (*handler)(int)) {
    install(signal, SIG_DFL);
    raise(signal);  // pending while the handler blocks it
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here
    install(signal, handler);
}

// A stop gives the terminal back as the shell expects it, then stops the
// process for real: the signal's default action, taken with the signal
// unblocked. The handler goes on once the process is continued; SIGCONT's
// own handler has taken the terminal back by then where the process is in
// the foreground.
void onStop(int) {
    const int saved = errno;
    // In the background the terminal is the shell's: nothing is written.
    if (inForeground()) restoreTerminalForStop();
    forgetTerminal();
    stopBy(SIGTSTP, onStop);
    errno = saved;
}

// The terminal touched from outside the foreground (SIGTTIN, SIGTTOU): the
// process stops as by default, but first goes back into its wrapper's group
// where it had left it (foreground.h), so that the job it belongs to is
// continued with it; where that job is in the foreground already, it goes
// on at once. Either way it sets its modes and draws the whole screen
// again: the shell has used the terminal meanwhile.
void onOutsideForeground(int signal) {
    const int saved = errno;
    rejoinOutsideForeground();
    if (!inForeground()) {
        stopBy(signal, onOutsideForeground);
    }
    retakeInForeground();
    // The shell set modes of its own on the terminal meanwhile.
    if (rawModeActive() && inForeground()) enterRawMode();
    continuedFlag = 1;
    wake();
    errno = saved;
}

void onContinue(int) {
    const int saved = errno;
    retakeInForeground();
    if (!rawModeActive() && inForeground()) enterRawMode();
    continuedFlag = 1;
    wake();
    errno = saved;
}

// Every signal whose default action ends the process, but those with a
// handler of their own (SIGHUP, SIGINT, SIGQUIT) and SIGPIPE (ignored): each
// gives the terminal back first (onFatal), whoever sends it (a time limit's
// SIGALRM or SIGXCPU, a stray SIGUSR1). The real-time signals join them at
// run time (SIGRTMIN to SIGRTMAX, which the C library numbers).
constexpr int fatalSignals[] = {
    SIGTERM, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGTRAP, SIGSYS, SIGUSR1,
    SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

bool take(volatile sig_atomic_t& flag) {
    if (!flag) return false;
    flag = 0;
    return true;
}

}  // namespace

bool installSignalHandlers() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    wakeRead = fds[0], wakeWrite = fds[1];
    for (int fd : fds) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    // The break's signals cut a write short (no SA_RESTART), so that a
    // terminal that takes no output cannot keep the break from acting.
    bool ok = install(SIGQUIT, onBreak, 0) && install(SIGINT, onBreak, 0) && install(SIGWINCH, onResize) &&
              install(SIGHUP, onHangUp) && install(SIGTSTP, onStop) && install(SIGCONT, onContinue) &&
              install(SIGTTIN, onOutsideForeground) && install(SIGTTOU, onOutsideForeground);
    for (int s : fatalSignals) ok = ok && install(s, onFatal, SA_RESETHAND);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) ok = ok && install(s, onFatal, SA_RESETHAND);
    return ok && ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}

namespace {
sigset_t heldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGQUIT, SIGINT, SIGWINCH, SIGHUP, SIGTSTP}) sigaddset(&set, s);
    for (int s : fatalSignals) sigaddset(&set, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
    return set;
}
}  // namespace

void holdSignals() {
    const sigset_t set = heldSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void releaseSignals() {
    const sigset_t set = heldSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void passBreakOn() {
    if (take(breakFlag)) raise(SIGINT);  // held: pending across execve
}

bool takeBreakSignal() { return take(breakFlag); }
bool breakPending() { return breakFlag != 0; }
bool takeResizeSignal() { return take(resizeFlag); }
bool takeContinueSignal() { return take(continuedFlag); }
void noteResize() { resizeFlag = 1; }

int wakeFd() { return wakeRead; }

void drainWakePipe() {
    char buffer[64];
    while (::read(wakeRead, buffer, sizeof buffer) > 0) {
    }
}

bool inForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

void stopOutsideForeground() { raise(SIGTTIN); }

void signalsForHandOver() {
    ::signal(SIGPIPE, SIG_DFL);
    for (int s : {SIGCONT, SIGTTIN, SIGTTOU}) ::signal(s, SIG_DFL);
}

void signalsAfterFailedHandOver() {
    ::signal(SIGPIPE, SIG_IGN);
    install(SIGCONT, onContinue);
    install(SIGTTIN, onOutsideForeground);
    install(SIGTTOU, onOutsideForeground);
}

}  // namespace console
