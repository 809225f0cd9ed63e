#include "console/posix/terminal_platform.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/model/exit_status.h"
#include "console/model/size_notice.h"
#include "console/posix/foreground.h"
#include "console/posix/process_io.h"
#include "console/posix/signals.h"
#include "console/posix/terminal_state.h"
#include "console/posix/stack_room.h"

namespace console {

namespace {

#ifdef __APPLE__
// macOS has no ppoll: poll in milliseconds (rounded up).
int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t*) {
    const long long ms = timeout ? timeout->tv_sec * 1000LL + (timeout->tv_nsec + 999999) / 1000000 : -1;
    return poll(fds, count, static_cast<int>(ms));
}
#endif

// The terminal cannot be set up: one line on standard error and the
// cannot-start status, the terminal left as it was.
[[noreturn]] void cannotSetUp(const char* what) {
    std::fprintf(stderr, "This program cannot set up the terminal (%s: %s).\n", what, std::strerror(errno));
    std::exit(exitStatus::cannotStart);
}

// The profile of the terminal $TERM names. Without a terminal, or on one
// that cannot address the cursor, the program cannot show its screen: one
// line on standard error and the cannot-start status.
TerminalProfile checkedProfile() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs("This program needs a terminal: run it with standard input and output on a terminal.\n", stderr);
        std::exit(exitStatus::cannotStart);
    }
    // Before the terminfo entry is read, and before any thread is started
    // (stack_room.h).
    if (!makeStackRoom(neededStackBytes)) {
        std::fprintf(stderr, "This program needs a stack of at least %zu KB: raise the stack limit (ulimit -s %zu).\n",
                     neededStackBytes >> 10, neededStackBytes >> 10);
        std::exit(exitStatus::cannotStart);
    }
    raiseDefaultThreadStack(neededStackBytes);
    TerminalProfile profile = makeProfile(ProfileEnvironment::fromProcess());
    if (!profile.notRegularEntry.empty()) {
        std::fprintf(stderr, "This program cannot use the terminfo entry of TERM=%s: %s is not a regular file.\n",
                     profile.term.c_str(), profile.notRegularEntry.c_str());
        std::exit(exitStatus::cannotStart);
    }
    if (!profile.cursorAddressing) {
        std::fputs("This program needs a terminal that can place the cursor: set TERM to the terminal's type.\n", stderr);
        std::exit(exitStatus::cannotStart);
    }
    return profile;
}

// Every cell blank: a screen the program cleared before it ended.
bool isCleared(const Screen& screen) {
    return std::all_of(screen.cells.begin(), screen.cells.end(), [](ScreenCell c) { return isBlankGlyph(c.code); });
}

}  // namespace

TerminalPlatform::TerminalPlatform(std::string_view title)
    : renderer_(checkedProfile()), title_(renderer_.ops().title(title)), sound_(monotonicNanos) {
    prepareRestore(renderer_.ops(), title_.restore);
    if (!saveTerminalModes()) cannotSetUp("tcgetattr");
    if (!installSignalHandlers()) cannotSetUp("signals");
    std::atexit(restoreTerminal);
    takeForeground();  // the break key's signal for this program alone
    if (!enterRawMode()) {
        const int error = errno;
        restoreModes();  // where part of the change was made
        errno = error;
        cannotSetUp("tcsetattr");
    }
    noteResize();  // read the size before the first screen
    write(title_.set);
    releaseSignals();  // held by the program that handed over, if any
}

TerminalPlatform::~TerminalPlatform() { restoreTerminal(); }

Nanos TerminalPlatform::now() { return monotonicNanos(); }

void TerminalPlatform::terminalGone() {
    forgetTerminal();  // nothing can be restored on a terminal that is gone
    giveBackForeground();  // where it is still there (a write error)
    sound_.close();
    std::_Exit(exitStatus::terminalLost);
}

// The break ends the program here and now (no key can be waited for, or
// the program is between two of the suite's), the terminal given back as far
// as it can be.
void TerminalPlatform::endAtBreak() {
    restoreTerminal();
    sound_.close();
    std::_Exit(exitStatus::normal);
}

void TerminalPlatform::write(const std::string& bytes) {
    switch (writeOutput(bytes.data(), bytes.size(), input_.fd())) {
    case WriteEnd::done: return;
    case WriteEnd::gone: terminalGone();
    case WriteEnd::breakKey: endAtBreak();
    }
}

bool TerminalPlatform::haveTerminal() {
    if (rawModeActive()) return true;
    // Given back at a stop. In the foreground this takes it again; in the
    // background the system stops the process (SIGTTOU) until the shell
    // brings it to the foreground, and the call then goes through.
    if (enterRawMode()) return true;
    if (errno == EIO) terminalGone();  // the shell is gone: nobody can bring us back
    return false;
}

bool TerminalPlatform::handleSignals() {
    if (!haveTerminal()) return false;
    if (takeContinueSignal()) {
        // Back from a stop: the sound goes on where the schedule is now, the
        // title (given back at the stop) names the program again, and the
        // whole screen is drawn again (the size may have changed too).
        sound_.resync();
        write(title_.set);
        noteResize();
    }
    if (!takeResizeSignal()) return false;
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        columns_ = size.ws_col, rows_ = size.ws_row;
    } else {
        columns_ = screenColumns, rows_ = screenRows;  // size unknown: assume it fits
    }
    setShellRow(shellRow());
    // Erasing whole lines is safe only where the terminal is exactly 80x25.
    const bool known = size.ws_col > 0;
    renderer_.setTerminalSize(known ? columns_ : 0, known ? rows_ : 0);
    renderer_.invalidate();
    tooSmall_ = false;
    // Once, at start-up: a window smaller than the screen is asked to grow
    // (never to shrink), where the profile allows the request (not inside a
    // multiplexer). Its answer, if any, is a resize like the user's.
    if (!growAsked_) {
        growAsked_ = true;
        if (known && (columns_ < screenColumns || rows_ < screenRows))
            write(renderer_.ops().resizeWindow(std::max(rows_, screenRows), std::max(columns_, screenColumns)));
    }
    if (!havePresented_) return false;
    redraw();
    return true;
}

