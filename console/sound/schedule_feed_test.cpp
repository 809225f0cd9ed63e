#include "console/sound/schedule_feed.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/model/timing.h"

namespace {

using namespace console;

constexpr int rate = 48000;
constexpr Nanos ms = 1'000'000;

std::vector<float> render(ToneSynth& synth, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    synth.render(out.data(), frames);
    return out;
}

// The sample index of each rising edge of the wave.
std::vector<int> risingEdges(const std::vector<float>& wave) {
    std::vector<int> edges;
    for (std::size_t i = 1; i < wave.size(); ++i)
        if (wave[i - 1] < 0 && wave[i] >= 0) edges.push_back(static_cast<int>(i));
    return edges;
}

TEST(ScheduleFeed, AnAppendedToneFollowsWithoutABreakInTheWave) {
    ScheduleFeed feed;
    ToneSynth synth(rate);
    const PlannedTone first{2209, 0, 100 * ms};
    feed.hand({first}, 0);
    feed.feed(synth, rate, 0);
    std::vector<float> wave = render(synth, rate / 50);  // 20 ms
    // Appended while the first sounds: the synthesiser keeps its phase.
    feed.hand({first, PlannedTone{1835, 100 * ms, 200 * ms}}, 20 * ms);
    feed.feed(synth, rate, 20 * ms);
    const std::vector<float> more = render(synth, rate / 50);
    wave.insert(wave.end(), more.begin(), more.end());
    const std::vector<int> edges = risingEdges(wave);
    ASSERT_GT(edges.size(), 10u);
    // 540 Hz: a period of about 88.9 samples all through, no edge out of step.
    for (std::size_t i = 1; i < edges.size(); ++i) EXPECT_NEAR(edges[i] - edges[i - 1], 88.9, 1.5) << i;
}

TEST(ScheduleFeed, ALateStartLeavesOutWhatFellDue) {
    ScheduleFeed feed;
    ToneSynth synth(rate);
    // Two tones; the output starts 150 ms in, in the middle of the second.
    feed.hand({PlannedTone{2209, 0, 100 * ms}, PlannedTone{36, 100 * ms, 200 * ms}, PlannedTone{1835, 200 * ms, 300 * ms}}, 0);
    feed.feed(synth, rate, 150 * ms);
    // 50 ms of the inaudible tone (silence) come first, then 650 Hz.
    const std::vector<float> wave = render(synth, rate / 10);
    const std::vector<int> edges = risingEdges(wave);
    ASSERT_FALSE(edges.empty());
    EXPECT_NEAR(edges.front(), rate / 20, 100);
    EXPECT_NEAR(edges[1] - edges[0], 73.8, 1.5);  // 650.2 Hz
}

TEST(ScheduleFeed, ACutToneStopsAndTheNextFollowsAtOnce) {
    ScheduleFeed feed;
    ToneSynth synth(rate);
    feed.hand({PlannedTone{2209, 0, 500 * ms}, PlannedTone{1835, 500 * ms, 600 * ms}}, 0);
    feed.feed(synth, rate, 0);
    render(synth, rate / 100);  // 10 ms
    // Cut at 10 ms: the second tone moves up to begin there.
    feed.hand({PlannedTone{1835, 10 * ms, 110 * ms}}, 10 * ms);
    feed.feed(synth, rate, 10 * ms);
    const std::vector<int> edges = risingEdges(render(synth, rate / 20));
    ASSERT_GT(edges.size(), 3u);
    EXPECT_NEAR(edges[2] - edges[1], 73.8, 1.5);
    EXPECT_FALSE(feed.idle(100 * ms));
    EXPECT_TRUE(feed.idle(110 * ms));
}

}  // namespace
