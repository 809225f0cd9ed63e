#include "console/posix/terminal_base.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/model/exit_status.h"
#include "console/posix/foreground.h"
#include "console/posix/process_io.h"
#include "console/posix/signals.h"
#include "console/posix/stack_room.h"
#include "console/posix/terminal_state.h"

namespace console {

void cannotStart(const std::string& line) {
    std::fputs((line + "\n").c_str(), stderr);
    std::exit(exitStatus::cannotStart);
}

void cannotSetUp(const char* what) {
    cannotStart(std::string("This program cannot set up the terminal (") + what + ": " + std::strerror(errno) + ").");
}

void makeStackRoomOrEnd() {
    if (!makeStackRoom(neededStackBytes))
        cannotStart("This program needs a stack of at least " + std::to_string(neededStackBytes >> 10) +
                    " KB: raise the stack limit (ulimit -s " + std::to_string(neededStackBytes >> 10) + ").");
    raiseDefaultThreadStack(neededStackBytes);
}

TerminalBase::TerminalBase() : sound_(monotonicNanos) {}

void TerminalBase::takeTerminal() {
    if (!saveTerminalModes()) cannotSetUp("tcgetattr");
    if (!installSignalHandlers()) cannotSetUp("signals");
    std::atexit(restoreTerminal);
    takeForeground();
    if (!enterRawMode()) {
        const int error = errno;
        restoreModes();  // where part of the change was made
        errno = error;
        cannotSetUp("tcsetattr");
    }
}

Nanos TerminalBase::now() { return monotonicNanos(); }

void TerminalBase::terminalGone() {
    forgetTerminal();  // nothing can be restored on a terminal that is gone
    giveBackForeground();  // where it is still there (a write error)
    sound_.close();
    std::_Exit(exitStatus::terminalLost);
}

// The break ends the program here and now (no key can be waited for, or
// the program is between two of the suite's), the terminal given back as far
// as it can be.
void TerminalBase::endAtBreak() {
    restoreTerminal();
    sound_.close();
    std::_Exit(exitStatus::normal);
}

void TerminalBase::write(const std::string& bytes) {
    switch (writeOutput(bytes.data(), bytes.size(), input_.fd())) {
    case WriteEnd::done: return;
    case WriteEnd::gone: terminalGone();
    case WriteEnd::breakKey: endAtBreak();
    }
}

bool TerminalBase::haveTerminal() {
    if (rawModeActive()) return true;
    // Given back at a stop. In the foreground this takes it again; in the
    // background the system stops the process (SIGTTOU) until the shell
    // brings it to the foreground, and the call then goes through.
    if (enterRawMode()) return true;
    if (errno == EIO) terminalGone();  // the shell is gone: nobody can bring us back
    return false;
}

Key TerminalBase::nextKey() {
    bool gone = false;
    const Key key = input_.take(now(), gone);
    if (gone) terminalGone();
    return key;
}

void TerminalBase::waitForKey(Nanos deadline) {
    if (input_.hasKey()) return;
    const Nanos until = input_.wakeBy(deadline);
    // Without the terminal (continued in the background) only a signal wakes.
    struct pollfd fds[2] = {{wakeFd(), POLLIN, 0}, {input_.fd(), POLLIN, 0}};
    pollFor(fds, rawModeActive() ? 2 : 1, until == noDeadline ? noDeadline : until - now());
    if (fds[0].revents & POLLIN) drainWakePipe();
    if ((fds[1].revents & POLLIN) && !inForeground()) stopOutsideForeground();
    handleSignals();
}

void TerminalBase::sleepUntil(Nanos deadline) {
    sleepToDeadline(deadline, [this] { handleSignals(); });
}

void TerminalBase::discardKeys() { input_.discard(); }

}  // namespace console
