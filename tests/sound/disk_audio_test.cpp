// Real sound through SDL's disk audio driver, which writes what the device
// would play to a file (and, with no delay, far faster than real time): the
// recorded waveform of a short ring is checked for frequency, length, gaps
// and the silent ultrasonic tail. The ring is the console's tone schedule,
// handed to the player whole. The sound's clock is held still at the moment
// the device opens, so where that is after the ring has begun the
// recording shows what a late opening leaves of it: the tones that fell due
// before are missing, the one sounding is heard from where the schedule has
// reached, and nothing after it moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "console/model/timing.h"
#include "console/model/tone_queue.h"
#include "console/sound/sdl_sound.h"

namespace console {
namespace {

constexpr int rate = 48000;
constexpr double samplesPerPlayerTick = playerTicksToSeconds(1) * rate;
constexpr int ringTicks = 4 * 35;  // four pairs of 19 + 16 ticks

// The ring queued at time 0, the device opening at `openAt` on the sound's
// clock.
std::vector<float> recordRing(const std::string& file, Nanos openAt) {
    // Sound on this machine, even where the tests run in an SSH session.
    setenv("FORTUNE_SUITE_SOUND", "on", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    {
        ToneQueue ring;
        for (int i = 0; i < 4; ++i) ring.append(2209, 19, 0), ring.append(1835, 16, 0);
        ring.append(36, 320, 0);
        SdlSound sound([openAt] { return openAt; });
        sound.play(ring.tones());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sound.close();
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    std::remove(file.c_str());
    return samples;
}

// Rising zero crossings, interpolated between samples.
std::vector<double> risingCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    std::vector<double> out;
    for (std::size_t i = from + 1; i < to && i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) out.push_back(static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
    return out;
}

TEST(DiskAudio, RingWaveformFromWhereTheDeviceOpens) {
    const double toneHz[2] = {1193182.0 / 2209, 1193182.0 / 1835};
    const int toneTicks[2] = {19, 16};
    // On time; inside the second tone (the first is over at 32.6 ms); inside
    // the fifth.
    for (const Nanos openAt : {Nanos{0}, Nanos{45'000'000}, Nanos{135'000'000}}) {
        SCOPED_TRACE("device opens at " + std::to_string(openAt / 1'000'000) + " ms");
        const std::string file = "/tmp/suite-disk-audio-" + std::to_string(getpid()) + ".raw";
        const std::vector<float> s = recordRing(file, openAt);
        // What the schedule leaves to hear: the tones not over at openAt, the
        // first of them from openAt on.
        struct Part {
            int tone;
            double length;  // samples
        };
        std::vector<Part> parts;
        Nanos start = 0;
        for (int k = 0; k < 8; ++k) {
            const Nanos end = start + playerTicksToNanos(toneTicks[k % 2]);
            if (end > openAt) parts.push_back({k % 2, static_cast<double>(end - std::max(start, openAt)) * rate / 1e9});
            start = end;
        }
        const double heard = static_cast<double>(playerTicksToNanos(ringTicks) - openAt) * rate / 1e9;
        ASSERT_GT(s.size(), static_cast<std::size_t>(heard + 320 * samplesPerPlayerTick));

        // Sound begins with the device's first buffer, whatever part of the
        // ring that is (a buffer of silence may come first, written while the
        // device starts).
        std::size_t first = 0;
        while (first < s.size() && std::fabs(s[first]) < 1e-4) ++first;
        ASSERT_LT(first, 1100u);

        // Split the sound where the period length changes between the tones.
        const std::size_t soundEnd = first + static_cast<std::size_t>(std::lround(heard)) + rate / 50;
        const std::vector<double> x = risingCrossings(s, first, soundEnd);
        ASSERT_GT(x.size(), 10u);
        std::vector<double> boundaries{static_cast<double>(first)};
        for (std::size_t i = 2; i < x.size(); ++i) {
            const bool wasLow = (x[i - 1] - x[i - 2]) > rate / 595.0;
            const bool isLow = (x[i] - x[i - 1]) > rate / 595.0;
            if (wasLow != isLow) boundaries.push_back(x[i - 1]);
        }
        ASSERT_EQ(boundaries.size(), parts.size()) << "tones heard";
        boundaries.push_back(boundaries.back() + parts.back().length);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const double got = boundaries[k + 1] - boundaries[k];
            // Within one audio buffer, and the first one a fade-in short.
            EXPECT_NEAR(got, parts[k].length, 512) << "part " << k;
            const auto c = risingCrossings(s, static_cast<std::size_t>(boundaries[k] + 150),
                                           static_cast<std::size_t>(boundaries[k + 1] - 60));
            ASSERT_GE(c.size(), 5u);
            const double hz = static_cast<double>(c.size() - 1) * rate / (c.back() - c.front());
            EXPECT_NEAR(hz, toneHz[parts[k].tone], 1.0) << "part " << k;
        }
        // Nothing moved: the ring ends where the schedule ends it, measured
        // from the opening (a shifted ring would sound for its full length).
        const double lastEnd = static_cast<double>(first) + heard;
        EXPECT_NEAR(boundaries[parts.size() - 1] + parts.back().length, lastEnd, 200);
        // No gaps: sound right up to the end of the last tone.
        int quietRun = 0;
        for (auto i = first + 100; i < static_cast<std::size_t>(lastEnd) - 100; ++i) {
            quietRun = std::fabs(s[i]) < 1e-3 ? quietRun + 1 : 0;
            ASSERT_LT(quietRun, 8) << "gap at sample " << i;
        }
        // The ultrasonic tail is silence (after the 2 ms fade-out).
        const auto tailEnd = static_cast<std::size_t>(lastEnd + 320 * samplesPerPlayerTick);
        for (auto i = static_cast<std::size_t>(lastEnd) + rate / 400; i < tailEnd && i < s.size(); ++i)
            ASSERT_LT(std::fabs(s[i]), 1e-6) << i;
    }
}

}  // namespace
}  // namespace console
