/*
 * Turns a tone schedule into samples. render() takes each sample's moment from timeOf(), moves
 * current_ past the spans that are over, and steers gain and phase from the span it finds. play()
 * swaps the schedule and placeAt() the time base; neither touches gain or phase, so the wave runs
 * on. Nothing here locks, so callers on several threads have to serialise their calls.
 */
#include "console/sound/tone_synth.h"

#include <algorithm>
#include <cmath>

#include "console/model/timing.h"

namespace console {

namespace {

// Rounds the jump at phase 0 over one sample step `dt` on either side: at t = 0 it gives -1, which
// brings the square's 1 down to 0.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double ToneSynth::audibleLimit() const { return std::min(20000.0, rate_ * 0.45); }

void ToneSynth::play(std::span<const ScheduledTone> tones) {
    tones_.assign(tones.begin(), tones.end());
    current_ = 0;
}

void ToneSynth::placeAt(Nanos t) {
    origin_ = t;
    sample_ = 0;
}

Nanos ToneSynth::timeOf(std::int64_t n) const {
    // In 64 bits the product would overflow after some 53 hours at 48 kHz.
    return origin_ + static_cast<Nanos>(static_cast<__int128>(n) * 1'000'000'000 / rate_);
}

bool ToneSynth::silent() const { return gain_ == 0.0 && (tones_.empty() || tones_.back().end <= timeOf(sample_)); }

void ToneSynth::render(float* out, int frames) {
    if (silent()) {
        std::fill(out, out + frames, 0.0f);
        // Silent samples still count, or a later tone would sound late.
        sample_ += frames;
        return;
    }
    const double ramp = 1.0 / (0.002 * rate_);
    for (int i = 0; i < frames; ++i, ++sample_) {
        const Nanos t = timeOf(sample_);
        while (current_ < tones_.size() && tones_[current_].end <= t) ++current_;
        double target = 0.0;
        if (current_ < tones_.size() && tones_[current_].start <= t) {
            const double frequency = static_cast<double>(timerHz) / tones_[current_].divisor;
            if (frequency <= audibleLimit()) target = 1.0, lastAudible_ = frequency;
        }
        gain_ = gain_ < target ? std::min(target, gain_ + ramp) : std::max(target, gain_ - ramp);
        float value = 0.0f;
        if (gain_ > 0.0) {
            const double dt = lastAudible_ / rate_;
            double square = phase_ < 0.5 ? 1.0 : -1.0;
            square += polyBlep(phase_, dt);
            square -= polyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
            value = static_cast<float>(amplitude * gain_ * square);
            phase_ += dt;
            if (phase_ >= 1.0) phase_ -= 1.0;
        } else {
            phase_ = 0.0;
        }
        out[i] = value;
    }
}

}  // namespace console
