// horoscope in a real pseudo-terminal, as a user's terminal shows it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <random>

#include "console/model/exit_status.h"
#include "terminal_session.h"
#include "tests/support/terminal_modes.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

using support::restored;

class HoroscopeTerminal : public ::testing::Test {
protected:
    TempDirectory dir;
    std::unique_ptr<TerminalSession> term;

    void start(const std::vector<std::string>& environment = {}) {
        term = std::make_unique<TerminalSession>(HOROSCOPE_PATH, dir.path(), std::vector<std::string>{}, 80, 25, environment);
        ASSERT_TRUE(term->waitForText(14, "ENTER CHOICE ==>"));
        term->settle(50ms);
    }
};

TEST_F(HoroscopeTerminal, MenuGlyphsColoursBlinkAndCursor) {
    start();
    EXPECT_EQ(term->text(2, 1, 4), " \u2554\u2550\u2550");  // " ╔══"
    const Cell corner = term->cell(2, 2);
    EXPECT_EQ(corner.text, "\u2554");
    EXPECT_EQ(corner.foreground, 14);
    EXPECT_EQ(corner.background, 3);
    EXPECT_EQ(term->cell(24, 79).text, "\u255D");
    EXPECT_EQ(term->cell(1, 1).background, 3);
    EXPECT_EQ(term->cell(25, 80).background, 3);
    const Cell title = term->cell(3, 22);
    EXPECT_EQ(title.text, "*");
    EXPECT_EQ(title.foreground, 4);
    EXPECT_EQ(term->cell(5, 18).text, "1");
    EXPECT_EQ(term->cell(5, 19).foreground, 7);
    EXPECT_EQ(term->cell(5, 19).background, 0);
    EXPECT_EQ(term->cell(12, 37).foreground, 15);
    EXPECT_EQ(term->cell(17, 6).foreground, 10);
    const Cell prompt = term->cell(14, 33);
    EXPECT_EQ(prompt.text, "E");
    EXPECT_EQ(prompt.foreground, 4);
    EXPECT_EQ(prompt.background, 0);
    EXPECT_TRUE(prompt.blink);
    EXPECT_FALSE(term->cell(5, 19).blink);
    EXPECT_TRUE(term->cursorVisible());
    EXPECT_EQ(term->cursorRow(), 14);
    EXPECT_EQ(term->cursorColumn(), 50);
    EXPECT_EQ(term->output().find("\x1b[?1049h"), std::string::npos);  // no alternate screen
    EXPECT_EQ(term->output().find("\x1b[1m"), std::string::npos);      // never bold
}

TEST_F(HoroscopeTerminal, TypingAndEditingAReply) {
    start();
    term->send("12");
    ASSERT_TRUE(term->waitFor("the 2 typed at row 14, column 51", [&] { return term->cell(14, 51).text == "2"; }));
    term->send("\x7f" "3");
    ASSERT_TRUE(term->waitFor("the 3 typed at row 14, column 51", [&] { return term->cell(14, 51).text == "3"; }));
    EXPECT_TRUE(term->cell(14, 51).blink);
    EXPECT_EQ(term->cursorColumn(), 52);
    term->send("\x1b");  // Escape clears the reply (after the lone-Escape pause)
    ASSERT_TRUE(term->waitFor("the reply erased", [&] { return term->text(14, 50, 51) == "  "; }));
    EXPECT_EQ(term->cursorColumn(), 50);
    term->send("0\r");  // refused: prompt again at the same place
    ASSERT_TRUE(term->waitFor("the cursor at row 14, column 50", [&] { return term->cursorRow() == 14 && term->cursorColumn() == 50; }));
}

TEST_F(HoroscopeTerminal, ResizeAndTheSmallTerminalNotice) {
    start();
    term->resize(60, 20);
    ASSERT_TRUE(term->waitForText(1, "Please enlarge this terminal to at least 80 x 24 (it is 60 x"));
    EXPECT_EQ(term->text(3, 1, 11), "Ctrl+minus.");
    EXPECT_EQ(term->text(4, 1, 60), "Keys typed until then are ignored; Ctrl+\\ or Ctrl+C ends the");
    // Keys typed under the notice reach nobody: 1 Enter would open a reading
    // page unseen.
    term->send("1\r");
    term->settle(100ms);
    term->resize(100, 30);
    ASSERT_TRUE(term->waitForText(14, "ENTER CHOICE ==>"));
    EXPECT_EQ(term->cell(2, 2).text, "\u2554");
    EXPECT_EQ(term->row(1).find("enlarge"), std::string::npos);
    term->settle(100ms);
    EXPECT_EQ(term->text(14, 50, 52), "   ");
    // The program ran on meanwhile, and takes keys again now.
    term->send("7");
    EXPECT_TRUE(term->waitForText(14, "ENTER CHOICE ==> 7"));
}

