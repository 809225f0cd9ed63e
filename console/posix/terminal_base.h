// What the two back ends of a POSIX terminal share, the drawn mode's
// (TerminalPlatform) and the reader mode's (console/reader/): the keys from
// the terminal, the sound, the clock and the waits, the one write of output
// a break cannot hang, and the two ways out that cannot wait (the terminal
// gone, a break to act on at once). What the screen becomes on the terminal,
// drawn or read, and what a stop or a resize means for it are theirs:
// handleSignals.
#pragma once

#include <span>
#include <string>

#include "console/model/platform.h"
#include "console/posix/key_input.h"
#include "console/sound/sdl_sound.h"

namespace console {

// The terminal cannot be used: one line on standard error, the cannot-start
// status, the terminal left as it was.
[[noreturn]] void cannotStart(const std::string& line);
// The same for a set-up call that failed (its errno told).
[[noreturn]] void cannotSetUp(const char* what);
// The stack the programs need (stack_room.h), made before the terminfo
// entry is read and before any thread is started; without it the program
// cannot start.
void makeStackRoomOrEnd();

class TerminalBase : public Platform {
public:
    Nanos now() override;
    void sleepUntil(Nanos deadline) override;
    void waitForKey(Nanos deadline) override;
    void discardKeys() override;
    void playSchedule(std::span<const ScheduledTone> tones) override { sound_.play(tones); }

protected:
    TerminalBase();

    // Acts on what the signal handlers noted (a stop and continue, a
    // resize); true when it wrote the whole screen again.
    virtual bool handleSignals() = 0;
    // Takes the terminal over, once its restore is prepared: its modes saved
    // (and given back at exit), the signal handlers, the foreground (the
    // break key's signal for this program alone) and raw mode; the program
    // cannot start where one of them fails.
    void takeTerminal();
    // The next key typed at the terminal, or none.
    Key nextKey();
    // True while the terminal is ours (not given back at a stop).
    bool haveTerminal();
    void write(const std::string& bytes);
    [[noreturn]] void terminalGone();
    [[noreturn]] void endAtBreak();

    KeyInput input_;
    SdlSound sound_;
};

}  // namespace console
