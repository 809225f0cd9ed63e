// The console on a POSIX terminal: raw keyboard input through the key
// decoder, the screen through the terminal renderer, the monotonic clock, SDL
// sound, exec for hand-overs, and the terminal restored on every way out.
// Its parts, each in a file of its own beside this one: the saved terminal
// state and raw mode (terminal_state.h), signals and job control
// (signals.h), the foreground process group (foreground.h), key input
// (key_input.h); this class ties them together.
//
// Decisions of this back end:
// - Start-up checks: the PC's operating-system version check and memory check
//   have no meaning on a POSIX system with virtual memory and are left out.
//   The checks made: standard input and output are a terminal, the stack
//   limit leaves room (stack_room.h), and the terminal's profile can place
//   the cursor and comes from a terminfo entry that is a regular file
//   (terminal_profile.h).
//   Where the terminal cannot be set up (its modes cannot be read or set, the
//   signal handlers cannot be installed) the program ends with one line on
//   standard error and the cannot-start status, the terminal left as it was.
// - A lost terminal (closed window, hang-up, a read or write error) ends the
//   program at once with the lost-terminal status, nothing restored.
// - Type-ahead: the keyboard buffer is the terminal's own input queue (4095
//   bytes on Linux). Bytes are read one at a time and only until one key is
//   complete, so keys not yet asked for are still there for a program started
//   by a hand-over. Keys typed beyond the queue's size are dropped by the
//   system, as a full PC keyboard buffer drops them.
// - The break key is the terminal's quit key, Ctrl+\ (SIGQUIT); SIGINT counts
//   the same. The interrupt and suspend keys are switched off, so Ctrl+C and
//   Ctrl+Z are ordinary keys, and so are Ctrl+S and Ctrl+Q (no flow control).
// - A hand-over is execve of the name as given: no shell, no search path, no
//   arguments, the environment unchanged (but for the one variable that
//   tells a program of the suite whom to give the terminal's foreground back
//   to, foreground.h).
// - The break key signals the program alone: under a wrapper that shares its
//   process group (sshd's `sh -c`, a script), the program leads a group of
//   its own as the terminal's foreground while it runs (foreground.h).
// - When the program ends: where its last screen is blank (the suite's menu
//   clears it before it ends), the terminal is left as before the start,
//   cleared in its own colours, the cursor shown at the top where the
//   shell's prompt comes. Otherwise the last screen stays and the cursor goes
//   to the start of the row below the 25 rows (the last row on a terminal of
//   25 rows or fewer), so the shell goes on without scrolling the screen
//   away; that row is erased in the terminal's own colours, so the prompt and
//   the cursor look as always.
// - Job control: stopped from outside (SIGTSTP: `kill -TSTP`, a shell's or a
//   debugger's suspend), the program gives the terminal back as on exit
//   (modes, cursor, colours) and stops for real. Continued in the foreground,
//   it takes the terminal back and draws the whole screen again; continued in
//   the background, it neither reads nor writes, and the first time it needs
//   the terminal the system stops it again (SIGTTOU) until it is brought to
//   the foreground. Sound goes on where the tone schedule then is.
// - A window smaller than 80x25: outside a multiplexer (no TMUX, no STY) and
//   outside Konsole (which mishandles it), the terminal is asked once, at
//   start-up, to grow to at least 80x25 (xterm's window-manipulation request;
//   never to shrink, and never again after the user resizes). At exactly 24
//   rows the renderer's 24-row view shows the screen. Smaller than 80x24, a
//   notice asks the user to enlarge the window, and the screen comes back as
//   soon as it is large enough. Keys typed while the notice is up are
//   dropped (the notice says so): the program would act on keys nobody saw;
//   a pending break is still acted on at the next key, and Ctrl+C, which
//   can do nothing else there, ends the program as the break key does. A
//   program ending under the notice draws what fits of its last screen, so
//   a run-time error line is seen before the shell comes back.
// - The window title: where the terminal has one (titleSequences,
//   terminal_ops.h), it names the program while the program has the
//   terminal, from the start and again when the program takes the terminal
//   back after a stop; every give-back restores it (the terminal's own title
//   where it keeps a stack of them, else cleared): the end, a hand-over (the
//   next program sets its own), a stop, and the restore on a signal, which
//   gives up with the rest on a terminal that takes no output.
// - Sound never holds the screen back: the audio device is opened by a thread
//   of its own (console/sound/sdl_sound.h), so what the program has drawn is
//   on the terminal as soon as it waits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/model/platform.h"
#include "console/posix/terminal_base.h"
#include "console/terminal/renderer.h"

namespace console {

class TerminalPlatform : public TerminalBase {
public:
    // Takes over the terminal, its window title showing `title` (none where
    // empty). When standard input or output is not a terminal, prints a
    // one-line message and exits with the cannot-start status.
    explicit TerminalPlatform(std::string_view title = {});
    ~TerminalPlatform() override;

    Key takeKey() override;
    bool takeBreak() override;
    void present(const Screen& screen) override;
    int startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) override;
    [[noreturn]] void exitProgram(int status, const Screen& screen) override;

private:
    bool handleSignals() override;
    void redraw();
    void writeScreen(const std::string& bytes);
    // The terminal is large enough for the screen (in the 24-row view at
    // least); the row the shell goes on at; the notice shown where it is not.
    bool fits() const;
    int shellRow() const;
    std::string notice() const;

    TerminalRenderer renderer_;
    TitleSequences title_;
    Screen last_;
    bool havePresented_ = false;
    bool tooSmall_ = false;
    bool breakByKey_ = false;  // Ctrl+C under the notice
    bool growAsked_ = false;
    int columns_ = 0, rows_ = 0;
    std::string out_;
};

}  // namespace console
