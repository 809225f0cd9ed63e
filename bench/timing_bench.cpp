// Timing on the real clock: the measured length of delaySeconds(2) and
// delaySeconds(8) against their tick windows, and how late the program wakes
// from the tone queue's waits over a 200-tone ring. The console runs on the
// terminal back end, inside a pseudo-terminal of its own.
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "console/model/console.h"
#include "console/model/timing.h"
#include "console/posix/terminal_platform.h"

using console::Nanos;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    int master = -1, slave = -1;
    struct winsize size {};
    size.ws_col = 80, size.ws_row = 25;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return 1;
    FILE* report = fdopen(dup(STDOUT_FILENO), "w");
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    std::thread drain([master] {
        char buffer[4096];
        while (read(master, buffer, sizeof buffer) > 0) {
        }
    });
    drain.detach();
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    console::TerminalPlatform platform;
    console::Console con(platform);
    const double period = 1e9 / console::ticksPerSecond;
    for (double seconds : {2.0, 8.0}) {
        const int ticks = seconds == 2.0 ? 36 : 146;
        double shortest = 1e18, longest = 0;
        int inside = 0;
        for (int run = 0; run < runs; ++run) {
            // Start at a different phase of the tick each run.
            std::this_thread::sleep_for(std::chrono::microseconds(1000 + 7919 * run % 50000));
            const Nanos start = platform.now();
            con.delaySeconds(seconds);
            const double length = static_cast<double>(platform.now() - start);
            shortest = std::min(shortest, length), longest = std::max(longest, length);
            if (length >= (ticks - 1) * period && length <= ticks * period + 1e5) ++inside;
        }
        std::fprintf(report, "delaySeconds(%g): %d ticks, window %.2f..%.2f ms; measured %.2f..%.2f ms; %d of %d runs inside\n",
                     seconds, ticks, (ticks - 1) * period / 1e6, ticks * period / 1e6, shortest / 1e6, longest / 1e6, inside, runs);
    }
    double worstLate = 0, worstSchedule = 0, worstUpfront = 0;
    for (int run = 0; run < runs; ++run) {
        std::vector<Nanos> returned;
        for (int i = 0; i < 200; ++i) {
            con.playTone(i % 2 ? 650 : 540, i % 2 ? 0.5 : 0.6);
            returned.push_back(platform.now());
        }
        // The first 33 calls (one tone sounding, 32 waiting) do not wait.
        worstUpfront = std::max(worstUpfront, static_cast<double>(returned[32] - returned[0]));
        const auto& tones = con.toneQueue().tones();
        // The last 33 tones are still queued: the call that queued tone i
        // (i >= 33) waited for tone i - 33 to end, when tone i - 32 starts.
        const std::size_t base = 200 - tones.size();
        for (std::size_t i = std::max<std::size_t>(33, base + 32); i < 200; ++i) {
            const Nanos freedAt = tones[i - 32 - base].start;
            worstLate = std::max(worstLate, static_cast<double>(returned[i] - freedAt));
        }
        // The schedule against the ideal back-to-back ring.
        Nanos first = tones.front().start;
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < tones.size(); ++i) {
            const double ideal = static_cast<double>(first) + console::playerTicksToSeconds(static_cast<double>(sum)) * 1e9;
            worstSchedule = std::max(worstSchedule, std::abs(static_cast<double>(tones[i].start) - ideal));
            sum += (base + i) % 2 ? 16 : 19;  // the ring's tone (base + i)
        }
        platform.sleepUntil(con.toneQueue().idleAt());
    }
    std::fprintf(report, "200-tone ring, %d runs: the first 33 calls took at most %.3f ms together (the program runs "
                         "ahead of the ring); each later call returned at most %.3f ms after a queue slot freed; "
                         "schedule off the ideal back-to-back ring by at most %.0f ns\n",
                 runs, worstUpfront / 1e6, worstLate / 1e6, worstSchedule);
    std::fclose(report);
    std::_Exit(0);
}
