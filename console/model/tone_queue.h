// The tone player's schedule: the one record of which tone sounds when. Tones
// follow one another without gaps on the monotonic clock, so the program's view
// of the player (how many tones wait, when the last one ends) is exact whether
// or not sound can be heard; the back end is handed this schedule after every
// change (Platform::playSchedule) and plays it as it stands.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/model/platform.h"

namespace console {

class ToneQueue {
public:
    static constexpr std::size_t capacity = 32;  // waiting tones, besides the one sounding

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
    // Appends a tone of `playerTicks` player ticks, after forgetting what is
    // over at `now`: it starts at once when the player is idle, else right
    // after the last one.
    const ScheduledTone& append(std::uint32_t divisor, std::uint32_t playerTicks, Nanos now);
    // Cuts the tone sounding at `now`; the tones behind it move up. False when
    // none sounds (nothing changes).
    bool cutCurrent(Nanos now);
    // Oldest first: the tone sounding (if any), then the waiting ones.
    std::span<const ScheduledTone> tones() const { return tones_; }

private:
    // At most capacity + 1 tones, so taking the first out is cheap.
    std::vector<ScheduledTone> tones_;
};

}  // namespace console
