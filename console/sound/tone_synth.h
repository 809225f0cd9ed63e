// The speaker's sound: a band-limited square wave (PolyBLEP) rendered from the
// console's tone schedule. Each sample is a moment on the schedule's clock,
// placed once by placeAt; the sample sounds the tone whose span holds that
// moment, so tones keep their places exactly (a schedule handed again mid-tone,
// a late start: nothing shifts) and rounding never accumulates. The phase runs
// on across tone boundaries, so back-to-back tones have no gap and no click.
// Tones above what can be heard (or above the output's Nyquist limit), and the
// moments no tone holds, are silence; a 2 ms ramp softens the start and end of
// sound.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/model/platform.h"

namespace console {

class ToneSynth {
public:
    explicit ToneSynth(int sampleRate) : rate_(sampleRate) {}

    // The schedule from now on; it replaces the one handed before.
    void play(std::span<const ScheduledTone> tones);
    // The next sample rendered is the moment `t` of the schedule's clock; the
    // ones after it follow at the sample rate.
    void placeAt(Nanos t);
    // Nothing left to sound from the next sample on, and faded out: rendering
    // would give nothing but zeros.
    bool silent() const;
    void render(float* out, int frames);

    static constexpr float amplitude = 0.25f;
    // Highest frequency rendered as sound.
    double audibleLimit() const;

private:
    // The moment of the schedule's clock that sample `n` (counted from the
    // placing) stands for.
    Nanos timeOf(std::int64_t n) const;

    int rate_;
    std::vector<ScheduledTone> tones_;
    std::size_t current_ = 0;   // tones before it are over
    Nanos origin_ = 0;          // the moment of sample 0
    std::int64_t sample_ = 0;   // the next sample
    double lastAudible_ = 440;  // what a fade-out keeps playing
    double phase_ = 0;
    double gain_ = 0;
};

}  // namespace console
