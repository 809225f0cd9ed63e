// A window smaller than the screen is asked once, at start-up, to grow to at
// least 80x25 (never to shrink), unless a multiplexer runs it or the
// terminal is one known to mishandle the request; the notice stands in for
// the screen until the window is large enough (80x24: the 24-row view).
#include <gtest/gtest.h>

#include "terminal_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::size_t count(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

TEST(WindowSize, SmallWindowIsAskedOnceToGrow) {
    const std::vector<std::string> noMultiplexer = {"TMUX=", "STY=", "KONSOLE_VERSION="};
    struct Case {
        int columns, rows;
        std::vector<std::string> environment;
        std::string request;  // "" for none
    } cases[] = {
        {80, 24, noMultiplexer, "\x1b[8;25;80t"},
        {100, 20, noMultiplexer, "\x1b[8;25;100t"},  // never narrower
        {60, 30, noMultiplexer, "\x1b[8;30;80t"},    // never shorter
        {80, 25, noMultiplexer, ""},
        {80, 24, {"TMUX=/tmp/tmux-0/default,1,0", "STY=", "KONSOLE_VERSION="}, ""},
        {80, 24, {"TMUX=", "STY=1234.pts-0.host", "KONSOLE_VERSION="}, ""},
        {80, 24, {"TMUX=", "STY=", "KONSOLE_VERSION=221203"}, ""},  // Konsole mishandles it
        {80, 23, noMultiplexer, "\x1b[8;25;80t"},
        {79, 25, noMultiplexer, "\x1b[8;25;80t"},
    };
    TempDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " " + c.environment[0] + " " +
                     c.environment[1] + " " + c.environment[2]);
        TerminalSession term(HOROSCOPE_PATH, dir.path(), {}, c.columns, c.rows, c.environment);
        const bool fits = c.columns >= 80 && c.rows >= 24;
        // In the 24-row view the menu's blank row 25 is left out.
        ASSERT_TRUE(fits ? term.waitForText(14, "ENTER CHOICE ==>") : term.waitForText(1, "Please enlarge"));
        term.settle(50ms);
        if (!fits) {
            // Keys typed under the notice do nothing: 1 Enter would open a
            // reading page unseen.
            term.send("1\r");
            term.settle(100ms);
        }
        EXPECT_EQ(count(term.output(), "\x1b[8;"), c.request.empty() ? 0u : 1u);
        if (!c.request.empty()) {
            EXPECT_EQ(count(term.output(), c.request), 1u);
        }
        // The user resizes: the program follows and never asks again.
        term.resize(70, 20);
        ASSERT_TRUE(term.waitForText(1, "Please enlarge this terminal to at least 80 x 24 (it is 70 x 20): make"));
        EXPECT_EQ(term.text(2, 1, 56), "the window larger or the font smaller, often Ctrl+minus.");
        EXPECT_EQ(term.text(3, 1, 69), "Keys typed until then are ignored; Ctrl+\\ or Ctrl+C ends the program.");
        term.send("2\r");
        term.settle(100ms);
        term.resize(90, 26);
        ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
        term.settle(50ms);
        EXPECT_EQ(term.text(14, 49, 52), "    ");
        EXPECT_EQ(count(term.output(), "\x1b[8;"), c.request.empty() ? 0u : 1u);
    }
}

}  // namespace
}  // namespace e2e
