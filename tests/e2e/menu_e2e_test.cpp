// The suite played through its menu in a real pseudo-terminal: the menu
// starts each program from its own folder, and leaving the program brings
// the menu back. The menu is the build tree's, or the one named by the
// environment variable SUITE_MENU (an installed fortune-suite, as the CI's
// install check runs it).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "tests/support/screen_file.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::string menuPath() {
    const char* installed = std::getenv("SUITE_MENU");
    return installed != nullptr && *installed != '\0' ? installed : FORTUNE_SUITE_PATH;
}

// The menu's screen, as tests/screens/menu/menu.screen has it.
console::Screen menuScreen() { return support::expectedScreen("menu/menu.screen"); }

bool restored(const struct termios& t) { return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_iflag & ICRNL); }

class MenuTerminal : public ::testing::Test {
protected:
    // The current folder holds a TELVA.EXE of its own, which the menu must
    // never start: the programs run in the suite's folder.
    TempDirectory dir;
    std::unique_ptr<TerminalSession> term;

    void SetUp() override {
        dir.writeScript("TELVA.EXE", "#!/bin/sh\nprintf 'WRONG FOLDER'\nsleep 5\n");
        term = std::make_unique<TerminalSession>(menuPath(), dir.path(), std::vector<std::string>{}, 80, 30);
        ASSERT_TRUE(menuShown());
    }
    ::testing::AssertionResult menuShown() { return term->waitForScreen("the menu", menuScreen()); }
    // Left with Q or Escape: the terminal as before the menu started, cleared
    // in its own colours (no cell keeps a colour the menu set, black
    // included), the cursor shown at the top for the shell's prompt.
    void expectAsBeforeTheStart() {
        EXPECT_TRUE(restored(term->modes()));
        EXPECT_TRUE(term->cursorVisible());
        EXPECT_EQ(term->cursorRow(), 1);
        EXPECT_EQ(term->cursorColumn(), 1);
        for (int r = 1; r <= 30; ++r) ASSERT_EQ(term->firstColumnNotClear(r), 0) << "row " << r;
    }
};

TEST_F(MenuTerminal, HoroscopeThenTabletsThenLeave) {
    term->send("x\x1b[A");  // ignored
    term->send("1");
    ASSERT_TRUE(term->waitForText(14, "ENTER CHOICE ==>"));
    EXPECT_EQ(term->text(3, 22, 61).find("M E N U"), 16u);
    term->send("13\r");
    ASSERT_TRUE(menuShown());

    term->send("2 ");  // the space is typed ahead: it leaves the title of tablets
    ASSERT_TRUE(term->waitForText(23, "ENTER SELECTION"));
    term->send("m");
    ASSERT_TRUE(term->waitForText(5, "N U M B E R  [1]"));
    ASSERT_TRUE(term->waitForText(22, "Touch <E> Exit"));
    term->send("e");
    ASSERT_TRUE(term->waitForText(3, "D O C U M E N T A T I O N"));
    term->send("k");
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(term->output().find("WRONG FOLDER"), std::string::npos);

    term->send("Q");
    ASSERT_EQ(term->waitExit(), 0);
    EXPECT_TRUE(restored(term->modes()));
    EXPECT_TRUE(term->cursorVisible());
    expectAsBeforeTheStart();
}

TEST_F(MenuTerminal, KeysTypedAheadCrossEveryHandOver) {
    // All at once: 1 for the menu, 13 Enter for horoscope, 2 for the menu
    // again, the space bar for the title of tablets.
    term->send("113\r2 ");
    ASSERT_TRUE(term->waitForText(23, "ENTER SELECTION"));
    EXPECT_EQ(term->output().find("WRONG FOLDER"), std::string::npos);
}

TEST_F(MenuTerminal, BreakKeyInAProgramEndsTheSuite) {
    term->send("3");
    ASSERT_TRUE(term->waitForText(15, "KEEP IN YOUR MIND"));
    term->signal(SIGQUIT);  // the break key: mindcards ends at its next output or key
    term->send("n");
    ASSERT_EQ(term->waitExit(10s), 0);
    EXPECT_TRUE(restored(term->modes()));
}