// A program that ends while the notice is up shows what fits of its last
// screen, so its run-time error line is seen.
TEST_F(HoroscopeTerminal, EndingUnderTheNoticeShowsTheLastScreen) {
    start();
    term->send("13");
    ASSERT_TRUE(term->waitForText(14, "ENTER CHOICE ==> 13"));
    term->resize(60, 20);
    ASSERT_TRUE(term->waitForText(1, "Please enlarge this terminal"));
    term->send("x");  // dropped
    term->settle(100ms);
    term->signal(SIGQUIT);  // the break key ends it at the next key
    term->send("x");
    ASSERT_EQ(term->waitExit(), 0);
    // The last screen, clipped to 60 columns, in its own colours.
    EXPECT_EQ(term->text(2, 1, 4), " \u2554\u2550\u2550");
    EXPECT_EQ(term->cell(2, 2).foreground, 14);
    EXPECT_EQ(term->cell(2, 2).background, 3);
    EXPECT_EQ(term->row(1).find("enlarge"), std::string::npos);
    EXPECT_EQ(term->cursorRow(), 20);
    EXPECT_EQ(term->cell(20, 1).background, -1);
    EXPECT_TRUE(restored(term->modes()));
}

// Ctrl+C, an ordinary key elsewhere, ends the program under the notice
// (where no other key does anything), as the break key does.
TEST_F(HoroscopeTerminal, CtrlCEndsTheProgramUnderTheNotice) {
    start();
    term->send("\x03");  // an ordinary key on the menu: ignored
    term->settle(100ms);
    EXPECT_TRUE(term->waitForText(14, "ENTER CHOICE ==>"));
    term->resize(60, 20);
    ASSERT_TRUE(term->waitForText(1, "Please enlarge this terminal"));
    term->send("1\x03");
    ASSERT_EQ(term->waitExit(), 0);
    EXPECT_TRUE(restored(term->modes()));
}

TEST_F(HoroscopeTerminal, FullReadingAndHandOverWithTypeAhead) {
    dir.writeScript("TELVA.EXE",
                    "#!/bin/sh\n"
                    "stty raw -echo\n"
                    "dd bs=1 count=3 of=keys.txt 2>/dev/null\n"
                    "printf 'MENU'\n"
                    "sleep 5\n");
    start();
    term->send("5\r");
    ASSERT_TRUE(term->waitForText(1, "T A U R U S"));  // page 1, one row up
    EXPECT_EQ(term->cell(1, 33).foreground, 15);
    EXPECT_EQ(term->cell(5, 1).foreground, 14);
    EXPECT_EQ(term->text(23, 35, 46), "Hit any key ");
    EXPECT_EQ(term->cell(23, 35).foreground, 11);
    EXPECT_FALSE(term->cursorVisible());
    term->send("\x1b[A");  // an arrow leaves page 1
    ASSERT_TRUE(term->waitForText(2, "LOVE MATTERS:-"));
    ASSERT_TRUE(term->waitForText(24, "ENTER <M> Main <E> End"));
    EXPECT_EQ(term->cell(22, 16).text, "B");
    EXPECT_EQ(term->cell(22, 16).foreground, 1);
    EXPECT_EQ(term->cell(22, 21).foreground, 14);
    EXPECT_EQ(term->cell(22, 25).foreground, 5);
    term->send("x");
    term->send("Exyz");  // E and three keys typed ahead for the menu program
    ASSERT_TRUE(term->waitForText(1, "MENU"));
    // The menu program found the screen cleared to white on black, the cursor
    // at the top left, and the keys typed ahead.
    EXPECT_EQ(term->text(1, 1, 4), "MENU");
    EXPECT_EQ(term->cell(1, 1).foreground, 7);
    EXPECT_EQ(term->cell(10, 40).background, 0);
    EXPECT_EQ(term->row(24).find_first_not_of(' '), std::string::npos);
    ASSERT_TRUE(term->waitFor("three keys in keys.txt", [&] { return dir.read("keys.txt").size() == 3; }));
    EXPECT_EQ(dir.read("keys.txt"), "xyz");
}

