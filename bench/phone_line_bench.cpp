// When mindcards' phone line reaches the terminal. The opening screen is
// shown, then a 2-second wait (36 clock ticks from the console's start, as the
// opening is drawn within the first tick) ends at 1977.3 ms; the line is
// written right after it, before the ring's first tone. Each run starts the
// program in a pseudo-terminal and times the line's arrival from the fork, so
// the figure includes the program's start-up and is an upper bound on how late
// the line comes. Two sound set-ups: SDL's default drivers in the user's home
// (where there is no audio device, PulseAudio's client reads the user's
// configuration and tries to connect) and SDL's dummy driver.
// Prints figures; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal_session.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The wait's end after the console's start: 36 ticks of 65536 / 1193180 s.
constexpr double waitEndMs = 36 * 65536.0 / 1193180.0 * 1000.0;

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    e2e::TempDirectory dir;
    dir.writeScript(SUITE_MENU_PROGRAM, "#!/bin/sh\nsleep 30\n");
    struct Setup {
        const char* name;
        std::vector<std::string> environment;
    } setups[] = {
        {"SDL's default drivers", {}},
        {"SDL_AUDIODRIVER=dummy", {"SDL_AUDIODRIVER=dummy"}},
    };
    std::printf("mindcards' phone line after the 2-second wait (ends %.1f ms after start), %d runs each:\n", waitEndMs,
                runs);
    for (const Setup& setup : setups) {
        std::vector<double> late, opening;
        int missing = 0;
        for (int run = 0; run < runs; ++run) {
            const auto start = Clock::now();
            e2e::TerminalSession term(MINDCARDS_PATH, dir.path(), {}, 80, 25, setup.environment);
            if (!term.waitForText(17, "I WILL WAIT ON YOU", 5s)) {
                ++missing;
                continue;
            }
            opening.push_back(ms(Clock::now() - start));
            if (!term.waitForText(23, "IGNORE THE PHONE", 5s)) {
                ++missing;
                continue;
            }
            late.push_back(ms(Clock::now() - start) - waitEndMs);
        }
        if (late.empty()) {
            std::printf("  %-24s no run showed the line\n", setup.name);
            continue;
        }
        std::sort(late.begin(), late.end());
        std::sort(opening.begin(), opening.end());
        std::printf("  %-24s line %.2f ms after the wait's end (median), %.2f ms (worst); %d of %d runs within 25 ms"
                    "; opening on screen %.2f ms after start (worst)%s\n",
                    setup.name, late[late.size() / 2], late.back(),
                    static_cast<int>(std::count_if(late.begin(), late.end(), [](double v) { return v <= 25; })), runs,
                    opening.back(), missing ? ", some runs showed nothing" : "");
    }
    return 0;
}
