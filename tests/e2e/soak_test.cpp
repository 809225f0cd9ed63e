// Soak: 100,000 random bytes (broken escape sequences and long pastes among
// them) into each program in a real pseudo-terminal. The program neither
// crashes nor hangs, still answers a known key sequence correctly afterwards,
// and leaves the terminal restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>

#include "console/model/exit_status.h"
#include "terminal_session.h"
#include "tests/support/terminal_modes.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Random bytes without the ones in `excluded` (keys that would leave the
// screen under test, and the break key).
std::string noise(std::size_t size, const std::string& excluded, unsigned seed) {
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < size) {
        const int kind = static_cast<int>(random() % 20);
        if (kind == 0) out += "\x1b[";
        else if (kind == 1) out += "\x1b[1;";
        else if (kind == 2) out += "\x1bO";
        else if (kind == 3) out += "\xe2\x95";
        else if (kind == 4) out += std::string(200 + random() % 800, static_cast<char>('0' + random() % 10));
        else out += static_cast<char>(random() % 256);
    }
    out.resize(size);
    out.erase(std::remove_if(out.begin(), out.end(), [&](char c) { return excluded.find(c) != std::string::npos; }),
              out.end());
    return out;
}

using support::restored;

void sendInChunks(TerminalSession& term, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 4096) {
        term.send(std::string_view(bytes).substr(i, 4096));
        term.settle(1ms);
    }
    term.settle(300ms);
}

TEST(Soak, Horoscope) {
    TempDirectory dir;
    TerminalSession term(HOROSCOPE_PATH, dir.path());
    ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE"));
    sendInChunks(term, noise(100000, std::string("\r\x1c", 2), 1));
    EXPECT_TRUE(term.stillRunningAfter(1ms));
    term.send("\x1b");
    term.settle(100ms);
    term.send("13\r");
    ASSERT_EQ(term.waitExit(10s), console::exitStatus::runtimeError);
    EXPECT_EQ(term.text(2, 1, 9), "Error 53 ");
    EXPECT_TRUE(restored(term.modes()));
}

TEST(Soak, Tablets) {
    TempDirectory dir;
    dir.writeScript("TELVA.EXE", "#!/bin/sh\nprintf 'MENU'\nsleep 5\n");
    TerminalSession term(TABLETS_PATH, dir.path());
    ASSERT_TRUE(term.waitForText(23, "TOUCH  SPACEBAR"));
    sendInChunks(term, noise(100000, std::string("Ee\x1c", 3), 2));
    EXPECT_TRUE(term.stillRunningAfter(1ms));
    // From the title, the tablet or an answer, this reaches the menu program.
    term.send("m");
    term.settle(50ms);
    term.send(" a");
    ASSERT_TRUE(term.waitForText(22, "Touch <E> Exit"));
    term.send("e");
    ASSERT_TRUE(term.waitForText(3, "D O C U M E N T A T I O N"));
    term.send("x");
    ASSERT_TRUE(term.waitForText(1, "MENU"));
}

TEST(Soak, Mindcards) {
    TempDirectory dir;
    TerminalSession term(MINDCARDS_PATH, dir.path(), {}, 80, 25, {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(term.waitForText(6, "C A R D   N U M B E R   ( 1 )", 20s));
    sendInChunks(term, noise(100000, std::string("YyNn\x1c", 5), 3));
    EXPECT_TRUE(term.stillRunningAfter(1ms));
    EXPECT_TRUE(term.waitForText(6, "C A R D   N U M B E R   ( 1 )", 1s));
    term.send("ynnnnn");  // the number 1
    ASSERT_TRUE(term.waitForText(11, "THIS IS THE NUMBER YOU THOUGHT", 15s));
    EXPECT_EQ(term.text(17, 38, 40), " 1 ");
    term.signal(SIGTERM);
    EXPECT_EQ(term.waitExit(), 128 + SIGTERM);
    EXPECT_TRUE(restored(term.modes()));
}

}  // namespace
}  // namespace e2e
