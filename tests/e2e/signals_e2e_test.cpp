// The ways out by a signal, for every signal whose default action ends a
// process (the table is the system's own, support::signalsEndingByDefault):
// the terminal is given back first (its modes, the cursor shown, the shell's
// row in the terminal's own colours), then the program ends with the status
// 128 + the signal's number; a hang-up ends it as a lost terminal does.
// Tried at a waiting prompt and in the middle of mindcards' ring. Not in
// the table: the break's signals (SIGINT, SIGQUIT; see the break tests) and
// SIGPIPE, which the programs ignore (a write to a lost terminal fails).
// Then the break key under wrappers that share the program's process group.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "console/model/exit_status.h"
#include "terminal_session.h"
#include "tests/support/escape_tokens.h"
#include "tests/support/fatal_signals.h"
#include "tests/support/terminal_modes.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::vector<int> signalTable() {
    std::vector<int> table;
    for (const int sig : support::signalsEndingByDefault())
        if (sig != SIGINT && sig != SIGQUIT && sig != SIGPIPE) table.push_back(sig);
    return table;
}

// Starts `program` once for each signal of the table, all at once, each in
// a terminal of its own; once `reached` holds for a session, sends it its
// signal; then checks every ending.
void expectEverySignalGivesTheTerminalBack(const char* program, const std::function<bool(TerminalSession&)>& reached) {
    const std::vector<int> table = signalTable();
    // The 31 real-time signals and the classic ones (TERM, ALRM, USR1, ...).
    ASSERT_GE(table.size(), 45u);
    EXPECT_NE(std::find(table.begin(), table.end(), SIGRTMIN), table.end());
    EXPECT_NE(std::find(table.begin(), table.end(), SIGRTMAX), table.end());
    TempDirectory dir;
    std::vector<std::unique_ptr<TerminalSession>> sessions;
    for (std::size_t i = 0; i < table.size(); ++i)
        sessions.push_back(std::make_unique<TerminalSession>(program, dir.path(), std::vector<std::string>{}, 80, 25,
                                                             std::vector<std::string>{"SDL_AUDIODRIVER=dummy"}));
    for (std::size_t i = 0; i < table.size(); ++i) {
        ASSERT_TRUE(reached(*sessions[i])) << "signal " << table[i] << ": the point to signal at was not reached";
        sessions[i]->signal(table[i]);
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int sig = table[i];
        TerminalSession& term = *sessions[i];
        SCOPED_TRACE("signal " + std::to_string(sig) + " (" + strsignal(sig) + ")");
        EXPECT_EQ(term.waitExit(), sig == SIGHUP ? console::exitStatus::terminalLost : 128 + sig);
        term.settle(20ms);
        EXPECT_TRUE(support::restored(term.modes()));
        EXPECT_TRUE(term.cursorVisible());
        if (sig == SIGHUP) continue;  // the terminal is gone: nothing more is written
        EXPECT_EQ(term.cursorColumn(), 1);
        EXPECT_EQ(term.firstColumnNotClear(term.cursorRow()), 0);
        EXPECT_EQ(support::windowTitle(term.output(), "shell"), "shell");  // the program's name gone with it
    }
}

TEST(Signals, AtAPromptEachGivesTheTerminalBack) {
    expectEverySignalGivesTheTerminalBack(HOROSCOPE_PATH, [](TerminalSession& term) {
        const bool shown = term.waitForText(14, "ENTER CHOICE ==>");
        term.settle(20ms);
        return shown;
    });
}

TEST(Signals, MidRingEachGivesTheTerminalBack) {
    expectEverySignalGivesTheTerminalBack(MINDCARDS_PATH, [](TerminalSession& term) {
        return term.waitForText(23, "IGNORE THE PHONE!", 10s);
    });
}

