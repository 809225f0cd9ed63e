// Idle cost: the CPU time a program uses while it waits for a key.
// Prints CPU seconds used over a wait of 10 s (or the seconds given).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "proc_stats.h"
#include "terminal_session.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    e2e::TempDirectory dir;
    e2e::TerminalSession term(HOROSCOPE_PATH, dir.path());
    if (!term.waitForText(14, "ENTER CHOICE ==>")) {
        std::fprintf(stderr, "the menu did not appear\n");
        return 1;
    }
    term.settle(std::chrono::milliseconds(200));
    const double before = bench::cpuSeconds(term.pid());
    term.settle(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    const double used = bench::cpuSeconds(term.pid()) - before;
    std::printf("horoscope menu, waiting for a key: %.3f CPU s over %.1f s (%.3f %% of one core)\n", used, seconds,
                100.0 * used / seconds);
    return 0;
}
