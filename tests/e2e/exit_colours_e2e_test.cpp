// What a program leaves when it ends on its own: its last screen, but the
// row where the shell's prompt comes, and the cursor cell on it, in the
// terminal's own colours (libvterm reports those as -1, told from black).
// After the menu's Q see suite_menu_e2e_test.cpp.
#include <gtest/gtest.h>

#include <functional>

#include "terminal_session.h"
#include "tests/support/terminal_modes.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Plays `program` up to its end (no TELVA.EXE: the run-time error line), in
// a terminal of 80 x `rows`, and checks what it leaves.
void expectShellRowInOwnColours(const char* program, int rows, const std::function<void(TerminalSession&)>& play) {
    SCOPED_TRACE(std::string(program) + " at 80x" + std::to_string(rows));
    TempDirectory dir;
    TerminalSession term(program, dir.path(), {}, 80, rows, {"SDL_AUDIODRIVER=dummy"});
    play(term);
    ASSERT_GE(term.waitExit(30s), 0);
    term.settle(50ms);
    // The last screen stays (the error line where the cursor was)...
    EXPECT_NE(term.output().find("Error 53"), std::string::npos);
    const int shellRow = rows > 25 ? 26 : rows;
    bool errorSeen = false;
    for (int r = 1; r < shellRow; ++r) errorSeen = errorSeen || term.row(r).find("Error 53") != std::string::npos;
    EXPECT_TRUE(errorSeen);
    // ... and the shell's row is the terminal's own.
    EXPECT_TRUE(support::restored(term.modes()));
    EXPECT_TRUE(term.cursorVisible());
    EXPECT_EQ(term.cursorRow(), shellRow);
    EXPECT_EQ(term.cursorColumn(), 1);
    EXPECT_EQ(term.firstColumnNotClear(shellRow), 0);
}

TEST(ExitColours, Horoscope) {
    for (const int rows : {24, 25, 30})
        expectShellRowInOwnColours(HOROSCOPE_PATH, rows, [](TerminalSession& term) {
            ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
            term.send("13\r");
        });
}

TEST(ExitColours, Tablets) {
    for (const int rows : {24, 25, 30})
        expectShellRowInOwnColours(TABLETS_PATH, rows, [](TerminalSession& term) {
            term.send(" qe");
            ASSERT_TRUE(term.waitFor("the program's first screen", [&] {
                for (int r = 1; r <= 3; ++r)
                    if (term.row(r).find("D O C U M E N T A T I O N") != std::string::npos) return true;
                return false;
            }));
            term.send("k");
        });
}

TEST(ExitColours, Mindcards) {
    expectShellRowInOwnColours(MINDCARDS_PATH, 25, [](TerminalSession& term) {
        ASSERT_TRUE(term.waitForText(23, "IGNORE THE PHONE!", 5s));
        term.send("YnYnnn");
        ASSERT_TRUE(term.waitForText(11, "THIS IS THE NUMBER YOU THOUGHT", 30s));
        term.send("qQ");
    });
}

}  // namespace
}  // namespace e2e
