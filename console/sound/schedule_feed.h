// Feeds a tone schedule to the synthesiser as the console hands it over:
// each time a whole new schedule (the tones from now on, back to back), of
// which the synthesiser is given only what changed, so that a tone appended
// while others sound follows them without a break in the wave, and a cut
// tone is cut where the wave is. Anything else (the first schedule, or one
// that does not follow from the last) places the synthesiser afresh on the
// clock: where the output starts late, what fell due is left out, never
// shifted. Plain data; the device back ends (waveOut) own one under their
// lock.
#pragma once

#include <cstdint>
#include <vector>

#include "console/model/platform.h"
#include "console/sound/tone_synth.h"

namespace console {

struct PlannedTone {
    std::uint32_t divisor;
    Nanos start, end;
    friend constexpr bool operator==(PlannedTone, PlannedTone) = default;
};

class ScheduleFeed {
public:
    // A new schedule, handed over at `now`.
    void hand(std::vector<PlannedTone> tones, Nanos now);
    // Before the synthesiser renders output that starts sounding at `at`:
    // gives it what changed since the last call.
    void feed(ToneSynth& synth, int sampleRate, Nanos at);
    // The next feed places the synthesiser afresh (a device just opened).
    void restart() { fresh_ = true; }
    // Nothing to sound at or after `now`.
    bool idle(Nanos now) const { return tones_.empty() || tones_.back().end <= now; }

private:
    enum class Change { none, appended, cut, other };
    std::vector<PlannedTone> tones_;  // as last handed, the past dropped
    std::vector<PlannedTone> fed_;    // what the synthesiser holds, the past dropped
    bool fresh_ = true;
};

}  // namespace console
