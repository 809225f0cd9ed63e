#include "console/sound/schedule_feed.h"

#include <algorithm>
#include <cmath>

#include "console/model/timing.h"

namespace console {

namespace {

void dropPast(std::vector<PlannedTone>& tones, Nanos now) {
    tones.erase(tones.begin(), std::find_if(tones.begin(), tones.end(), [&](const PlannedTone& t) { return t.end > now; }));
}

std::uint32_t playerTicksOf(Nanos span) {
    const double ticks = static_cast<double>(span) / 1e9 / playerTicksToSeconds(1);
    return static_cast<std::uint32_t>(std::max(1L, std::lround(ticks)));
}

Nanos length(const PlannedTone& t) { return t.end - t.start; }

}  // namespace

void ScheduleFeed::hand(std::vector<PlannedTone> tones, Nanos now) {
    dropPast(tones, now);
    tones_ = std::move(tones);
}

void ScheduleFeed::feed(ToneSynth& synth, int sampleRate, Nanos at) {
    dropPast(fed_, at);
    dropPast(tones_, at);
    if (!fresh_) {
        // What the synthesiser holds is a prefix of the schedule: the rest is
        // appended.
        if (fed_.size() <= tones_.size() && std::equal(fed_.begin(), fed_.end(), tones_.begin())) {
            for (std::size_t i = fed_.size(); i < tones_.size(); ++i)
                synth.push(tones_[i].divisor, playerTicksOf(length(tones_[i])));
            fed_ = tones_;
            return;
        }
        // The tone sounding was cut: the others moved up, of the same lengths.
        if (!fed_.empty() && fed_.size() - 1 <= tones_.size() &&
            std::equal(fed_.begin() + 1, fed_.end(), tones_.begin(), [](const PlannedTone& a, const PlannedTone& b) {
                return a.divisor == b.divisor && length(a) == length(b);
            })) {
            synth.cutCurrent();
            for (std::size_t i = fed_.size() - 1; i < tones_.size(); ++i)
                synth.push(tones_[i].divisor, playerTicksOf(length(tones_[i])));
            fed_ = tones_;
            return;
        }
    }
    // Afresh: the synthesiser takes the schedule from `at` on.
    fresh_ = false;
    synth.clear();
    fed_ = tones_;
    dropPast(fed_, at);
    if (fed_.empty()) return;
    Nanos end = fed_.front().start;
    for (const PlannedTone& tone : fed_) {
        // A pause in the schedule stays a pause: a tone far above hearing.
        if (tone.start > end) synth.push(1, playerTicksOf(tone.start - end));
        synth.push(tone.divisor, playerTicksOf(length(tone)));
        end = tone.end;
    }
    synth.startChainAt(std::llround(static_cast<double>(at - fed_.front().start) * sampleRate / 1e9));
}

}  // namespace console