TEST_F(MenuTerminal, EscapeLeaves) {
    term->send("\x1b");
    ASSERT_EQ(term->waitExit(), 0);
    expectAsBeforeTheStart();
}

// Copies the build tree's suite folder into `dir`, its links followed (as
// `cp -L suite/* D/` does), but for the files named in `leftOut`.
void copySuiteFolder(const TempDirectory& dir, const std::vector<std::string>& leftOut = {}) {
    const std::filesystem::path suite = std::filesystem::path(FORTUNE_SUITE_PATH).parent_path() / "suite";
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        const std::string name = entry.path().filename().string();
        if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
            std::filesystem::copy_file(entry.path(), dir.path() + "/" + name);  // the link's target
    }
}

// A program started in a copied suite folder hands over to the copied menu,
// which takes the copy as its suite folder and plays on.
TEST(CopiedSuiteFolder, PlaysThroughItsHandOvers) {
    TempDirectory dir;
    copySuiteFolder(dir);
    TerminalSession term(dir.path() + "/horoscope", dir.path());
    ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
    term.send("13\r");
    ASSERT_TRUE(term.waitForScreen("the copied menu", menuScreen()));
    term.send("2 ");
    ASSERT_TRUE(term.waitForText(23, "ENTER SELECTION"));
    term.send("m");
    ASSERT_TRUE(term.waitForText(22, "Touch <E> Exit"));
    term.send("e");
    ASSERT_TRUE(term.waitForText(3, "D O C U M E N T A T I O N"));
    term.send("k");
    ASSERT_TRUE(term.waitForScreen("the copied menu again", menuScreen()));
    term.send("Q");
    EXPECT_EQ(term.waitExit(), 0);
}

// Without the other programs the menu a program hands over to finds no
// suite folder. Its message comes after the program's last screen: whole,
// each row ending at a word, in the terminal's own colours, from the top
// row on, and nothing else on the screen.
TEST(CopiedSuiteFolder, WithoutItsProgramsTheMenuSaysSoReadably) {
    TempDirectory dir;
    copySuiteFolder(dir, {"tablets", "mindcards"});
    // The message as one line, where standard error is no terminal.
    std::string message;
    if (std::FILE* p = popen(("cd '" + dir.path() + "' && ./" SUITE_MENU_PROGRAM " 2>&1 </dev/null").c_str(), "r")) {
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) message.append(buffer, n);
        EXPECT_EQ(WEXITSTATUS(pclose(p)), 1);
    }
    ASSERT_FALSE(message.empty());
    message.pop_back();  // its new line
    ASSERT_GT(message.size(), 80u) << message;  // more than one row of the terminal

    TerminalSession term(dir.path() + "/horoscope", dir.path());
    ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
    term.send("13\r");
    ASSERT_EQ(term.waitExit(), 1);
    std::string shown, coloured;
    int rows = 0;
    for (int r = 1; r <= 25; ++r) {
        const std::string row = term.row(r);
        const std::size_t end = row.find_last_not_of(' ');
        if (end == std::string::npos) continue;
        EXPECT_EQ(r, rows + 1) << "row " << r << " after a blank one: |" << row << "|";
        ++rows;
        shown += (shown.empty() ? "" : " ") + row.substr(0, end + 1);
        for (int c = 1; c <= static_cast<int>(end) + 1; ++c)
            if (coloured.empty() && (term.cell(r, c).foreground != -1 || term.cell(r, c).background != -1))
                coloured = "cell " + std::to_string(r) + "," + std::to_string(c) + " in a colour of the program's";
    }
    EXPECT_EQ(shown, message);
    EXPECT_GE(rows, 2);
    EXPECT_EQ(coloured, "");
}

}  // namespace
}  // namespace e2e
