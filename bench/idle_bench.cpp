// Idle cost: what a program spends while it waits for a key at each of the
// suite's prompts: the CPU time and the wake-ups (context switches of the
// process) over a wait of 10 s (or the seconds given).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "proc_stats.h"
#include "terminal_session.h"

namespace {

struct Prompt {
    const char* what;
    const char* program;
    std::vector<std::string> environment;
    std::function<bool(e2e::TerminalSession&)> reach;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace std::chrono_literals;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const Prompt prompts[] = {
        {"fortune-suite, the menu", FORTUNE_SUITE_PATH, {},
         [](e2e::TerminalSession& t) -> bool { return t.waitForText(22, "Q OR ESC TO LEAVE"); }},
        {"horoscope, the menu (a blinking prompt)", HOROSCOPE_PATH, {},
         [](e2e::TerminalSession& t) -> bool { return t.waitForText(14, "ENTER CHOICE ==>"); }},
        {"horoscope, a sign's page", HOROSCOPE_PATH, {},
         [](e2e::TerminalSession& t) -> bool {
             if (!t.waitForText(14, "ENTER CHOICE ==>")) return false;
             t.send("5\r");
             return t.waitForText(1, "T A U R U S");
         }},
        {"tablets, the title", TABLETS_PATH, {}, [](e2e::TerminalSession& t) -> bool { return t.waitForText(23, "TOUCH  SPACEBAR"); }},
        {"tablets, the tablet", TABLETS_PATH, {},
         [](e2e::TerminalSession& t) -> bool {
             if (!t.waitForText(23, "TOUCH  SPACEBAR")) return false;
             t.send(" ");
             return t.waitForText(23, "ENTER SELECTION");
         }},
        {"mindcards, a card", MINDCARDS_PATH, {"SDL_AUDIODRIVER=dummy"},
         [](e2e::TerminalSession& t) -> bool { return t.waitForText(6, "C A R D   N U M B E R   ( 1 )", 20s); }},
    };
    std::printf("Waiting for a key, over %.0f s: CPU time and wake-ups (context switches)\n", seconds);
    for (const Prompt& p : prompts) {
        e2e::TempDirectory dir;
        e2e::TerminalSession term(p.program, dir.path(), {}, 80, 25, p.environment);
        if (!p.reach(term)) {
            std::fprintf(stderr, "%s: the prompt did not appear\n", p.what);
            return 1;
        }
        // Settled: the sound device of a ring heard out and closed (its
        // thread gone), or 5 s.
        term.settle(500ms);
        for (int i = 0; i < 45 && bench::threads(term.pid()) > 1; ++i) term.settle(100ms);
        const double cpuBefore = bench::cpuSeconds(term.pid());
        const long switchesBefore = bench::contextSwitches(term.pid());
        term.settle(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
        const double cpu = bench::cpuSeconds(term.pid()) - cpuBefore;
        const long switches = bench::contextSwitches(term.pid()) - switchesBefore;
        std::printf("  %-42s %.3f CPU s (%.3f %% of a core), %ld wake-ups (%.2f a second)\n", p.what, cpu,
                    100.0 * cpu / seconds, switches, static_cast<double>(switches) / seconds);
    }
    return 0;
}
