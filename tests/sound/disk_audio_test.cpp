// Real sound through SDL's disk audio driver, which writes what the device
// would play to a file (and, with no delay, far faster than real time): the
// recorded waveform of a short ring is checked for frequency, length, gaps
// and the silent ultrasonic tail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "console/model/timing.h"
#include "console/sound/sdl_sound.h"

namespace console {
namespace {

constexpr int rate = 48000;
constexpr double samplesPerPlayerTick = playerTicksToSeconds(1) * rate;

std::vector<float> recordRing(const std::string& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    {
        SdlSound sound;
        sound.lock();
        for (int i = 0; i < 4; ++i) sound.tone(2209, 19), sound.tone(1835, 16);
        sound.tone(36, 320);
        sound.unlock();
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

TEST(DiskAudio, RingWaveform) {
    const std::string file = "/tmp/suite-disk-audio-" + std::to_string(getpid()) + ".raw";
    const std::vector<float> s = recordRing(file);
    const double toneHz[2] = {1193182.0 / 2209, 1193182.0 / 1835};
    const int toneTicks[2] = {19, 16};
    ASSERT_GT(s.size(), static_cast<std::size_t>(std::lround((4 * 35 + 320) * samplesPerPlayerTick)));

    // Where sound begins: the first tone starts with the device.
    std::size_t first = 0;
    while (first < s.size() && std::fabs(s[first]) < 1e-4) ++first;
    ASSERT_LT(first, static_cast<std::size_t>(rate / 10));

    // Split the sound where the period length changes between the tones.
    const std::size_t soundEnd = first + static_cast<std::size_t>(std::lround(4 * 35 * samplesPerPlayerTick)) + rate / 50;
    const std::vector<double> x = risingCrossings(s, first, soundEnd);
    ASSERT_GT(x.size(), 60u);
    std::vector<double> boundaries{static_cast<double>(first)};
    for (std::size_t i = 2; i < x.size(); ++i) {
        const bool wasLow = (x[i - 1] - x[i - 2]) > rate / 595.0;
        const bool isLow = (x[i] - x[i - 1]) > rate / 595.0;
        if (wasLow != isLow) boundaries.push_back(x[i - 1]);
    }
    ASSERT_EQ(boundaries.size(), 8u) << "expected 8 tones";
    boundaries.push_back(boundaries.back() + toneTicks[1] * samplesPerPlayerTick);
    for (int k = 0; k < 8; ++k) {
        const double want = toneTicks[k % 2] * samplesPerPlayerTick;
        const double got = boundaries[k + 1] - boundaries[k];
        EXPECT_NEAR(got, want, 512) << "tone " << k;  // within one audio buffer
        // Frequency from the crossings well inside the tone.
        const auto c = risingCrossings(s, static_cast<std::size_t>(boundaries[k] + 150),
                                       static_cast<std::size_t>(boundaries[k + 1] - 60));
        ASSERT_GE(c.size(), 5u);
        const double hz = static_cast<double>(c.size() - 1) * rate / (c.back() - c.front());
        EXPECT_NEAR(hz, toneHz[k % 2], 1.0) << "tone " << k;
    }
    // No gaps: sound right up to the end of the last tone.
    int quietRun = 0;
    const auto lastEnd = static_cast<std::size_t>(static_cast<double>(first) + 4 * 35 * samplesPerPlayerTick);
    for (std::size_t i = first + 100; i < lastEnd; ++i) {
        quietRun = std::fabs(s[i]) < 1e-3 ? quietRun + 1 : 0;
        ASSERT_LT(quietRun, 8) << "gap at sample " << i;
    }
    // The ultrasonic tail is silence (after the 2 ms fade-out).
    const auto tailEnd = static_cast<std::size_t>(static_cast<double>(lastEnd) + 320 * samplesPerPlayerTick);
    for (std::size_t i = lastEnd + rate / 400; i < tailEnd && i < s.size(); ++i) ASSERT_LT(std::fabs(s[i]), 1e-6) << i;
}

}  // namespace
}  // namespace console
