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

// A chain placed on the output: skipped into (the output started late) or
// after a lead of silence; the tone keeps its place either way.
TEST(ToneSynth, ChainStartsWhereItIsPlaced) {
    const int toneLength = static_cast<int>(std::lround(playerTicksToSeconds(100) * 48000));
    for (const int start : {0, 1000, -1000, toneLength - 500}) {
        ToneSynth synth(48000);
        synth.push(2209, 100);
        synth.push(36, 100);  // silence after it
        synth.startChainAt(start);
        std::vector<float> out(3 * toneLength);
        synth.render(out.data(), static_cast<int>(out.size()));
        int first = -1, last = -1;
        for (int i = 0; i < static_cast<int>(out.size()); ++i)
            if (std::fabs(out[i]) > 1e-4) last = i, first = first < 0 ? i : first;
        const int wantFirst = std::max(0, -start), wantEnd = toneLength - start;
        EXPECT_NEAR(first, wantFirst, 2) << "start " << start;
        EXPECT_NEAR(last, wantEnd + 96, 3) << "start " << start;  // the end plus the 2 ms fade-out
    }
}

}  // namespace
}  // namespace console
