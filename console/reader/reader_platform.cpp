#include "console/reader/reader_platform.h"

#include <poll.h>
#include <unistd.h>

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
#include "console/codec/cp437.h"

namespace console {

namespace {

#ifdef __APPLE__
// macOS has no ppoll: poll in milliseconds (rounded up).
int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t*) {
    const long long ms = timeout ? timeout->tv_sec * 1000LL + (timeout->tv_nsec + 999999) / 1000000 : -1;
    return poll(fds, count, static_cast<int>(ms));
}
#endif

[[noreturn]] void cannotStart(const std::string& line) {
    std::fputs((line + "\n").c_str(), stderr);
    std::exit(exitStatus::cannotStart);
}

[[noreturn]] void cannotSetUp(const char* what) {
    cannotStart(std::string("This program cannot set up the terminal (") + what + ": " + std::strerror(errno) + ").");
}

// Before anything else of the start, and before any thread is started.
bool checkedStart() {
    if (!isatty(STDIN_FILENO))
        cannotStart("This program reads its keys from a terminal: run it with standard input on a terminal.");
    if (!makeStackRoom(neededStackBytes))
        cannotStart("This program needs a stack of at least " + std::to_string(neededStackBytes >> 10) +
                    " KB: raise the stack limit (ulimit -s " + std::to_string(neededStackBytes >> 10) + ").");
    raiseDefaultThreadStack(neededStackBytes);
    return isatty(STDOUT_FILENO) != 0;
}

constexpr const char* newLine = "\n";

// The title's sequences where the output is the terminal and TERM names a
// terminfo entry that is a regular file; none otherwise.
TitleSequences titleFor(std::string_view name, bool outputIsTerminal) {
    if (!outputIsTerminal) return {};
    const TerminalProfile profile = makeProfile(ProfileEnvironment::fromProcess());
    if (!profile.notRegularEntry.empty()) return {};
    return titleSequences(profile, name);
}

std::string utf8(const std::string& text) {
    std::string out;
    for (char c : text) appendGlyphUtf8(out, static_cast<std::uint8_t>(c));
    return out;
}

}  // namespace

ReaderPlatform::ReaderPlatform(std::string_view name)
    : sound_(monotonicNanos), outputIsTerminal_(checkedStart()), title_(titleFor(name, outputIsTerminal_)) {
    // Giving the terminal back sets its modes and gives the title back,
    // nothing else. The terminal's output processing stays on,
    // so a line feed is a new line, for this program and for a tool that
    // writes its output to the same terminal.
    keepOutputProcessing();
    prepareBareRestore(title_.restore);
    if (!saveTerminalModes()) cannotSetUp("tcgetattr");
    if (!installSignalHandlers()) cannotSetUp("signals");
    std::atexit(restoreTerminal);
    takeForeground();  // the break key's signal for this program alone
    if (!enterRawMode()) {
        const int error = errno;
        restoreModes();
        errno = error;
        cannotSetUp("tcsetattr");
    }
    write(title_.set);
    releaseSignals();  // held by the program that handed over, if any
}

ReaderPlatform::~ReaderPlatform() { restoreTerminal(); }

Nanos ReaderPlatform::now() { return monotonicNanos(); }

void ReaderPlatform::terminalGone() {
    forgetTerminal();
    giveBackForeground();  // where it is still there (a write error)
    sound_.close();
    std::_Exit(exitStatus::terminalLost);
}

void ReaderPlatform::endAtBreak() {
    restoreTerminal();
    sound_.close();
    std::_Exit(exitStatus::normal);
}

void ReaderPlatform::write(const std::string& text) {
    switch (writeOutput(text.data(), text.size(), input_.fd())) {
    case WriteEnd::done: return;
    case WriteEnd::gone: terminalGone();
    case WriteEnd::breakKey: endAtBreak();
    }
}

bool ReaderPlatform::haveTerminal() {
    if (rawModeActive()) return true;
    // Given back at a stop: in the foreground this takes it again; in the
    // background the system stops the process until it is brought back.
    if (enterRawMode()) return true;
    if (errno == EIO) terminalGone();
    return false;
}

