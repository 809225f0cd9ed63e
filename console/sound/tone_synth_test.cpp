#include "console/sound/tone_synth.h"

#include <gtest/gtest.h>

#include "console/model/timing.h"

#include <cmath>
#include <vector>

namespace console {
namespace {

TEST(ToneSynth, BackToBackTonesHaveExactLengthsAndNoGap) {
    ToneSynth synth(48000);
    synth.push(2209, 19);
    synth.push(1835, 16);
    synth.push(36, 320);  // far above hearing: silence
    std::vector<float> out(48000);
    synth.render(out.data(), static_cast<int>(out.size()));
    const int toneEnd = static_cast<int>(std::lround(playerTicksToSeconds(35) * 48000));
    // Sound throughout both audible tones (allowing the 2 ms fade-in), then quiet.
    int silentRun = 0, longestSilentRun = 0;
    for (int i = 100; i < toneEnd; ++i) {
        silentRun = std::fabs(out[i]) < 1e-4 ? silentRun + 1 : 0;
        longestSilentRun = std::max(longestSilentRun, silentRun);
    }
    EXPECT_LT(longestSilentRun, 3);
    for (int i = toneEnd + 200; i < 48000; ++i) ASSERT_LT(std::fabs(out[i]), 1e-6f) << i;
    for (float v : out) ASSERT_LE(std::fabs(v), ToneSynth::amplitude * 1.3f);
    EXPECT_TRUE(synth.idle());
}

TEST(ToneSynth, CutMovesToTheNextTone) {
    ToneSynth synth(48000);
    synth.push(2209, 1000);
    synth.push(1835, 1);
    std::vector<float> out(100);
    synth.render(out.data(), 100);
    synth.cutCurrent();
    EXPECT_FALSE(synth.idle());
    synth.render(out.data(), 100);  // the one-tick tone takes 82 samples
    EXPECT_TRUE(synth.idle());
}

}  // namespace
}  // namespace console
