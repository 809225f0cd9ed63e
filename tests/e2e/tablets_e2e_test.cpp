// One consultation of tablets in a real pseudo-terminal.
#include <gtest/gtest.h>

#include "terminal_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The TELVA.EXE script stands for the menu program: it prints MENU and then sleeps, so the screen
// can be examined while it still runs. Each step waits for the text of the next screen before
// cells are checked or more keys are sent.
TEST(TabletsTerminal, ConsultationEndsInTheHandOver) {
    TempDirectory dir;
    dir.writeScript("TELVA.EXE", "#!/bin/sh\nprintf 'MENU'\nsleep 5\n");
    TerminalSession term(TABLETS_PATH, dir.path());
    ASSERT_TRUE(term.waitForText(23, "TOUCH  SPACEBAR"));
    EXPECT_EQ(term.cell(2, 2).text, "\u2554");
    EXPECT_EQ(term.cell(2, 2).foreground, 14);
    EXPECT_EQ(term.cell(4, 26).text, "F");
    EXPECT_EQ(term.cell(4, 26).foreground, 3);
    EXPECT_EQ(term.cell(23, 32).text, "\u00AB");
    EXPECT_FALSE(term.cursorVisible());

    term.send("x\r ");  // only the space bar leads on
    ASSERT_TRUE(term.waitForText(23, "ENTER SELECTION"));
    // Cell 23,32 held another glyph on the title, so this also shows that the row was redrawn.
    EXPECT_EQ(term.cell(23, 32).text, "\u25C4");
    EXPECT_EQ(term.cell(23, 50).text, "\u25BA");
    EXPECT_EQ(term.cell(21, 23).background, 3);
    EXPECT_EQ(term.cell(8, 35).text, "A");
    EXPECT_EQ(term.cell(8, 35).foreground, 2);

    term.send("7m");  // a digit is ignored; m gives answer 1
    ASSERT_TRUE(term.waitForText(5, "N U M B E R  [1]"));
    EXPECT_EQ(term.cell(5, 31).background, 7);
    EXPECT_EQ(term.cell(10, 16).text, "\u250C");
    EXPECT_EQ(term.cell(10, 16).background, 2);
    EXPECT_EQ(term.cell(16, 16).text, "\u2514");
    // The frame's left edge is column 16, so column 15 checks that the green reaches past it.
    EXPECT_EQ(term.cell(11, 15).background, 2);
    EXPECT_EQ(term.cell(11, 70).background, 2);
    EXPECT_TRUE(term.waitForText(22, "Touch <E> Exit"));
    EXPECT_EQ(term.cell(22, 32).foreground, 4);

    term.send("e");
    ASSERT_TRUE(term.waitForText(3, "D O C U M E N T A T I O N"));
    EXPECT_EQ(term.cell(20, 9).background, 5);
    EXPECT_EQ(term.cell(23, 35).background, 4);
    for (int row = 3; row <= 23; ++row) {
        // An unwritten cell reads as "" and a written blank as " "; the search accepts both.
        EXPECT_EQ(term.cell(row, 77).text.find_first_not_of(' '), std::string::npos) << row;  // blank, black
        EXPECT_EQ(term.cell(row, 78).background, 0) << row;
        EXPECT_EQ(term.cell(row, 79).text, "\u2551");
    }

    term.send("\x1bOP");  // F1 leaves the documentation
    ASSERT_TRUE(term.waitForText(1, "MENU"));
    // The terminal's default colour would read as -1, so 7 here and 0 below require colours that
    // were set explicitly.
    EXPECT_EQ(term.cell(1, 1).foreground, 7);
    EXPECT_EQ(term.cell(12, 40).background, 0);
    EXPECT_EQ(term.text(12, 40, 40), " ");
}

}  // namespace
}  // namespace e2e