void ReaderPlatform::handleSignals() {
    if (!haveTerminal()) return;
    takeResizeSignal();  // the size of the window means nothing here
    if (!takeContinueSignal()) return;
    // Back from a stop: the shell has written meanwhile, so the whole
    // screen is said again, on a line of its own.
    sound_.resync();
    write(title_.set);
    said_ = Reading{};
    saidAny_ = false;
    promptWritten_.clear();
    say(last_);
}

void ReaderPlatform::endPromptLine() {
    if (promptWritten_.empty()) return;
    promptWritten_.clear();
    write(newLine);
}

void ReaderPlatform::say(const Screen& screen) {
    const Reading now = readScreen(screen);
    const ReadingChange change = readChange(said_, now);
    said_ = now;
    if (change.lines.empty()) return;
    const bool terminalPrompt = change.endsWithPrompt && outputIsTerminal_;

    // What was typed at the prompt: the characters after what the line
    // already shows.
    if (change.promptOnly && !change.promptAgain && terminalPrompt && !promptWritten_.empty()) {
        const std::string prompt = utf8(change.lines.back().text);
        if (prompt.size() > promptWritten_.size() && prompt.starts_with(promptWritten_)) {
            const std::string typed = prompt.substr(promptWritten_.size());
            promptWritten_ = prompt;
            return write(typed);
        }
    }

    std::string out;
    if (!promptWritten_.empty()) out += newLine;
    promptWritten_.clear();
    if (change.kind == ReadingChange::Kind::whole && saidAny_) out += newLine;
    for (std::size_t i = 0; i < change.lines.size(); ++i) {
        const std::string text = utf8(change.lines[i].text);
        if (terminalPrompt && i + 1 == change.lines.size()) {
            promptWritten_ = text + " ";
            out += promptWritten_;
        } else {
            out += text + newLine;
        }
    }
    saidAny_ = true;
    write(out);
}

void ReaderPlatform::present(const Screen& screen) {
    last_ = screen;
    handleSignals();
    if (rawModeActive()) say(screen);
}

Key ReaderPlatform::takeKey() {
    handleSignals();
    if (!rawModeActive()) return Key{};  // what is typed now is the shell's
    bool gone = false;
    const Key key = input_.take(now(), gone);
    if (gone) terminalGone();
    return key;
}

void ReaderPlatform::waitForKey(Nanos deadline) {
    if (input_.hasKey()) return;
    const Nanos until = input_.wakeBy(deadline);
    struct pollfd fds[2] = {{wakeFd(), POLLIN, 0}, {input_.fd(), POLLIN, 0}};
    const struct timespec timeout = toTimespec(until - now());
    ppoll(fds, rawModeActive() ? 2 : 1, until == noDeadline ? nullptr : &timeout, nullptr);
    if (fds[0].revents & POLLIN) drainWakePipe();
    if ((fds[1].revents & POLLIN) && !inForeground()) stopOutsideForeground();
    handleSignals();
}

void ReaderPlatform::sleepUntil(Nanos deadline) {
    sleepToDeadline(deadline, [this] { handleSignals(); });
}

void ReaderPlatform::discardKeys() { input_.discard(); }

bool ReaderPlatform::takeBreak() { return takeBreakSignal(); }

int ReaderPlatform::startProgram(const std::string& name, const Screen& screen, TextAttribute) {
    present(screen);
    endPromptLine();
    write(title_.restore);  // the next program names itself
    sound_.close();
    return startInPlace(name, [this] { endAtBreak(); }, [this] { write(title_.set); });
}

void ReaderPlatform::exitProgram(int status, const Screen& screen) {
    last_ = screen;
    handleSignals();
    sound_.close();
    if (rawModeActive()) {
        say(screen);
        endPromptLine();
        write(title_.restore);
        restoreModes();
    }
    std::exit(status);
}

}  // namespace console
