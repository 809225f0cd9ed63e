// The console on Windows: the classic console API of every Windows console
// host (the console window, Windows Terminal, cmd and PowerShell windows).
//
// Decisions of this back end:
// - Text goes through the wide-character API alone (WriteConsoleOutputW,
//   ReadConsoleInputW), code page 437 mapped to UTF-16 by the shared table:
//   no code page of the user's console is changed.
// - The screen: the session's first program makes a screen buffer of its own
//   the active one (CreateConsoleScreenBuffer), as full-screen console
//   programs do; every program of the session draws into the active buffer
//   (CONOUT$), so the screen passes on at a hand-over. Only the changed
//   rectangles are written (console_cells.h). When the session ends, the
//   buffer the shell had is active again as it was (its text, colours and
//   cursor were never touched), and the console's input mode is restored;
//   where the last program ended with a run-time error, its error line is
//   written there too, so it can still be read. The same happens on every
//   way out: a normal end, a run-time error, the break key, and the window
//   closed (CTRL_CLOSE_EVENT), logoff or shutdown; a crash restores what it
//   can through the unhandled-exception filter.
// - Cells draw with the console's 16-colour attributes, which are the PC's
//   (bit 7, there a bright background, is never set). Blinking text is
//   drawn by a timer at the PC's rate, only while a blinking glyph is on the
//   screen; the console's own cursor blinks by itself.
// - A console smaller than 80x25 is grown where the host allows it (the
//   buffer, then the window, as far as the largest window the screen holds);
//   where it stays smaller, the notice of a terminal asks for a larger
//   window (at least 80x25: the console has no 24-row view), keys typed
//   meanwhile are dropped, and the screen comes back once it fits.
// - Keys: key records (ReadConsoleInputW) through the PC key table
//   (input_records.h), read only until one key is complete, so the keys a
//   program has not asked for stay in the console's input buffer for the
//   next program. Processed input is off: Ctrl+C is an ordinary key (code
//   3); where the host still reports it to the control handler (wine does),
//   it is taken there as the same key.
// - The break key is Ctrl+Break, taken by the console control handler
//   (CTRL_BREAK_EVENT); it ends the program as on the PC, at the next key or
//   text written. The session's waiting first program leaves it to the
//   program on the screen. (Wine 8 delivers no CTRL_BREAK_EVENT: it turns
//   the break, and its terminal's quit key Ctrl+\, into a signal that ends
//   the processes at once.)
// - Waits: on the input handle, the blink timer and a wake event (the control
//   handler, the sound thread), with a high-resolution waitable timer for the
//   deadline where the system has one; never by polling.
// - Hand-overs: see hand_over.h (there is no exec on Windows; the session's
//   first program waits for the others, two processes at any time).
// - Sound: waveOut from a thread of its own (console/sound/waveout_sound.h).
// - Start-up: standard input and output must be a console; otherwise a
//   one-line message and the status of a program that cannot start.
// - Exit statuses as on a terminal (console/model/exit_status.h); the
//   session's first program ends with the status of the last one.
#pragma once

#include <memory>
#include <string>

#include "console/model/platform.h"

namespace console {

class WaveOutSound;

class WindowsPlatform : public Platform {
public:
    WindowsPlatform();
    ~WindowsPlatform() override;

    Nanos now() override;
    void sleepUntil(Nanos deadline) override;
    Key takeKey() override;
    void waitForKey(Nanos deadline) override;
    void discardKeys() override;
    bool takeBreak() override;
    void present(const Screen& screen) override;
    void playSchedule(std::span<const ScheduledTone> tones) override;
    int startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) override;
    [[noreturn]] void exitProgram(int status, const Screen& screen) override;

private:
    // Waits for input (when `forInput`), the wake event or `deadline`,
    // drawing blink changes meanwhile.
    void waitUntil(Nanos deadline, bool forInput);
    void redraw(bool whole);
    [[noreturn]] void consoleGone();

    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<WaveOutSound> sound_;
};

}  // namespace console
