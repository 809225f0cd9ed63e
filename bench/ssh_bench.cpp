// The suite served over SSH to many players at once, beside `less` on a
// 25-line file served the same way: N sessions (default 10, at most 200)
// logged in at once through an sshd of the benchmark's own on 127.0.0.1
// (the tests' server, with the packaged login settings; the forced command
// `/bin/sh -c PROGRAM`), each an `ssh -tt` client in an 80x25
// pseudo-terminal. Prints per session: the program's proportional memory at
// its prompt (Pss and the private part, smaps_rollup), its idle wake-ups
// per second (context switches over a few seconds of waiting, all
// sessions at once), and the Pss of all the server runs for a session and key-to-screen latency through ssh (p50 and p99,
// the keys sent round the sessions while all stay logged in); then every
// session is ended and its status counted. Asserts nothing.
//
// Usage: ssh_bench [sessions] [idle seconds]
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "proc_stats.h"
#include "ssh_server.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int maxSessions = 200;
// All the keys measured, spread over the sessions.
constexpr int keysInAll = 2000;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// kB of the process's Pss and of its private pages (smaps_rollup).
std::pair<long, long> memoryKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    long pss = 0, own = 0;
    std::string line;
    auto value = [&] { return std::stol(line.substr(line.find(':') + 1)); };
    while (std::getline(in, line)) {
        if (line.rfind("Pss:", 0) == 0) pss = value();
        if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0) own += value();
    }
    return {pss, own};
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// What is served, and how a player at its first screen is seen, typed at
// (a key that changes the screen, and the key that changes it back) and
// let go.
struct Served {
    const char* name;
    std::string forcedCommand;
    std::string process;  // its command name
    std::function<bool(const e2e::TerminalSession&)> ready;
    std::string key, back;
    std::function<bool(const e2e::TerminalSession&, bool)> changed;  // after key (true) or back (false)
    std::function<void(e2e::TerminalSession&)> end;
};

void measure(const Served& what, int sessions, double idleSeconds) {
    std::printf("%s, %d sessions at once:\n", what.name, sessions);
    e2e::SshServer server(what.forcedCommand, sessions + 10);
    e2e::TempDirectory dir;
    std::vector<std::unique_ptr<e2e::TerminalSession>> players;
    std::vector<double> login;
    const auto start = Clock::now();
    for (int i = 0; i < sessions; ++i)
        players.push_back(std::make_unique<e2e::TerminalSession>(e2e::sshClientPath, dir.path(),
                                                                 server.clientArguments(), 80, 25));
    int failed = 0;
    for (auto& p : players) {
        if (p->waitFor("the first screen", [&] { return what.ready(*p); }, 60s)) {
            login.push_back(ms(Clock::now() - start));
        } else {
            ++failed;
        }
    }
    std::printf("  logged in: %zu of %d, the last %.0f ms after the first began\n", login.size(), sessions,
                login.empty() ? 0.0 : *std::max_element(login.begin(), login.end()));

    const std::vector<pid_t> programs = server.served(what.process);
    std::vector<double> pss, own;
    for (pid_t pid : programs) {
        const auto [p, o] = memoryKb(pid);
        pss.push_back(static_cast<double>(p)), own.push_back(static_cast<double>(o));
    }
    std::printf("  memory per session at its prompt (%zu programs): Pss median %.0f kB (max %.0f), private %.0f kB\n",
                programs.size(), percentile(pss, 0.5), percentile(pss, 1.0), percentile(own, 0.5));
    // Everything the server runs for the sessions: sshd's two processes of
    // each, the shell of the forced command and the program.
    long serverPss = 0;
    for (pid_t pid : server.sessionProcesses()) serverPss += memoryKb(pid).first;
    std::printf("  the whole session on the server (sshd, sh and the program): Pss %.0f kB per session\n",
                static_cast<double>(serverPss) / std::max<double>(1, static_cast<double>(programs.size())));

    // Idle: every session waiting, the clients read meanwhile.
    std::vector<long> before;
    for (pid_t pid : programs) before.push_back(bench::contextSwitches(pid));
    const auto idleEnd = Clock::now() + std::chrono::milliseconds(static_cast<long>(idleSeconds * 1000));
    while (Clock::now() < idleEnd)
        for (auto& p : players) p->settle(0ms);
    long woken = 0;
    for (std::size_t i = 0; i < programs.size(); ++i) woken += bench::contextSwitches(programs[i]) - before[i];
    std::printf("  idle wake-ups: %.2f per second per session (%ld over %.0f s, all sessions)\n",
                programs.empty() ? 0.0 : static_cast<double>(woken) / idleSeconds / static_cast<double>(programs.size()),
                woken, idleSeconds);

    // Key to screen, round the sessions.
    std::vector<double> latency;
    const int rounds = std::max(4, keysInAll / sessions);
    int lost = 0;
    for (int round = 0; round < rounds; ++round)
        for (auto& p : players) {
            const bool forth = round % 2 == 0;
            const auto sent = Clock::now();
            p->send(forth ? what.key : what.back);
            if (p->waitFor("the key's screen", [&] { return what.changed(*p, forth); }, 2s)) {
                latency.push_back(ms(Clock::now() - sent));
            } else {
                ++lost;
            }
        }
    std::printf("  key to screen: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu keys, %d unanswered)\n",
                percentile(latency, 0.5), percentile(latency, 0.99), percentile(latency, 1.0), latency.size(), lost);

    for (auto& p : players) what.end(*p);
    int ended = 0;
    for (auto& p : players) ended += p->waitExit(10s) == 0 ? 1 : 0;
    std::printf("  ended with status 0: %d of %d%s\n", ended, sessions, failed ? " (some never logged in)" : "");
}

}  // namespace

