// The reader mode: the console on a POSIX terminal for a screen reader or a
// braille line. Instead of drawing the 80x25 screen it writes what each new
// screen says, as plain lines: the screen's reading (console/model/reading.h),
// or, where the new screen keeps most of the one before, only its new lines;
// the prompt (an input line) last, with the cursor after it, and what is
// typed there echoed after it. The keys, the break key, the signals and job
// control, the clock, the sound and the hand-over are those of the drawn
// mode (console/posix/): only the output differs.
//
// Decisions of this back end:
// - Output: plain text in UTF-8 and nothing else: no cursor moves, no
//   colours, no clearing, no terminfo at all, so any terminal serves,
//   `TERM=dumb` or none, and so does a pipe or a file. Lines end with a line
//   feed; the terminal's own output processing stays on (the drawn mode
//   switches it off), so that is a new line on the terminal, for this
//   program and for a tool in a pipe that writes to the same terminal. A new
//   screen is set off from the one before by an empty line.
// - Standard output need not be a terminal (a braille or speech tool reading
//   a pipe, a log file): there every line, the prompt too, ends with a line
//   feed at once, so a tool that reads whole lines has it, and what is typed
//   at a prompt is written as the prompt's whole line again. Standard input
//   must be the terminal the keys are typed on (as in the drawn mode: raw
//   keys, its quit key the break key); without one the program ends at the
//   start with a line and the cannot-start status.
// - The echo at a prompt: a typed character is written after the prompt; an
//   erased one starts the prompt's line again as it now reads (no backspace
//   is sent, as a dumb terminal declares none). A reply refused and asked
//   again reads as the prompt on a line of its own.
// - The window's size means nothing here: a resize is not acted on, and no
//   window is asked to grow.
// - Stopped and continued in the foreground, the whole current screen is
//   written again.
// - At the end the open prompt's line is ended, so the shell's prompt starts
//   on a line of its own; the run-time error line is written as a line.
// - The window title names the program while it runs, as in the drawn mode
//   and by the same rule (console::titleSequences, from the terminfo entry
//   TERM names; nothing where it has no title, as `dumb`, or where there is
//   no entry), and only where standard output is the terminal: it is given
//   back on every way out. No other sequence of the entry is ever sent.
#pragma once

#include <string>
#include <string_view>

#include "console/model/platform.h"
#include "console/model/reading.h"
#include "console/posix/terminal_base.h"
#include "console/terminal/terminal_ops.h"

namespace console {

class ReaderPlatform : public TerminalBase {
public:
    // Takes over the terminal's keys. Without a terminal on standard input,
    // prints a one-line message and exits with the cannot-start status.
    // `name`: the program's command, for the window title.
    explicit ReaderPlatform(std::string_view name);
    ~ReaderPlatform() override;

    Key takeKey() override;
    bool takeBreak() override;
    void present(const Screen& screen) override;
    int startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) override;
    [[noreturn]] void exitProgram(int status, const Screen& screen) override;

private:
    bool handleSignals() override;
    // Says what `screen` changed since the last screen said.
    void say(const Screen& screen);
    void endPromptLine();

    bool outputIsTerminal_;
    TitleSequences title_;
    Screen last_;
    Reading said_;
    bool saidAny_ = false;
    // The prompt's line as written, the cursor after it; empty when the
    // cursor is at the start of a line.
    std::string promptWritten_;
};

}  // namespace console