TEST_F(HoroscopeTerminal, MissingMenuProgramLeavesTheErrorLine) {
    start();
    term->send("13\r");
    ASSERT_EQ(term->waitExit(), console::exitStatus::runtimeError);
    // The place of the hand-over (console::errorLocation): the same in every build.
    EXPECT_EQ(term->text(2, 1, 28), "Error 53  at pgm-ctr: 40462 ");
    EXPECT_EQ(term->cell(2, 1).foreground, 7);
    EXPECT_EQ(term->cell(2, 1).background, 0);
    EXPECT_TRUE(restored(term->modes()));
    EXPECT_TRUE(term->cursorVisible());
    EXPECT_EQ(term->cursorRow(), 25);  // the shell goes on below the screen
}

TEST_F(HoroscopeTerminal, BreakKeyEndsAtTheNextKeyWithoutAMessage) {
    start();
    term->send("7");
    ASSERT_TRUE(term->waitForText(14, "ENTER CHOICE ==> 7"));
    term->send("\x1c");  // Ctrl+\ .
    term->settle(100ms);
    EXPECT_TRUE(term->stillRunningAfter(200ms));  // nothing until another key
    term->send("8");
    ASSERT_EQ(term->waitExit(), 0);
    EXPECT_EQ(term->text(14, 32, 50), " ENTER CHOICE ==> 7");
    EXPECT_TRUE(restored(term->modes()));
}

TEST_F(HoroscopeTerminal, CtrlCAndCtrlZAreOrdinaryKeys) {
    start();
    term->send("\x03\x1a\x13\x11" "4");
    ASSERT_TRUE(term->waitForText(14, "ENTER CHOICE ==> 4"));
    EXPECT_TRUE(term->stillRunningAfter(100ms));
}

TEST_F(HoroscopeTerminal, GarbageInputNeitherCrashesNorHangs) {
    start();
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 20000; ++i) {
        const int kind = static_cast<int>(random() % 10);
        if (kind == 0) noise += "\x1b[";
        else if (kind == 1) noise += "\x1bO";
        else if (kind == 2) noise += "\xe2\x95";
        else noise += static_cast<char>(random() % 256);
    }
    noise.erase(std::remove(noise.begin(), noise.end(), '\x1c'), noise.end());  // not the break key
    noise.erase(std::remove(noise.begin(), noise.end(), '\r'), noise.end());
    term->send(noise);
    term->send(std::string(10000, '9'));  // a long paste
    term->settle(300ms);
    EXPECT_TRUE(term->stillRunningAfter(10ms));
    term->send("\x1b");
    term->settle(100ms);
    term->send("13\r");  // known keys still work
    ASSERT_EQ(term->waitExit(10s), console::exitStatus::runtimeError);
    EXPECT_EQ(term->text(2, 1, 9), "Error 53 ");
    EXPECT_TRUE(restored(term->modes()));
}

TEST(NoTerminal, OneLineMessageAndExit) {
    const int status = std::system(HOROSCOPE_PATH " </dev/null >/tmp/suite-noterm.txt 2>&1");
    EXPECT_EQ(WEXITSTATUS(status), 1);
    FILE* f = std::fopen("/tmp/suite-noterm.txt", "r");
    ASSERT_NE(f, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    std::fclose(f);
    EXPECT_NE(std::string(line).find("needs a terminal"), std::string::npos);
    std::remove("/tmp/suite-noterm.txt");
}

// Under a small stack limit (ulimit -s 64) the program either raises its
// soft limit, where the hard one allows, and runs, or ends with one line and
// status 1 before drawing anything; never by a crash.
TEST(SmallStack, RaisedWhereAllowedElseOneLine) {
    struct Case {
        const char* limits;  // prlimit's --stack=soft[:hard]
        bool runs;
    } cases[] = {{"65536", false}, {"98304:196608", false}, {"65536:8388608", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        TempDirectory dir;
        TerminalSession term("/usr/bin/prlimit", dir.path(), {std::string("--stack=") + c.limits, HOROSCOPE_PATH});
        if (c.runs) {
            ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
            term.send("13\r");
            EXPECT_EQ(term.waitExit(), console::exitStatus::runtimeError);  // Error 53: no menu program here
            EXPECT_EQ(term.text(2, 1, 9), "Error 53 ");
        } else {
            EXPECT_EQ(term.waitExit(), console::exitStatus::cannotStart);
            EXPECT_EQ(term.output(), "This program needs a stack of at least 256 KB: raise the stack limit (ulimit -s 256).\r\n");
        }
    }
}

}  // namespace
}  // namespace e2e