int main(int argc, char** argv) {
    const int sessions = std::clamp(argc > 1 ? std::atoi(argv[1]) : 10, 1, maxSessions);
    const double idleSeconds = std::clamp(argc > 2 ? std::atof(argv[2]) : 5.0, 1.0, 60.0);
    if (const std::string missing = e2e::sshServerUnavailable(); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    // The whole run is bounded: a run that hangs ends here, and its sshd
    // and sessions with it.
    alarm(900);
    e2e::TempDirectory dir;
    {
        std::ofstream file(dir.path() + "/25-lines");
        for (int i = 1; i <= 25; ++i) file << "line " << (i < 10 ? "0" : "") << i << "\n";
    }
    const Served horoscope{
        "horoscope",
        "/bin/sh -c " + std::string(HOROSCOPE_PATH),
        "horoscope",
        [](const e2e::TerminalSession& t) { return t.row(14).find("ENTER CHOICE ==>") != std::string::npos; },
        "7",
        "\x7f",
        [](const e2e::TerminalSession& t, bool forth) { return t.cell(14, 50).text == (forth ? "7" : " "); },
        [](e2e::TerminalSession& t) {
            t.send("\x1c");
            std::this_thread::sleep_for(1ms);
            t.send("x");
        },
    };
    const Served less{
        "less on a 25-line file",
        "/bin/sh -c 'LESSHISTFILE=- less " + dir.path() + "/25-lines'",
        "less",
        [](const e2e::TerminalSession& t) { return t.row(1).find("line 01") == 0 && t.row(24).find("line 24") == 0; },
        "j",
        "k",
        [](const e2e::TerminalSession& t, bool forth) { return t.row(1).find(forth ? "line 02" : "line 01") == 0; },
        [](e2e::TerminalSession& t) { t.send("q"); },
    };
    std::printf("Served over SSH (loopback, an sshd of its own, the forced command /bin/sh -c PROGRAM), 80x25\n");
    for (const Served* what : {&horoscope, &less}) {
        try {
            measure(*what, sessions, idleSeconds);
        } catch (const std::exception& e) {
            std::printf("  failed: %s\n", e.what());
        }
    }
    return 0;
}
