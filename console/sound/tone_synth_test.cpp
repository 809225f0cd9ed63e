#include "console/sound/tone_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/model/timing.h"
#include "console/model/tone_queue.h"

namespace console {
namespace {

constexpr int rate = 48000;

// Samples of sound, from the first to the last one above the noise floor.
struct Heard {
    int first = -1, last = -1;
};
Heard heard(const std::vector<float>& out) {
    Heard h;
    for (int i = 0; i < static_cast<int>(out.size()); ++i)
        if (std::fabs(out[i]) > 1e-4) h.last = i, h.first = h.first < 0 ? i : h.first;
    return h;
}

int samplesOf(Nanos t) { return static_cast<int>(std::lround(static_cast<double>(t) * rate / 1e9)); }

TEST(ToneSynth, BackToBackTonesHaveExactLengthsAndNoGap) {
    ToneQueue q;
    q.append(2209, 19, 0);
    q.append(1835, 16, 0);
    q.append(36, 320, 0);  // far above hearing: silence
    ToneSynth synth(rate);
    synth.play(q.tones());
    synth.placeAt(0);
    std::vector<float> out(rate);
    synth.render(out.data(), static_cast<int>(out.size()));
    const int toneEnd = samplesOf(q.tones()[1].end);
    // Sound throughout both audible tones (allowing the 2 ms fade-in), then quiet.
    int silentRun = 0, longestSilentRun = 0;
    for (int i = 100; i < toneEnd; ++i) {
        silentRun = std::fabs(out[i]) < 1e-4 ? silentRun + 1 : 0;
        longestSilentRun = std::max(longestSilentRun, silentRun);
    }
    EXPECT_LT(longestSilentRun, 3);
    for (int i = toneEnd + 200; i < rate; ++i) ASSERT_LT(std::fabs(out[i]), 1e-6f) << i;
    for (float v : out) ASSERT_LE(std::fabs(v), ToneSynth::amplitude * 1.3f);
    EXPECT_TRUE(synth.silent());
}

// The schedule placed on the output: started late (the part before is not
// heard), or ahead of the first tone (silence first); the tone keeps its
// place either way.
TEST(ToneSynth, SoundStartsWhereTheScheduleIsAtThePlacing) {
    const Nanos toneLength = playerTicksToNanos(100);
    for (const Nanos placedAt : {Nanos{0}, Nanos{20'000'000}, Nanos{-20'000'000}, toneLength - 10'000'000}) {
        ToneQueue q;
        q.append(2209, 100, 0);
        q.append(36, 100, 0);  // silence after it
        ToneSynth synth(rate);
        synth.play(q.tones());
        synth.placeAt(placedAt);
        std::vector<float> out(3 * samplesOf(toneLength));
        synth.render(out.data(), static_cast<int>(out.size()));
        const Heard h = heard(out);
        EXPECT_NEAR(h.first, std::max(0, samplesOf(-placedAt)), 2) << "placed at " << placedAt;
        EXPECT_NEAR(h.last, samplesOf(toneLength - placedAt) + 96, 3) << "placed at " << placedAt;  // the end plus the 2 ms fade-out
    }
}

// A schedule handed again while a tone sounds: the one after a cut takes over
// at once; one with a tone appended plays on unbroken.
TEST(ToneSynth, ScheduleHandedAgainMidToneTakesEffectAtItsMoments) {
    ToneQueue q;
    q.append(2209, 1000, 0);
    ToneSynth synth(rate), untouched(rate);
    for (ToneSynth* s : {&synth, &untouched}) s->play(q.tones()), s->placeAt(0);
    std::vector<float> first(7200), second(7200);
    synth.render(first.data(), 4800);  // 100 ms of the long tone
    q.append(1835, 16, 100'000'000);
    synth.play(q.tones());
    synth.render(first.data() + 4800, 2400);
    // Appending changed nothing of the sounding tone: no fade, no jump.
    untouched.render(second.data(), 7200);
    EXPECT_EQ(first, second);
    // Cut at 150 ms: the 650 Hz tone sounds from there for its 16 ticks.
    ASSERT_TRUE(q.cutCurrent(150'000'000));
    synth.play(q.tones());
    std::vector<float> rest(4800);
    synth.render(rest.data(), 4800);
    const Heard h = heard(rest);
    EXPECT_EQ(h.first, 0);
    EXPECT_NEAR(h.last, samplesOf(playerTicksToNanos(16)) + 96, 3);
    int crossings = 0;
    for (int i = 1; i < samplesOf(playerTicksToNanos(16)); ++i) crossings += rest[i - 1] < 0 && rest[i] >= 0;
    EXPECT_NEAR(crossings, 650 * playerTicksToSeconds(16), 1.5);
    EXPECT_TRUE(synth.silent());
}

}  // namespace
}  // namespace console
