#include "console/model/tone_queue.h"

#include "console/model/timing.h"

namespace console {

void ToneQueue::advance(Nanos now) {
    while (!tones_.empty() && tones_.front().end <= now) tones_.pop_front();
}

std::size_t ToneQueue::waiting(Nanos now) const {
    std::size_t count = 0;
    for (auto it = tones_.rbegin(); it != tones_.rend() && it->start > now; ++it) ++count;
    return count;
}

Nanos ToneQueue::nextStart(Nanos now) const {
    for (const Tone& tone : tones_)
        if (tone.end > now) return tone.end;
    return now;
}

const ToneQueue::Tone& ToneQueue::append(std::uint32_t divisor, std::uint32_t playerTicks, Nanos now) {
    advance(now);
    const Nanos start = tones_.empty() ? now : tones_.back().end;
    tones_.push_back(Tone{divisor, playerTicks, start, start + playerTicksToNanos(playerTicks)});
    return tones_.back();
}

void ToneQueue::cutCurrent(Nanos now) {
    advance(now);
    if (tones_.empty() || tones_.front().start > now) return;
    const Nanos shift = tones_.front().end - now;
    tones_.pop_front();
    for (Tone& tone : tones_) tone.start -= shift, tone.end -= shift;
}

}  // namespace console
