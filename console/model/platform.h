// What the console needs from the machine it runs on. One back end drives a
// POSIX terminal, one is scripted for tests; others (a web page) sit beside
// them. The console calls these from the program's thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "console/model/keys.h"
#include "console/model/screen.h"

namespace console {

// Monotonic time in nanoseconds; the origin is the back end's own.
using Nanos = std::int64_t;
// A deadline that never comes.
inline constexpr Nanos noDeadline = INT64_MAX;

// One tone of the console's tone schedule: a square wave of 1193182 / divisor Hz
// from `start` to `end` on now()'s clock.
struct ScheduledTone {
    std::uint32_t divisor;
    Nanos start;
    Nanos end;
    friend bool operator==(const ScheduledTone&, const ScheduledTone&) = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // ---- Clock
    virtual Nanos now() = 0;
    // Returns at `deadline` (not before). Keys typed meanwhile stay waiting.
    virtual void sleepUntil(Nanos deadline) = 0;

    // ---- Keyboard
    // Takes the oldest waiting key; no key (Key::empty) when none is
    // waiting. Never blocks.
    virtual Key takeKey() = 0;
    // Blocks until a key may be waiting, or until `deadline`, whichever is
    // first (noDeadline: no time limit, so that a program waiting at a
    // prompt costs no wake-ups). May return early for no reason; the caller
    // polls again.
    virtual void waitForKey(Nanos deadline) = 0;
    // Drops every waiting key.
    virtual void discardKeys() = 0;
    // Reads and clears the break flag, which the back end sets when the user
    // presses its break key, at any time.
    virtual bool takeBreak() = 0;

    // ---- Display
    // Shows this screen. Called when the program waits; the back end sends
    // only what changed since the last call.
    virtual void present(const Screen& screen) = 0;

    // ---- Speaker
    // The tone schedule from now on, after every change the console makes to it
    // (a tone appended, the sounding tone cut): back to back, oldest first; it
    // replaces what was handed before. The back end plays at each moment the tone
    // whose span holds it; what has already ended when the device gets to it is
    // skipped, never shifted (a late device drops what fell due).
    virtual void playSchedule(std::span<const ScheduledTone> tones) = 0;

    // ---- Programs
    // Starts the program file `name` in place of this one, screen and keys
    // handed over as they are. Returns only on failure, with the operating
    // system's error number (errno values; ENOTDIR for a missing directory on
    // the way).
    // The terminal takes `attribute` as its current colours.
    virtual int startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) = 0;
    // Ends the process with `status` (one of console/model/exit_status.h),
    // leaving `screen` on view.
    [[noreturn]] virtual void exitProgram(int status, const Screen& screen) = 0;
};

}  // namespace console
