#include "console/posix/terminal_platform.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "console/model/exit_status.h"
#include "console/model/size_notice.h"
#include "console/posix/process_io.h"
#include "console/posix/signals.h"
#include "console/posix/terminal_state.h"

namespace console {

namespace {

// The profile of the terminal $TERM names. Without a terminal, or on one
// that cannot address the cursor, the program cannot show its screen: one
// line on standard error and the cannot-start status.
TerminalProfile checkedProfile() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        cannotStart("This program needs a terminal: run it with standard input and output on a terminal.");
    makeStackRoomOrEnd();
    TerminalProfile profile = makeProfile(ProfileEnvironment::fromProcess());
    if (!profile.notRegularEntry.empty())
        cannotStart("This program cannot use the terminfo entry of TERM=" + profile.term + ": " + profile.notRegularEntry +
                    " is not a regular file.");
    if (!profile.cursorAddressing)
        cannotStart("This program needs a terminal that can place the cursor: set TERM to the terminal's type.");
    return profile;
}

// Every cell blank: a screen the program cleared before it ended.
bool isCleared(const Screen& screen) {
    return std::all_of(screen.cells.begin(), screen.cells.end(), [](ScreenCell c) { return isBlankGlyph(c.code); });
}

}  // namespace

TerminalPlatform::TerminalPlatform(std::string_view title)
    : renderer_(checkedProfile()), title_(renderer_.ops().title(title)) {
    prepareRestore(renderer_.ops(), title_.restore);
    takeTerminal();
    noteResize();  // read the size before the first screen
    write(title_.set);
    releaseSignals();  // held by the program that handed over, if any
}

TerminalPlatform::~TerminalPlatform() { restoreTerminal(); }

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
    Key key = nextKey();
    // Under the notice keys reach nobody: the program would act on them
    // unseen. Only a pending break is acted on at the next key, as always
    // (the console ends the program on it without acting on the key), and
    // Ctrl+C, which can do nothing else there, is a break of its own.
    while (tooSmall_ && !key.empty() && !breakPending()) {
        if (key.isChar(3)) {
            breakByKey_ = true;
            break;
        }
        key = nextKey();
    }
    return key;
}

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
