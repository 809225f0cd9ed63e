// The speaker's sound: a band-limited square wave (PolyBLEP) rendered from a
// list of tones, back to back in sample time, with the phase carried across
// tone boundaries so there is no gap and no click. Tones above what can be
// heard (or above the output's Nyquist limit) are silence; a 2 ms ramp softens
// the start and end of sound.
#pragma once

#include <cstdint>
#include <deque>

namespace console {

class ToneSynth {
public:
    explicit ToneSynth(int sampleRate) : rate_(sampleRate) {}

    void push(std::uint32_t divisor, std::uint32_t playerTicks);
    void cutCurrent();
    bool idle() const { return !current_ && tones_.empty(); }
    // Idle and faded out: rendering would give nothing but zeros.
    bool silent() const { return idle() && gain_ == 0.0; }
    void render(float* out, int frames);

    static constexpr float amplitude = 0.25f;
    // Highest frequency rendered as sound.
    double audibleLimit() const;

private:
    struct Tone {
        std::uint32_t divisor, playerTicks;
    };
    bool startNext();

    int rate_;
    std::deque<Tone> tones_;
    bool current_ = false;
    bool chainOpen_ = false;  // tones follow one another with no pause
    double frequency_ = 0;     // of the tone sounding
    double lastAudible_ = 440;  // what a fade-out keeps playing
    bool audible_ = false;
    std::int64_t sample_ = 0;      // samples since the chain of tones began
    std::int64_t endSample_ = 0;   // where the current tone ends
    std::int64_t chainTicks_ = 0;  // player ticks of the chain so far
    double phase_ = 0;
    double gain_ = 0;
};

}  // namespace console
