// Idle cost: the CPU time a program uses while it waits for a key.
// Prints CPU seconds used over a wait of 10 s (or the seconds given).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "terminal_session.h"

namespace {

// User plus system CPU time of a process, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stol(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    e2e::TempDirectory dir;
    e2e::TerminalSession term(HOROSCOPE_PATH, dir.path());
    if (!term.waitForText(14, "ENTER CHOICE ==>")) {
        std::fprintf(stderr, "the menu did not appear\n");
        return 1;
    }
    term.settle(std::chrono::milliseconds(200));
    const double before = cpuSeconds(term.pid());
    term.settle(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    const double used = cpuSeconds(term.pid()) - before;
    std::printf("horoscope menu, waiting for a key: %.3f CPU s over %.1f s (%.3f %% of one core)\n", used, seconds,
                100.0 * used / seconds);
    return 0;
}
