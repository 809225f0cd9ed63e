/*
 * Keeps the tones in time order by starting each new one where the last ends, so a scan can stop
 * at the first tone that decides; append and cutCurrent drop finished tones before they look at
 * the ends of the list.
 */
#include "console/model/tone_queue.h"

#include <algorithm>

#include "console/model/timing.h"

namespace console {

void ToneQueue::advance(Nanos now) {
    const auto over = std::find_if(tones_.begin(), tones_.end(), [now](const ScheduledTone& tone) { return tone.end > now; });
    tones_.erase(tones_.begin(), over);
}

std::size_t ToneQueue::waiting(Nanos now) const {
    std::size_t count = 0;
    // Starts never fall towards the back, so the first tone already started ends the count.
    for (auto it = tones_.rbegin(); it != tones_.rend() && it->start > now; ++it) ++count;
    return count;
}

Nanos ToneQueue::nextStart(Nanos now) const {
    for (const ScheduledTone& tone : tones_)
        if (tone.end > now) return tone.end;
    return now;
}

const ScheduledTone& ToneQueue::append(std::uint32_t divisor, std::uint32_t playerTicks, Nanos now) {
    advance(now);
    const Nanos start = tones_.empty() ? now : tones_.back().end;
    tones_.push_back(ScheduledTone{divisor, start, start + playerTicksToNanos(playerTicks)});
    return tones_.back();
}

bool ToneQueue::cutCurrent(Nanos now) {
    advance(now);
    if (tones_.empty() || tones_.front().start > now) return false;
    // Cut at 30 of 100 ticks, the shift is 70, so a follower due at 100 starts at 30.
    const Nanos shift = tones_.front().end - now;
    tones_.erase(tones_.begin());
    for (ScheduledTone& tone : tones_) tone.start -= shift, tone.end -= shift;
    return true;
}

}  // namespace console
