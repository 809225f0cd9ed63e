#include "console/sound/tone_synth.h"

#include <algorithm>
#include <cmath>

#include "console/model/timing.h"

namespace console {

namespace {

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

void ToneSynth::push(std::uint32_t divisor, std::uint32_t playerTicks) { tones_.push_back(Tone{divisor, playerTicks}); }

void ToneSynth::cutCurrent() {
    current_ = false;
    chainOpen_ = false;
}

void ToneSynth::clear() {
    tones_.clear();
    chainStart_ = 0;
    current_ = false;
    chainOpen_ = false;
}

bool ToneSynth::startNext() {
    if (tones_.empty()) return false;
    const Tone tone = tones_.front();
    tones_.pop_front();
    if (!chainOpen_) {
        // After a pause the chain starts afresh at this sample.
        sample_ = chainStart_, chainTicks_ = 0, chainOpen_ = true;
        chainStart_ = 0;
    }
    chainTicks_ += tone.playerTicks;
    // Tone ends are placed from the chain's total length, so rounding never
    // accumulates.
    endSample_ = static_cast<std::int64_t>(std::llround(playerTicksToSeconds(static_cast<double>(chainTicks_)) * rate_));
    frequency_ = static_cast<double>(timerHz) / tone.divisor;
    audible_ = frequency_ <= audibleLimit();
    if (audible_) lastAudible_ = frequency_;
    current_ = true;
    return true;
}

void ToneSynth::render(float* out, int frames) {
    if (silent()) {
        std::fill(out, out + frames, 0.0f);
        return;
    }
    const double ramp = 1.0 / (0.002 * rate_);
    for (int i = 0; i < frames; ++i) {
        if (current_ && sample_ >= endSample_) current_ = false;
        if (!current_ && !startNext()) chainOpen_ = false;
        const double target = current_ && audible_ && sample_ >= 0 ? 1.0 : 0.0;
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
        if (current_) ++sample_;
    }
}

}  // namespace console
