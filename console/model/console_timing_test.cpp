// The console's time and sound operations on the virtual clock: delays,
// tones, the bell, and the last tone heard out at the program's end.
#include <gtest/gtest.h>

#include "console/model/console.h"
#include "console/model/timing.h"
#include "console/scripted/scripted_platform.h"

namespace console {
namespace {

constexpr Nanos second = ScriptedPlatform::second;

TEST(Delay, TickCountsAndWindow) {
    struct Case {
        double seconds;
        std::int64_t ticks;
    } cases[] = {{2, 36}, {7, 127}, {8, 146}, {0.02, 0}, {0.03, 1}, {86400, 1573040}};
    for (const Case& c : cases) {
        for (Nanos phase : {Nanos{0}, Nanos{1}, Nanos{27'000'000}, Nanos{54'900'000}}) {
            ScriptedPlatform p;
            p.sleepUntil(clockTickStart(100) + phase + 123'456'789);
            Console con(p);
            const Nanos before = p.now();
            con.delaySeconds(c.seconds);
            const Nanos waited = p.now() - before;
            const double period = 1e9 / ticksPerSecond;
            if (c.ticks == 0) {
                EXPECT_EQ(waited, 0);
            } else {
                EXPECT_GE(waited, (c.ticks - 1) * period - 1) << c.seconds;
                EXPECT_LE(waited, c.ticks * period + 1) << c.seconds;
            }
        }
    }
}

TEST(Delay, OutOfRangeIsError5AndKeysWait) {
    for (double bad : {-1.0, 86401.0}) {
        ScriptedPlatform p;
        Console con(p);
        EXPECT_EQ(runScripted([&] { con.delaySeconds(bad); }).kind, Outcome::Kind::ended);
        EXPECT_EQ(p.shown().at(2, 7).code, '5');
    }
    ScriptedPlatform p;
    Console con(p);
    p.type("a", p.now() + second / 2);
    p.type("b", p.now() + second);
    con.delaySeconds(2);
    EXPECT_EQ(con.readKey(), Key::character('a'));
    EXPECT_EQ(con.readKey(), Key::character('b'));
}

TEST(Tones, DurationsFrequenciesAndBell) {
    ScriptedPlatform p;
    Console con(p);
    con.playTone(540, 0.6);
    con.playTone(650, 0.5);
    con.playTone(32767, 10);
    con.playTone(37, 0.01);  // rounds to 0, at least 1
    con.writeChar(7);
    const struct {
        std::uint32_t divisor;
        std::int64_t playerTicks;
    } want[] = {{2209, 19}, {1835, 16}, {36, 320}, {32248, 1}, {1492, 144}};
    ASSERT_EQ(p.tones().size(), 5u);
    // Back to back from the first call on; after each call the back end is
    // handed the whole schedule, which is the console's own.
    Nanos start = p.tones()[0].start;
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(p.tones()[i].divisor, want[i].divisor) << i;
        EXPECT_EQ(p.tones()[i].start, start) << i;
        EXPECT_EQ(p.tones()[i].end, start + playerTicksToNanos(want[i].playerTicks)) << i;
        start = p.tones()[i].end;
        ASSERT_EQ(p.schedules()[i].tones.size(), i + 1);
        EXPECT_EQ(p.schedules()[i].tones.back(), con.toneQueue().tones()[i]);
    }
    EXPECT_EQ(con.screen().at(1, 1).code, ' ');  // the bell writes nothing
}

TEST(Tones, BadArgumentsAreError5) {
    const struct {
        double frequency, duration;
    } cases[] = {{36.0, 1.0}, {32768.0, 1.0}, {440.0, -1.0}, {440.0, 67108865.0}};
    for (const auto& c : cases) {
        ScriptedPlatform p;
        Console con(p);
        EXPECT_EQ(runScripted([&] { con.playTone(c.frequency, c.duration); }).kind, Outcome::Kind::ended);
        EXPECT_EQ(p.shown().at(2, 7).code, '5');
        EXPECT_TRUE(p.tones().empty());
    }
}

TEST(Tones, HundredAlternatingTonesWaitOnlyWhenTheQueueIsFull) {
    ScriptedPlatform p;
    Console con(p);
    const Nanos start = p.now();
    std::vector<Nanos> returnedAt;
    for (int i = 0; i < 100; ++i) {
        con.playTone(i % 2 ? 650 : 540, i % 2 ? 0.5 : 0.6);
        returnedAt.push_back(p.now());
    }
    // The first 33 (one sounding, 32 waiting) return at once.
    for (int i = 0; i < 33; ++i) EXPECT_EQ(returnedAt[i], start) << i;
    // Each later call waits for the player to take one tone out.
    const auto& tones = p.tones();
    for (int i = 33; i < 100; ++i) EXPECT_GT(returnedAt[i], returnedAt[i - 1]) << i;
    EXPECT_EQ(con.toneQueue().waiting(p.now()), 32u);
    EXPECT_EQ(tones.size(), 100u);
    const auto& q = con.toneQueue().tones();
    for (std::size_t i = 1; i < q.size(); ++i) EXPECT_EQ(q[i].start, q[i - 1].end);
    // 100th call returned when tone 68 (index 67) started.
    EXPECT_EQ(returnedAt[99], q[q.size() - 33].start);
}

TEST(Tones, SilentTailDoesNotDelayAFollowingDelay) {
    ScriptedPlatform p;
    Console con(p);
    for (int i = 0; i < 10; ++i) con.playTone(540, 0.6), con.playTone(650, 0.5);
    con.playTone(32767, 10);
    const Nanos before = p.now();
    con.delaySeconds(2);
    EXPECT_LE(p.now() - before, static_cast<Nanos>(36 * 1e9 / ticksPerSecond) + 1);
    EXPECT_GT(con.toneQueue().idleAt(), before);
}

TEST(Tones, EndProgramWaitsForTheLastTone) {
    ScriptedPlatform p;
    Console con(p);
    for (int i = 0; i < 5; ++i) con.playTone(540, 0.6);
    const Nanos last = con.toneQueue().idleAt();
    EXPECT_EQ(runScripted([&] { con.endProgram(); }).kind, Outcome::Kind::ended);
    EXPECT_EQ(p.now(), last);
}

TEST(Tones, ZeroDurationCutsTheSoundingTone) {
    ScriptedPlatform p;
    Console con(p);
    con.playTone(540, 10);
    con.playTone(650, 10);
    p.sleepUntil(p.now() + 100'000'000);
    const Nanos cutAt = p.now();
    con.playTone(440, 0);
    // The back end is handed the schedule after the cut: the second tone,
    // moved up to start at once.
    ASSERT_EQ(p.schedules().size(), 3u);
    EXPECT_EQ(p.schedules().back().at, cutAt);
    ASSERT_EQ(p.schedules().back().tones.size(), 1u);
    const ScheduledTone moved = p.schedules().back().tones[0];
    EXPECT_EQ(moved.divisor, 1835u);
    EXPECT_EQ(moved.start, cutAt);
    EXPECT_EQ(moved.end, cutAt + playerTicksToNanos(320));
    ASSERT_EQ(con.toneQueue().tones().size(), 1u);
    EXPECT_EQ(con.toneQueue().tones()[0], moved);
    // With nothing sounding there is nothing to cut, and nothing is handed.
    p.sleepUntil(moved.end);
    con.playTone(440, 0);
    EXPECT_EQ(p.schedules().size(), 3u);
}

TEST(Tones, BreakIsNotExaminedByDelayOrTone) {
    ScriptedPlatform p;
    Console con(p);
    p.pressBreak();
    con.delaySeconds(1);
    con.playTone(540, 1);
    con.moveCursor(3, 3);
    con.clearScreen();
    EXPECT_EQ(runScripted([&] { con.printText("x"); }).kind, Outcome::Kind::ended);
    EXPECT_EQ(p.shown().at(1, 1).code, ' ');
}

}  // namespace
}  // namespace console
