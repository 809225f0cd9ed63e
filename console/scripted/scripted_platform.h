// A platform for tests: a virtual clock, keys fed from a script, the screen
// readable cell by cell, and the tone schedules, hand-overs and program end
// recorded.
// A whole program flow runs in-process in milliseconds, long waits included.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/keys.h"
#include "console/model/platform.h"

namespace console {

class ScriptedPlatform : public Platform {
public:
    // Thrown to unwind the program when it ends, hands over, or waits for a
    // key when the script has none left.
    struct ProgramEnded { int status; };
    struct HandedOver { std::string program; };
    struct OutOfKeys {};

    // A tone schedule as the console handed it, and when.
    struct HandedSchedule {
        Nanos at;
        std::vector<ScheduledTone> tones;
    };
    // A tone as it first appeared in a handed schedule (a tone appended), and
    // when. A cut moves the tones behind the one cut: those appear again,
    // with their new spans.
    struct RecordedTone {
        Nanos queuedAt;
        std::uint32_t divisor;
        Nanos start;
        Nanos end;
    };

    static constexpr Nanos second = 1'000'000'000;

    // Each character of `text` is one ordinary key, typed at `at` (default:
    // at once).
    void type(std::string_view text, Nanos at = -1);
    // One key (for instance console::key::f1) at `at`.
    void press(Key key, Nanos at = -1);
    // One ordinary key, its character, at `at`.
    void press(char c, Nanos at = -1) { press(Key::character(static_cast<std::uint8_t>(c)), at); }
    // The break key at `at`.
    void pressBreak(Nanos at = -1);
    // Makes `name` a program file that starts (anything else gives ENOENT),
    // or fails with `osError`.
    void addProgram(const std::string& name, int osError = 0) { programs_[name] = osError; }

    // What happened, for the tests.
    const Screen& shown() const { return shown_; }
    int presents() const { return presents_; }
    // How many times the program waited for a key.
    int keyWaits() const { return keyWaits_; }
    const std::vector<HandedSchedule>& schedules() const { return schedules_; }
    const std::vector<RecordedTone>& tones() const { return tones_; }
    std::size_t keysLeft() const { return keys_.size(); }
    TextAttribute handOverAttribute() const { return handOverAttribute_; }
    // Called whenever the program takes a key, so a test can look at the
    // screen shown at that moment.
    std::function<void(Key key)> onKey;

    Nanos now() override { return now_; }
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
    struct ScriptedKey {
        Nanos at;
        Key key;
    };
    void releaseBreaks();

    // The virtual clock starts at an arbitrary moment, not on a tick edge.
    Nanos now_ = 123'456'789;
    std::deque<ScriptedKey> keys_;
    std::vector<Nanos> breaks_;
    bool breakFlag_ = false;
    Screen shown_;
    int presents_ = 0;
    int keyWaits_ = 0;
    std::vector<HandedSchedule> schedules_;
    std::vector<RecordedTone> tones_;
    std::map<std::string, int> programs_;
    TextAttribute handOverAttribute_{};
};

// How a scripted run ended.
struct Outcome {
    enum class Kind { ended, handedOver, outOfKeys } kind;
    int status = 0;
    std::string program;
};

// Runs `program` until it ends, hands over, or waits for a key that the
// script does not hold.
Outcome runScripted(const std::function<void()>& program);

}  // namespace console
