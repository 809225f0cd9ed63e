// What the console needs from the machine it runs on. One back end drives a
// POSIX terminal, one is scripted for tests; others (a web page) sit beside
// them. The console calls these from the program's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "console/model/keys.h"
#include "console/model/screen.h"

namespace console {

// Monotonic time in nanoseconds; the origin is the back end's own.
using Nanos = std::int64_t;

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
    // first. May return early for no reason; the caller polls again.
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
    // Appends a square-wave tone of 1193182 / divisor Hz lasting `playerTicks`
    // 1/582.6 s ticks to the sound output, right after what it already holds.
    virtual void soundTone(std::uint32_t divisor, std::uint32_t playerTicks) = 0;
    // Cuts the tone now sounding; the next appended one follows at once.
    virtual void soundCutCurrent() = 0;

    // ---- Programs
    // Starts the program file `name` in place of this one, screen and keys
    // handed over as they are. Returns only on failure, with the operating
    // system's error number (errno values; ENOTDIR for a missing directory on
    // the way).
    // The terminal takes `attribute` as its current colours.
    virtual int startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) = 0;
    // Ends the process with `status`, leaving `screen` on view.
    [[noreturn]] virtual void exitProgram(int status, const Screen& screen) = 0;
};

}  // namespace console
