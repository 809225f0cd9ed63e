// Job control through an interactive shell: horoscope started from bash in a
// pseudo-terminal (bash is the session leader and puts the program in a
// process group of its own, as in a user's terminal window), stopped from
// outside, sent to the background, and brought back.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "terminal_session.h"
#include "tests/support/escape_tokens.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Fields of /proc/PID/stat, counted from 1 as proc(5) counts them; the state
// is field 3.
std::vector<std::string> statFields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto paren = content.rfind(')');
    if (paren == std::string::npos) return {};
    std::vector<std::string> fields{content.substr(0, paren + 1), ""};
    std::istringstream rest(content.substr(paren + 2));
    for (std::string f; rest >> f;) fields.push_back(f);
    return fields;
}

char state(pid_t pid) {
    const auto f = statFields(pid);
    return f.size() > 3 ? f[2][0] : '?';
}

// User plus system time in clock ticks.
long cpuTicks(pid_t pid) {
    const auto f = statFields(pid);
    return f.size() > 15 ? std::stol(f[13]) + std::stol(f[14]) : -1;
}

// The child of `parent` running `name`, or -1.
pid_t childNamed(pid_t parent, const std::string& name) {
    DIR* proc = opendir("/proc");
    pid_t found = -1;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        const auto f = statFields(pid);
        if (f.size() > 4 && std::atoi(f[3].c_str()) == parent && f[0].find("(" + name + ")") != std::string::npos)
            found = pid;
    }
    closedir(proc);
    return found;
}

::testing::AssertionResult waitUntilStopped(pid_t pid, TerminalSession& term) {
    return term.waitFor("process " + std::to_string(pid) + " stopped", [&] { return state(pid) == 'T'; });
}

// What the screen shows, cell by cell.
std::vector<Cell> snapshot(const TerminalSession& term) {
    std::vector<Cell> cells;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) cells.push_back(term.cell(r, c));
    return cells;
}

bool sameScreen(const std::vector<Cell>& a, const std::vector<Cell>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].foreground != b[i].foreground || a[i].background != b[i].background ||
            a[i].blink != b[i].blink)
            return false;
    return true;
}

bool anywhere(const TerminalSession& term, const std::string& text) {
    for (int r = 1; r <= 25; ++r)
        if (term.row(r).find(text) != std::string::npos) return true;
    return false;
}

// CPU ticks the process takes over half a second, the terminal read meanwhile.
long ticksOverHalfASecond(pid_t pid, TerminalSession& term) {
    const long before = cpuTicks(pid);
    term.settle(500ms);
    return cpuTicks(pid) - before;
}

// bash in a pseudo-terminal, as in a user's terminal window.
class JobControl : public ::testing::Test {
protected:
    TempDirectory dir;
    TerminalSession term{"/bin/bash", dir.path(), {"--norc", "--noprofile", "-i"}, 80, 25,
                         {"PS1=$ ", "HISTFILE=/dev/null", "SDL_AUDIODRIVER=dummy"}};

    // Runs horoscope from the shell with `suffix` after the command; its pid.
    pid_t runHoroscope(const std::string& suffix = "") {
        EXPECT_TRUE(term.waitForText(1, "$"));
        term.send(std::string(HOROSCOPE_PATH) + suffix + "\r");
        pid_t pid = -1;
        term.waitFor("horoscope started", [&] { return (pid = childNamed(term.pid(), "horoscope")) > 0; });
        return pid;
    }
};

