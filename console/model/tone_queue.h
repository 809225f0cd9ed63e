// The tone player's schedule. Tones follow one another without gaps on the
// monotonic clock, so the program's view of the player (how many tones wait,
// when the last one ends) is exact whether or not sound can be heard; the
// speaker back end renders the same sequence of tones.
#pragma once

#include <cstdint>
#include <deque>

#include "console/model/platform.h"

namespace console {

class ToneQueue {
public:
    static constexpr std::size_t capacity = 32;  // waiting tones, besides the one sounding

    struct Tone {
        std::uint32_t divisor;
        std::uint32_t playerTicks;
        Nanos start;
        Nanos end;
    };

    // Forgets the tones that are over at `now`.
    void advance(Nanos now);
    // Tones queued at `now` that have not started yet.
    std::size_t waiting(Nanos now) const;
    bool idle(Nanos now) const { return tones_.empty() || tones_.back().end <= now; }
    // When the tone now sounding ends (the next waiting tone starts); only
    // meaningful while one sounds.
    Nanos nextStart(Nanos now) const;
    // When the player goes idle.
    Nanos idleAt() const { return tones_.empty() ? 0 : tones_.back().end; }
    // Appends a tone: it starts at once when the player is idle, else right
    // after the last one.
    const Tone& append(std::uint32_t divisor, std::uint32_t playerTicks, Nanos now);
    // Cuts the tone sounding at `now`; the tones behind it move up.
    void cutCurrent(Nanos now);
    const std::deque<Tone>& tones() const { return tones_; }

private:
    std::deque<Tone> tones_;
};

}  // namespace console
