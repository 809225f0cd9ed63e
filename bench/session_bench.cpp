// The programs in a pseudo-terminal, measured: key-to-screen latency, idle
// CPU cost, start-up time and peak memory. Prints figures; asserts nothing.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "proc_stats.h"
#include "terminal_session.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {



double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void printPercentiles(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%-44s median %.3f ms, p99 %.3f ms, max %.3f ms (%zu keys)\n", what, v[v.size() / 2],
                v[v.size() * 99 / 100], v.back(), v.size());
}

void idle(const char* what, e2e::TerminalSession& term, double seconds) {
    term.settle(200ms);
    const double before = bench::cpuSeconds(term.pid());
    term.settle(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    const double used = bench::cpuSeconds(term.pid()) - before;
    std::printf("%-44s %.3f CPU s over %.0f s = %.3f %% of one core\n", what, used, seconds, 100 * used / seconds);
}

const std::vector<std::string> silent = {"SDL_AUDIODRIVER=dummy"};

}  // namespace

int main(int argc, char** argv) {
    const double idleSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int keys = argc > 2 ? std::atoi(argv[2]) : 1000;
    e2e::TempDirectory dir;
    dir.writeScript(SUITE_MENU_PROGRAM, "#!/bin/sh\nsleep 30\n");

    // ---- Latency
    {
        e2e::TerminalSession term(HOROSCOPE_PATH, dir.path());
        term.waitForText(14, "ENTER CHOICE");
        term.settle(100ms);
        std::vector<double> echo;
        for (int i = 0; i < keys; ++i) {
            const bool erase = i % 2 == 1;
            const auto start = Clock::now();
            term.send(erase ? "\x7f" : "7");
            term.waitFor("the reply typed or erased", [&] { return term.cell(14, 50).text == (erase ? " " : "7"); }, 2s);
            echo.push_back(ms(Clock::now() - start));
        }
        printPercentiles("latency, horoscope prompt (echo):", echo);
    }
    {
        e2e::TerminalSession term(TABLETS_PATH, dir.path());
        term.waitForText(23, "TOUCH  SPACEBAR");
        std::vector<double> screen;
        for (int i = 0; i < keys; ++i) {
            term.send(" ");
            term.waitForText(23, "ENTER SELECTION", 2s);
            term.settle(1ms);
            const auto start = Clock::now();
            term.send("a");
            term.waitFor("the answer's key lines", [&] { return term.cell(23, 38).text == "<"; }, 2s);  // the answer's key lines
            screen.push_back(ms(Clock::now() - start));
            term.send("m");
            term.waitForText(23, "TOUCH  SPACEBAR", 2s);
        }
        printPercentiles("latency, tablets letter (a whole new screen):", screen);
    }

    // ---- Idle cost
    {
        e2e::TerminalSession term(HOROSCOPE_PATH, dir.path());
        term.waitForText(14, "ENTER CHOICE");
        idle("idle, horoscope prompt:", term, idleSeconds);
        term.send("5\r");
        term.waitForText(1, "T A U R U S");
        idle("idle, horoscope reading page:", term, idleSeconds);
    }
    {
        e2e::TerminalSession term(TABLETS_PATH, dir.path());
        term.waitForText(23, "TOUCH  SPACEBAR");
        term.send(" ");
        term.waitForText(23, "ENTER SELECTION");
        idle("idle, tablets letter wait:", term, idleSeconds);
    }
    {
        e2e::TerminalSession term(MINDCARDS_PATH, dir.path(), {}, 80, 25, silent);
        term.waitForText(6, "C A R D   N U M B E R   ( 1 )", 20s);
        term.settle(3s);  // the rest of the ring sounds out
        term.send("ynnnnn");
        term.waitForText(4, "C O M P U T E R", 5s);
        const double before = bench::cpuSeconds(term.pid());
        term.waitForText(11, "THIS IS THE NUMBER", 12s);
        std::printf("%-44s %.3f CPU s over the wait = %.3f %% of one core\n", "idle, mindcards 8-second delay:",
                    bench::cpuSeconds(term.pid()) - before, 100 * (bench::cpuSeconds(term.pid()) - before) / 8.0);
    }

    // ---- Start-up: exec to the first complete screen, beside the same
    // measure for the system's echo printing one word: what exec, the
    // pseudo-terminal and this harness cost on the machine as loaded now.
    struct Program {
        const char* name;
        const char* path;
        int row;
        const char* text;
        std::vector<std::string> arguments;
    } programs[] = {
        {"/bin/echo (the floor)", "/bin/echo", 1, "ready", {"ready"}},
        {"horoscope", HOROSCOPE_PATH, 22, "CAPRICORN...(Dec.22 to Jan 18)", {}},
        {"tablets", TABLETS_PATH, 23, "TOUCH  SPACEBAR", {}},
        {"mindcards", MINDCARDS_PATH, 17, "I WILL WAIT ON YOU", {}},
    };
    for (const Program& p : programs) {
        std::vector<double> times;
        for (int run = 0; run < 20; ++run) {
            const auto start = Clock::now();
            e2e::TerminalSession term(p.path, dir.path(), p.arguments, 80, 25, silent);
            term.waitForText(p.row, p.text, 5s);
            times.push_back(ms(Clock::now() - start));
        }
        std::sort(times.begin(), times.end());
        std::printf("start-up, %-34s median %.2f ms, max %.2f ms (20 runs)\n", (std::string(p.name) + ":").c_str(),
                    times[times.size() / 2], times.back());
    }

    // ---- Peak memory through a session
    {
        e2e::TerminalSession term(HOROSCOPE_PATH, dir.path());
        term.waitForText(14, "ENTER CHOICE");
        term.send("5\r");
        term.waitForText(1, "T A U R U S");
        term.send("x");
        term.waitForText(2, "LOVE MATTERS");
        term.send("m");
        term.waitForText(14, "ENTER CHOICE");
        std::printf("%-44s %ld kB\n", "peak memory, horoscope:", bench::peakKb(term.pid()));
    }
    {
        e2e::TerminalSession term(TABLETS_PATH, dir.path());
        term.waitForText(23, "TOUCH  SPACEBAR");
        term.send(" a");
        term.waitForText(22, "Touch <E> Exit");
        term.send("e");
        term.waitForText(3, "D O C U M E N T A T I O N");
        std::printf("%-44s %ld kB\n", "peak memory, tablets:", bench::peakKb(term.pid()));
    }
    for (const char* driver : {"SDL_AUDIODRIVER=none-at-all", "SDL_AUDIODRIVER=dummy"}) {
        e2e::TerminalSession term(MINDCARDS_PATH, dir.path(), {}, 80, 25, {driver});
        term.waitForText(6, "C A R D   N U M B E R   ( 1 )", 20s);
        std::printf("peak memory, mindcards (%s): %ld kB\n",
                    std::string(driver).find("dummy") != std::string::npos ? "SDL audio running" : "no audio device",
                    bench::peakKb(term.pid()));
    }
    return 0;
}
