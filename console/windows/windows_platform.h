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
//   buffer the shell had is active again as it was (its text and cursor
//   were never touched; its size, window and colours are set back), and the
//   console's input mode is restored;
//   where the last program ended with a run-time error, its error line is
//   written there too, so it can still be read. The same happens on every
//   way out: a normal end, a run-time error, the break key, and the window
//   closed (CTRL_CLOSE_EVENT), logoff or shutdown; a crash restores what it
//   can through the unhandled-exception filter.
// - Cells draw with the console's 16-colour attributes, which are the PC's
//   (bit 7, there a bright background, is never set). Blinking text is
//   drawn by a timer at the PC's rate, only while a blinking glyph is on the
//   screen; the console's own cursor blinks by itself.
// - The console's size (console_fit.h): the suite's buffer and window are
//   made exactly 80x25 at the start where the host allows it (a larger
//   window shrunk first, then the buffer set, then a smaller window grown);
//   where the host keeps the window larger (Windows Terminal, a maximised
//   window) the buffer is the window's size, the screen at its top-left and
//   the rest black. Afterwards the window's size is the user's; the view is
//   pinned: a scroll or a buffer resized (by the wheel, the scroll bar, the
//   properties) is undone at the next wake, which the buffer's resize event
//   or the look at the window (at most four times a second, on the wakes
//   the waits make anyway) brings.
// - Where the window stays smaller than 80x25, the notice of every back end
//   (console/model/size_notice.h) asks for a larger window or a smaller
//   font, wrapped to the window; keys typed meanwhile are dropped but the
//   break: Ctrl+Break, and Ctrl+C, end the program there. The screen comes
//   back once it fits.
// - Colours: the suite's buffer gets the PC's 16 colours (the palette the
//   other back ends use) with SetConsoleScreenBufferInfoEx; where the host
//   keeps one table for the whole console, the shell's table is put back at
//   the end. Windows Terminal draws the legacy colours in its own
//   scheme, and wine 8 keeps its own table.
// - QuickEdit and insert mode are off while the suite runs (a click would
//   otherwise start a selection that holds the program's output) and come
//   back with the rest of the input mode.
// - A program alone on its console (a double-click start) that ends with a
//   run-time error waits for a key before its window closes, so the error
//   line can be read (holdLoneConsole below).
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
    Key underNotice(Key key);
    void lookAtWindow();
    [[noreturn]] void consoleGone();

    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<WaveOutSound> sound_;
};

// A program alone on its console (started by a double-click: the window is
// its own, and closes as it ends) that ends with a message to be read (a
// run-time error, a start-up message) writes "Press any key to close this
// window." and waits for a key first. Elsewhere (a shell on the console)
// it returns at once.
void holdLoneConsole();

}  // namespace console
