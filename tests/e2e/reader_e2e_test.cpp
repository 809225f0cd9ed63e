// The reader mode in a real pseudo-terminal, under TERM=dumb: each program
// writes its screens' readings as plain lines (the same readings as the
// whole-screen files' tests/screens/*.reading), only what changed where most
// of a screen stays, the prompt last with the cursor after it, and not one
// terminal sequence; keys, the break key, hand-overs and the run-time error
// as in the drawn mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "tests/support/escape_tokens.h"
#include "tests/support/reading_file.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

bool restored(const struct termios& t) { return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_iflag & ICRNL); }

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class ReaderTerminal : public ::testing::Test {
protected:
    TempDirectory dir;
    std::unique_ptr<TerminalSession> term;
    std::size_t heardUpTo = 0;  // where the next thing heard is looked for

    // A menu program that says whether it was started in the reader mode.
    void withMenuProgram() { dir.writeScript("TELVA.EXE", "#!/bin/sh\nprintf 'MENU PROGRAM reader=%s\\n' \"$FORTUNE_SUITE_READER\"\n"); }
    void start(const std::string& program, std::vector<std::string> arguments = {"--reader"},
               std::vector<std::string> environment = {}, const std::string& termType = "dumb") {
        environment.push_back("TERM=" + termType);
        term = std::make_unique<TerminalSession>(program, dir.path(), arguments, 80, 25, environment);
    }
    // What was written, as lines (the terminal's own output processing makes
    // each line feed CR LF).
    std::string said() const {
        std::string text = term->output();
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    // `text` is written after what was heard before.
    ::testing::AssertionResult hears(const std::string& text, std::chrono::milliseconds timeout = 5s) {
        const bool found = term->waitFor("\"" + text + "\" written", [&] { return said().find(text, heardUpTo) != std::string::npos; }, timeout);
        if (!found) return ::testing::AssertionFailure() << "not heard: \"" << text << "\" in\n" << said().substr(heardUpTo);
        heardUpTo = said().find(text, heardUpTo) + text.size();
        return ::testing::AssertionSuccess();
    }
    // The whole reading of a screen file's step, line by line, the prompt
    // last with the cursor after it (a blank), or every line ended.
    ::testing::AssertionResult hearsReading(const std::string& name, int step = 1, bool prompt = false,
                                            std::chrono::milliseconds timeout = 5s) {
        const std::vector<std::string> lines = support::expectedReading(name, step);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool last = i + 1 == lines.size();
            if (auto heard = hears(lines[i] + (last && prompt ? " " : "\n"), timeout); !heard) return heard << " (" << name << ")";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ReaderTerminal, HoroscopeReadsItsMenuARefusedReplyAndItsPages) {
    withMenuProgram();
    start(HOROSCOPE_PATH);
    // The whole menu, the birth-date table before the prompt, which comes
    // last with the cursor after it.
    ASSERT_TRUE(hearsReading("horoscope/menu.reading", 1, true));
    term->settle();
    EXPECT_TRUE(said().ends_with("ENTER CHOICE "));
    EXPECT_EQ(term->cursorColumn(), 14);
    // Typed characters come after the prompt; a refused reply reads as the
    // prompt again, as the screen shows it (the reply left after it).
    term->send("99");
    EXPECT_TRUE(hears("99"));
    EXPECT_TRUE(said().ends_with("\nENTER CHOICE 99"));
    term->send("\r");
    EXPECT_TRUE(hears("\nENTER CHOICE 99 "));
    term->send("5\r");
    ASSERT_TRUE(hearsReading("horoscope/page1.reading"));
    term->send(" ");
    ASSERT_TRUE(hearsReading("horoscope/page2.reading"));
    // Each new screen after an empty line; the menu's table once.
    EXPECT_EQ(count(said(), "\n\nTAURUS\n"), 1u);
    EXPECT_EQ(count(said(), "CHECK YOUR BIRTH DATE"), 1u);
    // Leaving: the hand-over, with the reader mode passed on.
    term->send("e");
    EXPECT_TRUE(hears("MENU PROGRAM reader=1\n"));
    EXPECT_EQ(term->waitExit(), 0);
    EXPECT_EQ(said().find('\x1b'), std::string::npos) << "a terminal sequence was written";
}

TEST_F(ReaderTerminal, TabletsReadInTheModeTheEnvironmentAsksFor) {
    start(TABLETS_PATH, {}, {"FORTUNE_SUITE_READER=1"});
    ASSERT_TRUE(hearsReading("tablets/title.reading"));
    term->send(" ");
    ASSERT_TRUE(hearsReading("tablets/tablet.reading"));
    term->send("a");
    ASSERT_TRUE(hearsReading("tablets/answer25.reading"));
    EXPECT_EQ(said().find('\x1b'), std::string::npos);
    // The break key ends the program at the next key, the line ended and
    // the terminal's modes given back.
    term->send("\x1c");
    term->settle();
    term->send("x");
    EXPECT_EQ(term->waitExit(), 0);
    EXPECT_TRUE(said().ends_with("\n"));
    EXPECT_TRUE(restored(term->modes()));
}

TEST_F(ReaderTerminal, MindcardsSaysItsPhoneLineAlone) {
    start(MINDCARDS_PATH, {"--reader"}, {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(hearsReading("mindcards/opening.reading"));
    // Two seconds on, the phone line and nothing of the opening again.
    EXPECT_TRUE(hears("IGNORE THE PHONE! I AM ONLY CALLING UP YOUR MIND FOR THE NUMBER.\n", 8s));
    EXPECT_EQ(count(said(), "THINK OF ANY NUMBER FROM"), 1u);
    ASSERT_TRUE(hearsReading("mindcards/cards.reading", 1, false, 20s));
    term->send("Y");
    ASSERT_TRUE(hearsReading("mindcards/cards.reading", 2));
    term->send("\x1c");
    term->settle();
    term->send("x");
    EXPECT_EQ(term->waitExit(), 0);
}

TEST_F(ReaderTerminal, TheRunTimeErrorIsALine) {
    start(HOROSCOPE_PATH);  // no menu program in the folder
    ASSERT_TRUE(hears("ENTER CHOICE "));
    term->send("13\r");
    EXPECT_TRUE(hears("\nError 53 at pgm-ctr: "));
    EXPECT_EQ(term->waitExit(), 1);
    EXPECT_TRUE(said().ends_with("\n"));
    EXPECT_TRUE(restored(term->modes()));
}

TEST_F(ReaderTerminal, TheMenuPassesTheModeOnAndBack) {
    start(FORTUNE_SUITE_PATH);
    ASSERT_TRUE(hears("THE FORTUNE SUITE\n"));
    ASSERT_TRUE(hears("PRESS 1, 2 OR 3 - Q OR ESC TO LEAVE\n"));
    term->send("1");
    ASSERT_TRUE(hearsReading("horoscope/menu.reading", 1, true));
    term->send("13\r");
    ASSERT_TRUE(hears("THE FORTUNE SUITE\n"));
    term->send("q");
    EXPECT_EQ(term->waitExit(), 0);
    EXPECT_EQ(said().find('\x1b'), std::string::npos);
}

// Where the terminal's entry has a title (xterm's), the window title names
// the program while it runs and is the terminal's own again after it, as
// in the drawn mode; the title's are the only sequences written.
TEST_F(ReaderTerminal, TheTitleNamesTheProgramWhereTheTerminalHasOne) {
    start(HOROSCOPE_PATH, {"--reader"}, {}, "xterm-256color");
    ASSERT_TRUE(hears("ENTER CHOICE "));
    EXPECT_EQ(support::windowTitle(term->output(), "shell"), "horoscope");
    term->send("\x1c");
    term->settle();
    term->send("x");
    EXPECT_EQ(term->waitExit(), 0);
    EXPECT_EQ(support::windowTitle(term->output(), "shell"), "shell");
    for (const support::Token& token : support::tokenize(term->output())) {
        const bool title = (token.kind == support::Token::Kind::osc && !token.parameters.empty() && token.parameters[0] == 2) ||
                           (token.kind == support::Token::Kind::csi && token.final == 't');
        EXPECT_TRUE(token.kind == support::Token::Kind::text || token.kind == support::Token::Kind::control || title)
            << "a sequence other than the title's: " << token.bytes.substr(1);
    }
}

// Standard output a pipe (a speech or braille tool reading lines): every
// line ended at once, the prompt too, and a typed character as the prompt's
// whole line again; the keys still come from the terminal.
TEST_F(ReaderTerminal, IntoAPipeEveryLineIsEnded) {
    withMenuProgram();
    start("/bin/sh", {"-c", std::string(HOROSCOPE_PATH) + " --reader | cat"});
    ASSERT_TRUE(hears("CANCER (June 22 to July 22) CAPRICORN (Dec.22 to Jan 18)\nENTER CHOICE\n"));
    term->send("1");
    EXPECT_TRUE(hears("ENTER CHOICE 1\n"));
    term->send("3");
    EXPECT_TRUE(hears("ENTER CHOICE 13\n"));
    term->send("\r");
    EXPECT_TRUE(hears("MENU PROGRAM reader=1\n"));
    EXPECT_EQ(term->waitExit(), 0);
    EXPECT_EQ(said().find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace e2e
