// The two clocks of the PC timer, as timing.h derives them.
#include "console/model/timing.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Clock, TickArithmetic) {
    EXPECT_EQ(clockTickAt(clockTickStart(1000)), 1000);
    EXPECT_EQ(clockTickAt(clockTickStart(1000) - 1), 999);
    EXPECT_EQ(clockTickAt(0), 0);
    // A day of ticks stays exact: no overflow in the 128-bit products.
    const std::int64_t day = 1573040;  // clock ticks in 24 hours
    EXPECT_EQ(clockTickAt(clockTickStart(day)), day);
}

TEST(Clock, PlayerTicksAreAThirtySecondOfAClockTick) {
    EXPECT_NEAR(static_cast<double>(playerTicksToNanos(32)), 1e9 / ticksPerSecond, 1.0);
    EXPECT_NEAR(playerTicksToSeconds(32), 1.0 / ticksPerSecond, 1e-12);
    // The rounded and the unrounded lengths agree to the nanosecond.
    for (std::int64_t ticks : {1, 19, 16, 320, 100000})
        EXPECT_NEAR(static_cast<double>(playerTicksToNanos(ticks)), playerTicksToSeconds(static_cast<double>(ticks)) * 1e9,
                    0.5)
            << ticks;
}

}  // namespace
}  // namespace console
