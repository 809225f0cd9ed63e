// Prints how long the idle count between two ring bursts takes on this
// machine. The count is tied to no clock, so this is the only way to know.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "mindcards/mindcards.h"

int main() {
    using Clock = std::chrono::steady_clock;
    constexpr int rounds = 2000;
    constexpr int countsPerRound = 100;
    std::vector<double> nanos;
    nanos.reserve(rounds);
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        for (int k = 0; k < countsPerRound; ++k) mindcards::countIdly();
        const auto end = Clock::now();
        nanos.push_back(std::chrono::duration<double, std::nano>(end - start).count() / countsPerRound);
    }
    std::sort(nanos.begin(), nanos.end());
    std::printf("idle count 1..1500: min %.0f ns, median %.0f ns, 99th percentile %.0f ns\n", nanos.front(),
                nanos[nanos.size() / 2], nanos[nanos.size() * 99 / 100]);
}
