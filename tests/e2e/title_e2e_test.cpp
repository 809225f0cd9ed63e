// The window title: each program names itself while it runs and gives the
// title back on every way out, read from what the programs write as a
// terminal with a stack of titles (xterm's) would take it. The terminal's
// own title before the start is "shell".
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "console/model/exit_status.h"
#include "terminal_session.h"
#include "tests/support/escape_tokens.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::string title(const TerminalSession& term) { return support::windowTitle(term.output(), "shell"); }

::testing::AssertionResult atPrompt(TerminalSession& term) { return term.waitForText(14, "ENTER CHOICE ==>"); }

// From horoscope's menu, each way out: the title named the program, and is
// the shell's again once the program has ended or handed over.
TEST(WindowTitle, EveryWayOutGivesItBack) {
    const struct {
        const char* what;
        bool menuProgram;  // a TELVA.EXE to hand over to (it writes nothing and waits)
        std::function<void(TerminalSession&)> leave;
        int status;
    } cases[] = {
        {"the break, then a key", false,
         [](TerminalSession& t) {
             t.send("\x1c");
             t.settle(50ms);
             t.send("x");
         },
         console::exitStatus::normal},
        {"a run-time error (no TELVA.EXE)", false, [](TerminalSession& t) { t.send("13\r"); },
         console::exitStatus::runtimeError},
        {"SIGTERM", false, [](TerminalSession& t) { t.signal(SIGTERM); }, 128 + SIGTERM},
        {"the hand-over", true, [](TerminalSession& t) { t.send("13\r"); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory dir;
        if (c.menuProgram) dir.writeScript("TELVA.EXE", "#!/bin/sh\necho started > started.txt\nsleep 5\n");
        TerminalSession term(HOROSCOPE_PATH, dir.path());
        ASSERT_TRUE(atPrompt(term));
        EXPECT_EQ(title(term), "horoscope");
        c.leave(term);
        if (c.status >= 0) {
            EXPECT_EQ(term.waitExit(), c.status);
            term.settle(20ms);
        } else {
            ASSERT_TRUE(term.waitFor("TELVA.EXE started", [&] { return dir.read("started.txt") == "started\n"; }));
        }
        EXPECT_EQ(title(term), "shell");
    }
}

// Through the menu: each program names itself, the menu again after it.
TEST(WindowTitle, EachProgramOfAHandOverNamesItself) {
    TempDirectory dir;
    TerminalSession term(FORTUNE_SUITE_PATH, dir.path());
    ASSERT_TRUE(term.waitForText(22, "PRESS 1, 2 OR 3"));
    EXPECT_EQ(title(term), "fortune-suite");
    term.send("1");
    ASSERT_TRUE(atPrompt(term));
    EXPECT_EQ(title(term), "horoscope");
    term.send("13\r");
    ASSERT_TRUE(term.waitForText(22, "PRESS 1, 2 OR 3"));
    EXPECT_EQ(title(term), "fortune-suite");
    term.send("q");
    EXPECT_EQ(term.waitExit(), 0);
    term.settle(20ms);
    EXPECT_EQ(title(term), "shell");
}

// Where the entry names no title (GNU screen's, the Linux console's), not a
// byte of one is sent.
TEST(WindowTitle, NoneWhereTheTerminalHasNoTitle) {
    for (const char* term : {"TERM=screen", "TERM=linux"}) {
        SCOPED_TRACE(term);
        TempDirectory dir;
        TerminalSession session(HOROSCOPE_PATH, dir.path(), {}, 80, 25, {term});
        ASSERT_TRUE(atPrompt(session));
        session.send("\x1c");
        session.settle(50ms);
        session.send("x");
        EXPECT_EQ(session.waitExit(), 0);
        for (const support::Token& t : support::tokenize(session.output())) {
            EXPECT_NE(t.kind, support::Token::Kind::osc) << t.bytes.substr(1);
            EXPECT_FALSE(t.kind == support::Token::Kind::csi && t.final == 't') << t.bytes.substr(1);
        }
    }
}

}  // namespace
}  // namespace e2e
