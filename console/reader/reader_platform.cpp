#include "console/reader/reader_platform.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/model/exit_status.h"
#include "console/posix/process_io.h"
#include "console/posix/signals.h"
#include "console/posix/terminal_state.h"
#include "console/codec/cp437.h"

namespace console {

namespace {

// Before anything else of the start, and before any thread is started.
bool checkedStart() {
    if (!isatty(STDIN_FILENO))
        cannotStart("This program reads its keys from a terminal: run it with standard input on a terminal.");
    makeStackRoomOrEnd();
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
    appendGlyphsUtf8(out, text);
    return out;
}

}  // namespace

ReaderPlatform::ReaderPlatform(std::string_view name)
    : outputIsTerminal_(checkedStart()), title_(titleFor(name, outputIsTerminal_)) {
    // Giving the terminal back sets its modes and gives the title back,
    // nothing else. The terminal's output processing stays on,
    // so a line feed is a new line, for this program and for a tool that
    // writes its output to the same terminal.
    keepOutputProcessing();
    prepareBareRestore(title_.restore);
    takeTerminal();
    write(title_.set);
    releaseSignals();  // held by the program that handed over, if any
}

ReaderPlatform::~ReaderPlatform() { restoreTerminal(); }

bool ReaderPlatform::handleSignals() {
    if (!haveTerminal()) return false;
    takeResizeSignal();  // the size of the window means nothing here
    if (!takeContinueSignal()) return false;
    // Back from a stop: the shell has written meanwhile, so the whole
    // screen is said again, on a line of its own.
    sound_.resync();
    write(title_.set);
    said_ = Reading{};
    saidAny_ = false;
    promptWritten_.clear();
    say(last_);
    return true;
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
    return nextKey();
}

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
