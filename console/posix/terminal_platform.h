// The console on a POSIX terminal: raw keyboard input through the key
// decoder, the screen through the terminal renderer, the monotonic clock, SDL
// sound, exec for hand-overs, and the terminal restored on every way out.
//
// Decisions of this back end:
// - Start-up checks: the PC's operating-system version check and memory check
//   have no meaning on a POSIX system with virtual memory and are left out.
//   The one check made is that standard input and output are a terminal.
// - Type-ahead: the keyboard buffer is the terminal's own input queue (4095
//   bytes on Linux). Bytes are read one at a time and only until one key is
//   complete, so keys not yet asked for are still there for a program started
//   by a hand-over. Keys typed beyond the queue's size are dropped by the
//   system, as a full PC keyboard buffer drops them.
// - The break key is the terminal's quit key, Ctrl+\ (SIGQUIT); SIGINT counts
//   the same. The interrupt and suspend keys are switched off, so Ctrl+C and
//   Ctrl+Z are ordinary keys, and so are Ctrl+S and Ctrl+Q (no flow control).
// - A hand-over is execve of the name as given: no shell, no search path, no
//   arguments, the environment unchanged.
// - When the program ends, the cursor goes to the start of the row below the
//   25 rows (the last row on a terminal of exactly 25), so the shell goes on
//   without scrolling the last screen away.
// - Job control: stopped from outside (SIGTSTP: `kill -TSTP`, a shell's or a
//   debugger's suspend), the program gives the terminal back as on exit
//   (modes, cursor, colours) and stops for real. Continued in the foreground,
//   it takes the terminal back and draws the whole screen again; continued in
//   the background, it neither reads nor writes, and the first time it needs
//   the terminal the system stops it again (SIGTTOU) until it is brought to
//   the foreground. Sound goes on where the tone schedule then is.
// - A window smaller than 80x25: outside a multiplexer (no TMUX, no STY), the
//   terminal is asked once, at start-up, to grow to at least 80x25 (xterm's
//   window-manipulation request; never to shrink, and never again after the
//   user resizes). Where it does not grow, a notice asks the user to enlarge
//   it, and the screen comes back as soon as the window is large enough.
// - Sound never holds the screen back: the audio device is opened by a thread
//   of its own (console/sound/sdl_sound.h), so what the program has drawn is
//   on the terminal as soon as it waits.
#pragma once

#include <string>
#include <vector>

#include "console/terminal/key_decoder.h"
#include "console/model/platform.h"
#include "console/terminal/renderer.h"
#include "console/sound/sdl_sound.h"

namespace console {

class TerminalPlatform : public Platform {
public:
    // Takes over the terminal. When standard input or output is not a
    // terminal, prints a one-line message and exits with status 1.
    TerminalPlatform();
    ~TerminalPlatform() override;

    Nanos now() override;
    void sleepUntil(Nanos deadline) override;
    Key takeKey() override;
    void waitForKey(Nanos deadline) override;
    void discardKeys() override;
    bool takeBreak() override;
    void present(const Screen& screen) override;
    void playSchedule(std::span<const ScheduledTone> tones) override { sound_.play(tones); }
    int startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) override;
    [[noreturn]] void exitProgram(int status, const Screen& screen) override;

private:
    // Acts on what the signal handlers noted; true when it drew the screen.
    bool handleSignals();
    // True while the terminal is ours (not given back at a stop).
    bool haveTerminal();
    void redraw();
    void write(const std::string& bytes);
    [[noreturn]] void terminalGone();
    bool readOneByte();

    TerminalRenderer renderer_;
    KeyDecoder decoder_;
    std::vector<Key> decoded_;
    std::size_t decodedNext_ = 0;
    Nanos pendingSince_ = 0;
    SdlSound sound_;
    Screen last_;
    bool havePresented_ = false;
    bool tooSmall_ = false;
    bool growAsked_ = false;
    int columns_ = 0, rows_ = 0;
    std::string out_;
};

}  // namespace console
