// The tone player's schedule: tones back to back on the clock, what waits,
// and the cut of the sounding tone.
#include "console/model/tone_queue.h"

#include <gtest/gtest.h>

#include "console/model/timing.h"

namespace console {
namespace {

constexpr Nanos t0 = 1'000'000;

TEST(ToneQueue, TonesFollowOneAnotherWithoutGaps) {
    ToneQueue q;
    EXPECT_TRUE(q.idle(t0));
    EXPECT_EQ(q.idleAt(), 0);
    // Held by value: append returns a reference into the vector, which the next append may move.
    const ScheduledTone first = q.append(2209, 19, t0);
    const ScheduledTone second = q.append(1835, 16, t0);
    EXPECT_EQ(first.start, t0);
    EXPECT_EQ(first.end, t0 + playerTicksToNanos(19));
    EXPECT_EQ(second.start, first.end);
    EXPECT_EQ(second.end, first.end + playerTicksToNanos(16));
    EXPECT_EQ(q.idleAt(), second.end);
    EXPECT_FALSE(q.idle(second.end - 1));
    EXPECT_TRUE(q.idle(second.end));
}

TEST(ToneQueue, WaitingCountsOnlyTonesNotStarted) {
    ToneQueue q;
    for (int i = 0; i < 5; ++i) q.append(1000, 10, t0);
    EXPECT_EQ(q.waiting(t0), 4u);  // the first one sounds
    const Nanos oneTone = playerTicksToNanos(10);
    EXPECT_EQ(q.nextStart(t0), t0 + oneTone);
    // The second tone starts at exactly this moment and no longer waits: five tones less two
    // started leaves three.
    EXPECT_EQ(q.waiting(t0 + oneTone), 3u);
    // Nothing has been erased yet, so nextStart has to step over the finished first tone to the
    // second one's end.
    EXPECT_EQ(q.nextStart(t0 + oneTone + 1), t0 + 2 * oneTone);
    // Tones that are over are forgotten.
    q.advance(t0 + 2 * oneTone);
    EXPECT_EQ(q.tones().size(), 3u);
    // Every start is past by now, so none waits, though three tones are still stored.
    EXPECT_EQ(q.waiting(t0 + 5 * oneTone), 0u);
}

TEST(ToneQueue, AfterAPauseTheNextToneStartsAtOnce) {
    ToneQueue q;
    const ScheduledTone first = q.append(1000, 10, t0);
    const Nanos later = first.end + 5'000'000;
    const ScheduledTone next = q.append(1000, 10, later);
    EXPECT_EQ(next.start, later);
    // append dropped the finished tone first, found the queue empty and so took `later` as the
    // start.
    EXPECT_EQ(q.tones().size(), 1u);
}

TEST(ToneQueue, CutMovesTheWaitingTonesUp) {
    ToneQueue q;
    q.append(1000, 100, t0);
    q.append(2000, 10, t0);
    const Nanos now = t0 + playerTicksToNanos(30);
    EXPECT_TRUE(q.cutCurrent(now));
    ASSERT_EQ(q.tones().size(), 1u);
    EXPECT_EQ(q.tones().front().divisor, 2000u);
    // The shift is the exact number of nanoseconds left of the first tone, so the second starts at
    // `now` with no rounding difference.
    EXPECT_EQ(q.tones().front().start, now);
    EXPECT_EQ(q.tones().front().end, now + playerTicksToNanos(10));
    // Nothing sounding: nothing to cut.
    ToneQueue idle;
    EXPECT_FALSE(idle.cutCurrent(now));
    EXPECT_TRUE(idle.tones().empty());
}

}  // namespace
}  // namespace console