TEST_F(JobControl, StopBackgroundAndForegroundThroughAShell) {
    const pid_t pid = runHoroscope();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
    term.settle(100ms);
    const std::vector<Cell> menu = snapshot(term);

    // Stopped from outside: stopped for real, the terminal given back, and
    // the shell answers on it.
    kill(pid, SIGTSTP);
    ASSERT_TRUE(waitUntilStopped(pid, term)) << "state " << state(pid);
    ASSERT_TRUE(term.waitFor("\"Stopped\"", [&] { return anywhere(term, "Stopped"); }));
    term.send("echo answered-$((6*7))\r");
    ASSERT_TRUE(term.waitFor("\"answered-42\"", [&] { return anywhere(term, "answered-42"); }));
    EXPECT_TRUE(term.cursorVisible());
    for (int r = 1; r <= 25; ++r)
        if (term.row(r).find("answered-42") == 0) {
            EXPECT_EQ(term.cell(r, 1).foreground, -1) << "colours reset";
            EXPECT_EQ(term.cell(r, 1).background, -1) << "colours reset";
        }
    EXPECT_LE(ticksOverHalfASecond(pid, term), 2) << "CPU while stopped";
    EXPECT_EQ(state(pid), 'T');
    EXPECT_EQ(support::windowTitle(term.output(), "shell"), "shell") << "the title given back";

    // Continued in the background: it leaves the terminal to the shell and
    // is stopped again as soon as it wants it.
    const std::size_t beforeBackground = term.output().size();
    term.send("bg\r");
    term.settle(300ms);
    EXPECT_EQ(state(pid), 'T');
    EXPECT_LE(ticksOverHalfASecond(pid, term), 2) << "CPU in the background";
    term.send("echo still-$((2+3))\r");
    ASSERT_TRUE(term.waitFor("\"still-5\"", [&] { return anywhere(term, "still-5"); }));
    EXPECT_EQ(term.output().find("ENTER CHOICE", beforeBackground), std::string::npos) << "drew in the background";

    // Brought back: the whole screen again, and keys answered.
    term.send("fg\r");
    ASSERT_TRUE(term.waitFor("the menu's screen back as it was", [&] { return sameScreen(snapshot(term), menu); })) << term.row(14);
    EXPECT_NE(state(pid), 'T');
    EXPECT_EQ(support::windowTitle(term.output(), "shell"), "horoscope") << "the title named again";
    EXPECT_LE(ticksOverHalfASecond(pid, term), 2) << "CPU after continuing";
    term.send("7");
    EXPECT_TRUE(term.waitFor("the 7 typed at row 14, column 50", [&] { return term.cell(14, 50).text == "7"; }));
    kill(pid, SIGTERM);
}

TEST_F(JobControl, StartedInTheBackgroundWaitsForTheForeground) {
    const pid_t pid = runHoroscope(" &");
    ASSERT_GT(pid, 0);
    // It takes the terminal only once in the foreground: until then the
    // system keeps it stopped, and the shell goes on.
    ASSERT_TRUE(waitUntilStopped(pid, term)) << "state " << state(pid);
    EXPECT_LE(ticksOverHalfASecond(pid, term), 2) << "CPU in the background";
    term.send("echo meanwhile-$((3*3))\r");
    ASSERT_TRUE(term.waitFor("\"meanwhile-9\"", [&] { return anywhere(term, "meanwhile-9"); }));
    EXPECT_EQ(term.output().find("ENTER CHOICE"), std::string::npos) << "drew in the background";
    term.send("fg\r");
    ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
    term.send("7");
    EXPECT_TRUE(term.waitFor("the 7 typed at row 14, column 50", [&] { return term.cell(14, 50).text == "7"; }));
    kill(pid, SIGTERM);
}

// A wrapper run as a job (`sh -c`, sharing its process group with nobody
// but the program, which leads one of its own while it runs): the whole job
// stopped from outside, the shell takes the terminal; `fg` brings the job
// back, the program with it, its screen whole and its keys answered, and
// the break then ends it alone, the wrapper going on with status 0.
TEST_F(JobControl, AWrappersJobStoppedAndBroughtBackBringsTheProgram) {
    EXPECT_TRUE(term.waitForText(1, "$"));
    term.send("sh -c '" + std::string(HOROSCOPE_PATH) + "; echo \"after: $?\"'\r");
    pid_t wrapper = -1, pid = -1;
    ASSERT_TRUE(term.waitFor("the wrapper sh", [&] { return (wrapper = childNamed(term.pid(), "sh")) > 0; }));
    ASSERT_TRUE(term.waitFor("horoscope under the wrapper", [&] { return (pid = childNamed(wrapper, "horoscope")) > 0; }));
    ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
    term.settle(100ms);
    const std::vector<Cell> menu = snapshot(term);

    kill(-wrapper, SIGTSTP);  // the job's group: the wrapper alone now
    ASSERT_TRUE(term.waitFor("the shell's \"Stopped\"", [&] { return anywhere(term, "Stopped"); }));
    term.send("echo answered-$((6*7))\r");
    ASSERT_TRUE(term.waitFor("the shell's answer", [&] { return anywhere(term, "answered-42"); }));
    term.send("fg\r");
    ASSERT_TRUE(term.waitFor("the menu drawn again after fg", [&] { return sameScreen(snapshot(term), menu); })) << "state " << state(pid);
    term.send("7");
    EXPECT_TRUE(term.waitFor("the 7 echoed", [&] { return term.cell(14, 50).text == "7"; })) << "the program's modes not set again";
    EXPECT_EQ(term.foregroundGroup(), pid) << "the program does not lead the foreground again";
    term.send("\x1c");
    std::this_thread::sleep_for(50ms);
    term.send("x");
    EXPECT_TRUE(term.waitFor("the wrapper's \"after: 0\"", [&] { return anywhere(term, "after: 0"); })) << "the wrapper did not go on";
}

}  // namespace
}  // namespace e2e