bool TerminalPlatform::fits() const { return columns_ >= screenColumns && rows_ >= windowRows; }

int TerminalPlatform::shellRow() const { return rows_ > screenRows ? screenRows + 1 : std::max(1, rows_); }

std::string TerminalPlatform::notice() const {
    const TerminalOps& ops = renderer_.ops();
    std::string out = ops.resetColours() + ops.hideCursor() + ops.clearScreen();
    const auto lines = sizeNotice(NoticeHost::terminal, {screenColumns, windowRows}, {columns_, rows_});
    for (std::size_t i = 0; i < lines.size(); ++i) out += ops.moveTo(static_cast<int>(i) + 1, 1) + lines[i];
    return out;
}

void TerminalPlatform::redraw() {
    if (!rawModeActive()) return;  // the terminal is the shell's until we are continued
    out_.clear();
    if (!fits()) {
        if (!tooSmall_) {
            out_ = notice();
            tooSmall_ = true;
            renderer_.invalidate();
        }
    } else {
        // What was typed while the notice stood in for the screen was seen
        // by nobody: it is dropped.
        if (tooSmall_) input_.discard();
        tooSmall_ = false;
        renderer_.render(last_, out_);
    }
    if (!out_.empty()) writeScreen(out_);
}

// Output that may hold a synchronized update: the restore on a signal ends
// it where the write was cut short.
void TerminalPlatform::writeScreen(const std::string& bytes) {
    const std::string& begin = renderer_.ops().beginSync();
    const bool sync = !begin.empty() && bytes.compare(0, begin.size(), begin) == 0;
    if (sync) setSyncOpen(true);
    write(bytes);
    if (sync) setSyncOpen(false);
}

void TerminalPlatform::present(const Screen& screen) {
    last_ = screen;
    havePresented_ = true;
    if (!handleSignals()) redraw();
}

Key TerminalPlatform::takeKey() {
    handleSignals();
    if (!rawModeActive()) return Key{};  // what is typed now is the shell's
    bool gone = false;
    Key key = input_.take(now(), gone);
    // Under the notice keys reach nobody: the program would act on them
    // unseen. Only a pending break is acted on at the next key, as always
    // (the console ends the program on it without acting on the key), and
    // Ctrl+C, which can do nothing else there, is a break of its own.
    while (tooSmall_ && !key.empty() && !breakPending()) {
        if (key.isChar(3)) {
            breakByKey_ = true;
            break;
        }
        key = input_.take(now(), gone);
    }
    if (gone) terminalGone();
    return key;
}

void TerminalPlatform::waitForKey(Nanos deadline) {
    if (input_.hasKey()) return;
    const Nanos until = input_.wakeBy(deadline);
    // Without the terminal (continued in the background) only a signal wakes.
    struct pollfd fds[2] = {{wakeFd(), POLLIN, 0}, {input_.fd(), POLLIN, 0}};
    const struct timespec timeout = toTimespec(until - now());
    ppoll(fds, rawModeActive() ? 2 : 1, until == noDeadline ? nullptr : &timeout, nullptr);
    if (fds[0].revents & POLLIN) drainWakePipe();
    if ((fds[1].revents & POLLIN) && !inForeground()) stopOutsideForeground();
    handleSignals();
}

void TerminalPlatform::sleepUntil(Nanos deadline) {
    sleepToDeadline(deadline, [this] { handleSignals(); });
}

void TerminalPlatform::discardKeys() { input_.discard(); }

bool TerminalPlatform::takeBreak() { return takeBreakSignal() || std::exchange(breakByKey_, false); }

int TerminalPlatform::startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) {
    present(screen);
    out_.clear();
    renderer_.settle(screen, attribute, out_);
    out_ += title_.restore;  // the next program names itself
    write(out_);
    sound_.close();
    // Where the program cannot start, the title names this one again.
    return startInPlace(name, [this] { endAtBreak(); }, [this] { write(title_.set); });
}

void TerminalPlatform::exitProgram(int status, const Screen& screen) {
    last_ = screen;
    havePresented_ = true;
    handleSignals();
    sound_.close();
    if (rawModeActive()) {
        const TerminalOps& ops = renderer_.ops();
        out_.clear();
        if (!fits()) {
            // The notice goes: what fits of the last screen is drawn, so its
            // last lines (a run-time error) are seen.
            renderer_.renderPart(screen, columns_, rows_ - 1, out_);
            out_ += restoreWithoutSync(ops, rows_);
        } else if (isCleared(screen) && !ops.clearScreen().empty()) {
            // Nothing left on the screen: the terminal as before the start,
            // cleared in its own colours, the shell's prompt at the top.
            out_ = ops.resetColours() + ops.clearScreen() + ops.showCursor();
        } else {
            // The last screen stays; the shell's row is the shell's own.
            renderer_.render(screen, out_);
            out_ += restoreWithoutSync(ops, shellRow());
        }
        out_ += title_.restore;
        writeScreen(out_);
        restoreModes();
    }
    std::exit(status);
}

}  // namespace console
