// Memory at a waiting prompt: each program of the suite started in an 80x25
// pseudo-terminal and left at its first prompt, measured from /proc beside
// less on a 25-line file and vim on the same file, in the same run. First a
// session alone, then one of several at once (as a server runs them): there
// the pages of the program and its libraries are shared between the
// sessions, so the private memory is what one more session costs. Prints
// figures; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "proc_stats.h"
#include "terminal_session.h"

using namespace std::chrono_literals;

namespace {

struct Program {
    const char* what;
    std::string path;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::function<bool(e2e::TerminalSession&)> reach;  // its first waiting prompt
};

long median(std::vector<long> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int sessions = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    e2e::TempDirectory dir;
    const std::string text = dir.path() + "/25-lines.txt";
    {
        std::ofstream out(text);
        for (int i = 1; i <= 25; ++i) out << "line " << i << " of a short text file\n";
    }
    dir.writeScript(SUITE_MENU_PROGRAM, "#!/bin/sh\nsleep 30\n");
    const auto firstLine = [](e2e::TerminalSession& t) { return t.waitForText(1, "line 1 of"); };
    // mindcards as served over SSH: no sound, so no audio library; and once
    // with sound, its ring heard out through SDL's dummy driver.
    const Program programs[] = {
        {"less, a 25-line file", "/usr/bin/less", {text}, {}, firstLine},
        {"vim -u NONE, the same file", "/usr/bin/vim", {"-u", "NONE", "-i", "NONE", "-n", text}, {}, firstLine},
        {"fortune-suite, the menu", FORTUNE_SUITE_PATH, {}, {},
         [](e2e::TerminalSession& t) { return t.waitForText(22, "PRESS 1, 2 OR 3"); }},
        {"horoscope, the menu", HOROSCOPE_PATH, {}, {},
         [](e2e::TerminalSession& t) { return t.waitForText(14, "ENTER CHOICE ==>"); }},
        {"tablets, the title", TABLETS_PATH, {}, {},
         [](e2e::TerminalSession& t) { return t.waitForText(23, "TOUCH  SPACEBAR"); }},
        {"mindcards, card 1 (no sound)", MINDCARDS_PATH, {}, {"FORTUNE_SUITE_SOUND=off"},
         [](e2e::TerminalSession& t) { return t.waitForText(6, "C A R D   N U M B E R   ( 1 )", 20s); }},
        {"mindcards, card 1 (after the ring)", MINDCARDS_PATH, {}, {"FORTUNE_SUITE_SOUND=on", "SDL_AUDIODRIVER=dummy"},
         [](e2e::TerminalSession& t) { return t.waitForText(6, "C A R D   N U M B E R   ( 1 )", 20s); }},
    };
    std::printf("Memory at the first waiting prompt, 80x25 pseudo-terminal, TERM=xterm-256color (kB; private is\n"
                "Private_Clean + Private_Dirty of smaps_rollup; at once: the median of %d sessions of the program)\n",
                sessions);
    std::printf("  %-36s %8s %6s %6s   %8s %6s %6s  %s\n", "", "alone", "dirty", "Pss", "at once", "dirty", "Pss",
                "private/less's, audio library");
    long lessPrivate = 0;
    for (const Program& p : programs) {
        std::vector<std::unique_ptr<e2e::TerminalSession>> running;
        std::vector<bench::Memory> measured;
        bool sdl = false, failed = false;
        // One alone, then the others started together and each brought to
        // the prompt in turn (the rest go on meanwhile).
        // Settled: a ring heard out and its device closed (its thread gone,
        // or 5 s); the others, started together, are as far by then.
        const auto settled = [](e2e::TerminalSession& t) {
            t.settle(300ms);
            for (int k = 0; k < 45 && bench::threads(t.pid()) > 1; ++k) t.settle(100ms);
        };
        running.push_back(std::make_unique<e2e::TerminalSession>(p.path, dir.path(), p.arguments, 80, 25, p.environment));
        failed = !p.reach(*running[0]);
        if (!failed) settled(*running[0]), measured.push_back(bench::memory(running[0]->pid()));
        for (int i = 1; i < sessions && !failed; ++i)
            running.push_back(std::make_unique<e2e::TerminalSession>(p.path, dir.path(), p.arguments, 80, 25, p.environment));
        for (std::size_t i = 1; i < running.size() && !failed; ++i) failed = !p.reach(*running[i]);
        if (!failed && running.size() > 1) settled(*running.back());
        for (std::size_t i = 1; i < running.size() && !failed; ++i) running[i]->settle(20ms);
        if (failed) {
            std::fprintf(stderr, "%s: the prompt did not appear (row 1: %s)\n", p.what, running.back()->output().substr(0, 300).c_str());
            return 1;
        }
        std::vector<long> priv, dirty, pss;
        for (const auto& t : running) {
            const bench::Memory m = bench::memory(t->pid());
            priv.push_back(m.privateKb), dirty.push_back(m.privateDirtyKb), pss.push_back(m.pssKb);
            sdl = sdl || bench::maps(t->pid(), "libSDL2");
        }
        const long atOnce = median(priv);
        if (lessPrivate == 0) lessPrivate = atOnce;
        std::printf("  %-36s %8ld %6ld %6ld   %8ld %6ld %6ld  %.2f, %s\n", p.what, measured[0].privateKb,
                    measured[0].privateDirtyKb, measured[0].pssKb, atOnce, median(dirty), median(pss),
                    static_cast<double>(atOnce) / static_cast<double>(lessPrivate), sdl ? "SDL2 loaded" : "none");
        std::fflush(stdout);
    }
    return 0;
}