// A terminal that takes no output (a frozen connection, a stopped terminal
// emulator: its buffer full) cannot hold the program: a signal that ends
// it, or a break and then a key, ends it all the same, in well under the
// time allowed here (the restore gives up on such a terminal at once).
TEST(Signals, AStalledTerminalCannotHoldTheProgram) {
    const struct {
        int sig;
        bool thenKey;
        int status;
    } cases[] = {
        {SIGTERM, false, 128 + SIGTERM},
        {SIGHUP, false, console::exitStatus::terminalLost},
        {SIGUSR1, false, 128 + SIGUSR1},
        {SIGINT, true, console::exitStatus::normal},
        {SIGQUIT, true, console::exitStatus::normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("signal " + std::to_string(c.sig) + (c.thenKey ? " then a key" : ""));
        TempDirectory dir;
        TerminalSession term(HOROSCOPE_PATH, dir.path());
        ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
        // Redraw after redraw (a resize storm), none of them read: the
        // terminal's buffers fill (the part the master counts is 4 KB) and
        // the program's write waits.
        for (int i = 0; i < 200; ++i) {
            term.resize(80, 25 + (i & 1));
            std::this_thread::sleep_for(1ms);
        }
        std::this_thread::sleep_for(100ms);
        ASSERT_GE(term.unreadOutput(), 4095u) << "the terminal's buffer did not fill";
        ASSERT_EQ(term.waitExitUnread(100ms), -1) << "the program ended before the signal";
        term.signal(c.sig);
        if (c.thenKey) {
            std::this_thread::sleep_for(50ms);
            term.send("z");
        }
        EXPECT_EQ(term.waitExitUnread(5s), c.status);
    }
}

// The hand-over: from the menu's choice of a program to the moment the
// program owns the terminal, a signal at any moment ends the suite as it
// would anywhere else (the terminal given back, the status its own; a
// break ends it at the next key, status 0), never half given back or with
// the signal's default status. Each signal is sent at 0.1 ms steps through
// the first 4 ms after the choice (the hand-over takes well under 1 ms
// here), one trial a step.
class HandOverWindow : public ::testing::TestWithParam<int> {};

TEST_P(HandOverWindow, ASignalAtAnyMomentEndsTheSuiteRight) {
    const int sig = GetParam();
    const bool isBreak = sig == SIGINT || sig == SIGQUIT;
    const int expected = isBreak ? console::exitStatus::normal
                         : sig == SIGHUP ? console::exitStatus::terminalLost
                                         : 128 + sig;
    int wrong = 0;
    for (int step = 0; step <= 40; ++step) {
        const auto delay = std::chrono::microseconds(100 * step);
        SCOPED_TRACE("signal " + std::to_string(sig) + " at " + std::to_string(delay.count()) + " us after the choice");
        TempDirectory dir;
        TerminalSession term(FORTUNE_SUITE_PATH, dir.path(), {}, 80, 25, {"SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(term.waitForText(22, "-  Q OR ESC TO LEAVE"));
        term.send("1");
        std::this_thread::sleep_for(delay);
        term.signal(sig);
        if (isBreak) {
            // The key the break acts at, once whichever program is running
            // has had the time to start.
            std::this_thread::sleep_for(150ms);
            term.send("x");
        }
        const int status = term.waitExit();
        const bool right = status == expected && support::restored(term.modes()) && term.cursorVisible() &&
                           (sig == SIGHUP || term.cell(term.cursorRow(), 80).background == -1);
        EXPECT_TRUE(right) << "status " << status << ", modes " << (support::restored(term.modes()) ? "" : "not ")
                           << "restored, cursor " << (term.cursorVisible() ? "shown" : "hidden");
        wrong += right ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, HandOverWindow, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// The break key typed under a wrapper that starts the program in its own
// process group and goes on after it (sshd's `sh -c` for a forced command, a
// script, `script`, `env` under a shell): Ctrl+\ then a key ends the program
// with status 0, and the wrapper, which the quit key's signal must not
// reach, sees that status and has the terminal back: its process group in
// the foreground, the modes a shell expects. The wrappers end with `read`,
// which a process outside the foreground could not do. Without a wrapper
// (the program the session leader, as under `ForceCommand exec`), the same
// break ends the session with status 0.
TEST(BreakKeyUnderAWrapper, EndsTheProgramAloneAndTheWrapperSeesStatus0) {
    const std::string horoscope = HOROSCOPE_PATH, suite = FORTUNE_SUITE_PATH;
    const auto afterIt = [](const std::string& program) {
        return program + "; echo \"after: $?\"; read line";
    };
    const struct {
        const char* name;
        std::vector<std::string> command;  // run as the terminal's session leader
        std::string keys;                  // from the first screen to the program the break is typed in
        bool wrapped;
    } cases[] = {
        {"sh -c, a command after", {"/bin/sh", "-c", afterIt(horoscope)}, "", true},
        {"a shell script", {"wrap.sh"}, "", true},
        {"script -qc", {"/bin/sh", "-c", afterIt("script -eqc '" + horoscope + "' /dev/null")}, "", true},
        {"env under sh -c", {"/bin/sh", "-c", afterIt("env SUITE_TEST=1 " + horoscope)}, "", true},
        {"a hand-over under sh -c", {"/bin/sh", "-c", afterIt(suite)}, "1", true},
        {"env, the session leader", {"/usr/bin/env", horoscope}, "", false},
    };
    for (const auto& c : cases) [&] {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        dir.writeScript("wrap.sh", "#!/bin/sh\n" + afterIt(horoscope) + "\n");
        const std::string program = c.command[0][0] == '/' ? c.command[0] : dir.path() + "/" + c.command[0];
        TerminalSession term(program, dir.path(), {c.command.begin() + 1, c.command.end()}, 80, 25,
                             {"SDL_AUDIODRIVER=dummy", "SHELL=/bin/sh"});
        if (!c.keys.empty()) {
            ASSERT_TRUE(term.waitForText(22, "PRESS 1, 2 OR 3  -  Q OR ESC TO LEAVE"));
            term.send(c.keys);
        }
        ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
        term.settle(20ms);
        const pid_t wrapper = term.pid();
        term.send("\x1c");
        std::this_thread::sleep_for(50ms);
        term.send("x");
        if (c.wrapped) {
            ASSERT_TRUE(term.waitFor("the wrapper's \"after: \" line", [&] {
                for (int r = 1; r <= 25; ++r)
                    if (term.row(r).find("after: ") == 0) return true;
                return false;
            })) << "the wrapper said nothing";
            bool sawZero = false;
            for (int r = 1; r <= 25; ++r) sawZero = sawZero || term.row(r).find("after: 0 ") == 0;
            EXPECT_TRUE(sawZero) << "the wrapper saw another status";
            EXPECT_EQ(term.foregroundGroup(), wrapper) << "the terminal's foreground is not the wrapper's";
            EXPECT_TRUE(support::restored(term.modes()));
            EXPECT_TRUE(term.cursorVisible());
            term.send("\r");  // the wrapper's read
        }
        EXPECT_EQ(term.waitExit(), 0);
        EXPECT_TRUE(support::restored(term.modes()));
    }();
}

// A program that is not the suite's, started at a hand-over under such a
// wrapper, gets the terminal as the wrapper gave it to the first program: in
// the wrapper's process group, which is the terminal's foreground.
TEST(BreakKeyUnderAWrapper, AnotherProgramAtAHandOverIsInTheWrappersGroup) {
    TempDirectory dir;
    dir.writeScript(SUITE_MENU_PROGRAM, "#!/bin/sh\nset -- $(cat /proc/$$/stat)\necho \"group $5 foreground $8\"\n");
    TerminalSession term("/bin/sh", dir.path(), {"-c", std::string(HOROSCOPE_PATH) + "; echo \"after: $?\"; read line"});
    ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
    term.send("13\r");
    const std::string expected = "group " + std::to_string(term.pid()) + " foreground " + std::to_string(term.pid());
    ASSERT_TRUE(term.waitFor("the wrapper's \"after: 0\"", [&] {
        for (int r = 1; r <= 25; ++r)
            if (term.row(r).find("after: 0") == 0) return true;
        return false;
    }));
    bool found = false;
    for (int r = 1; r <= 25; ++r) found = found || term.row(r).find(expected) == 0;
    EXPECT_TRUE(found) << "no row with \"" << expected << "\"";
    term.send("\r");
    EXPECT_EQ(term.waitExit(), 0);
}

// Every way out under such a wrapper gives the terminal back to it: the
// wrapper sees the program's status, with its group in the foreground and
// the modes restored; a terminal that takes no output (its buffer full)
// included, once the restore gives up on it.
TEST(BreakKeyUnderAWrapper, EveryWayOutGivesTheForegroundBack) {
    const struct {
        const char* name;
        int sig;       // sent to the program, 0: none
        bool stalled;  // the terminal's buffer filled first
        const char* keys;
        int status;
    } cases[] = {
        {"a run-time error", 0, false, "13\r", console::exitStatus::runtimeError},
        {"SIGTERM", SIGTERM, false, "", 128 + SIGTERM},
        {"SIGSEGV", SIGSEGV, false, "", 128 + SIGSEGV},
        {"SIGINT sent, then a key", SIGINT, false, "x", console::exitStatus::normal},
        {"SIGTERM on a stalled terminal", SIGTERM, true, "", 128 + SIGTERM},
    };
    for (const auto& c : cases) [&] {
        SCOPED_TRACE(c.name);
        TempDirectory dir;  // no menu program in it: the hand-over fails
        TerminalSession term("/bin/sh", dir.path(),
                             {"-c", std::string(HOROSCOPE_PATH) + "; echo \"after: $?\"; read line"});
        ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
        term.settle(20ms);
        const pid_t wrapper = term.pid();
        pid_t program = -1;
        std::ifstream(std::string("/proc/") + std::to_string(wrapper) + "/task/" + std::to_string(wrapper) +
                      "/children") >>
            program;
        ASSERT_GT(program, 0);
        EXPECT_EQ(term.foregroundGroup(), program) << "the program does not lead the foreground";
        if (c.stalled) {
            for (int i = 0; i < 200; ++i) {
                term.resize(80, 25 + (i & 1));
                std::this_thread::sleep_for(1ms);
            }
            std::this_thread::sleep_for(100ms);
            ASSERT_GE(term.unreadOutput(), 4095u) << "the terminal's buffer did not fill";
        }
        if (c.sig) kill(program, c.sig);
        if (*c.keys) {
            std::this_thread::sleep_for(50ms);
            term.send(c.keys);
        }
        if (c.stalled) {
            for (int i = 0; i < 100 && kill(program, 0) == 0; ++i) std::this_thread::sleep_for(10ms);
            EXPECT_NE(kill(program, 0), 0) << "the program did not end";
        }
        const std::string said = "after: " + std::to_string(c.status) + " ";
        EXPECT_TRUE(term.waitFor("the wrapper's \"" + said + "\"", [&] {
            for (int r = 1; r <= 25; ++r)
                if (term.row(r).find(said) == 0) return true;
            return false;
        })) << "the wrapper did not say \"" << said << "\"";
        EXPECT_EQ(term.foregroundGroup(), wrapper);
        EXPECT_TRUE(support::restored(term.modes()));
        term.send("\r");
        EXPECT_EQ(term.waitExit(), 0);
    }();
}

}  // namespace
}  // namespace e2e
