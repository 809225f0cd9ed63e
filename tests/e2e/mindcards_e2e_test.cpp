// One game of mindcards in a real pseudo-terminal: the real clock, the ring
// on a (silent) audio device, the 8-second waits and the hand-over.
#include <gtest/gtest.h>

#include "terminal_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(MindcardsTerminal, GameEndsInTheHandOver) {
    TempDirectory dir;
    dir.writeScript("TELVA.EXE", "#!/bin/sh\nprintf 'MENU'\nsleep 5\n");
    TerminalSession term(MINDCARDS_PATH, dir.path(), {}, 80, 25, {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(term.waitForText(7, "T H I N K   O F   A N Y   N U M B E R"));
    EXPECT_EQ(term.cell(2, 2).text, "\u2554");
    EXPECT_EQ(term.cell(1, 1).background, 1);
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(term.waitForText(23, "IGNORE THE PHONE!", 5s));
    const auto waited = std::chrono::steady_clock::now() - opened;
    EXPECT_GT(waited, 1800ms);
    EXPECT_EQ(term.cell(23, 10).background, 4);

    // Think of 5: yes on cards 1 and 3. The answers are typed during the ring.
    term.send("YnYnnn");
    ASSERT_TRUE(term.waitForText(4, "C O M P U T E R   V E R S U S   H U M A N", 20s));
    ASSERT_TRUE(term.waitForText(11, "THIS IS THE NUMBER YOU THOUGHT", 12s));
    EXPECT_EQ(term.text(17, 37, 42), "\u2551 5  \u2551");
    EXPECT_EQ(term.cell(17, 39).background, 4);
    EXPECT_EQ(term.cell(17, 41).background, 1);  // " 5 " leaves one cell blue
    EXPECT_EQ(term.cell(2, 79).text, "\u2557");

    term.send("q");
    ASSERT_TRUE(term.waitForText(12, "D O   Y O U    T H I N K   I   A M   F U N"));
    EXPECT_EQ(term.row(24).find_first_not_of(' '), std::string::npos);
    term.send("Q");
    ASSERT_TRUE(term.waitForText(13, "YOU ARE SATISFIED YOU CAN'T BEAT THE COMPUTER"));
    ASSERT_TRUE(term.waitForText(1, "MENU", 12s));
    EXPECT_EQ(term.cell(10, 40).background, 0);
}

}  // namespace
}  // namespace e2e
