// The PC timer's two clocks, derived from one monotonic clock: the clock tick
// of 18.20648193359375 per second (1193180 / 65536), and the tone player's
// tick, 32 times faster (about 582.6 per second). Tone frequencies are
// divisors of the timer's input clock, 1193182 Hz.
#pragma once

#include <cstdint>

#include "console/model/platform.h"

namespace console {

inline constexpr std::int64_t timerHz = 1193182;
inline constexpr double ticksPerSecond = 18.20648193359375;
// Clock ticks per second times 65536, exactly.
inline constexpr std::int64_t tickRate65536 = 1193180;
// A player tick is 1/32 of a clock tick: it lasts playerTickUnits /
// tickRate65536 seconds (2048 / 1193180 s, about 1.716 ms).
inline constexpr std::int64_t playerTickUnits = 65536 / 32;

// Length of `ticks` player ticks in seconds, unrounded (for sample counts).
constexpr double playerTicksToSeconds(double ticks) {
    return ticks * static_cast<double>(playerTickUnits) / static_cast<double>(tickRate65536);
}

// Number of whole clock ticks elapsed `t` ns after the origin.
constexpr std::int64_t clockTickAt(Nanos t) {
    return static_cast<std::int64_t>((static_cast<__int128>(t) * tickRate65536) / (static_cast<__int128>(65536) * 1000000000));
}
// The moment clock tick `k` begins, rounded up to the next nanosecond.
constexpr Nanos clockTickStart(std::int64_t k) {
    const __int128 num = static_cast<__int128>(k) * 65536 * 1000000000;
    return static_cast<Nanos>((num + tickRate65536 - 1) / tickRate65536);
}
// Length of `ticks` player ticks in ns, rounded to the nearest.
constexpr Nanos playerTicksToNanos(std::int64_t ticks) {
    const __int128 num = static_cast<__int128>(ticks) * playerTickUnits * 1000000000;
    return static_cast<Nanos>((num + tickRate65536 / 2) / tickRate65536);
}

}  // namespace console
