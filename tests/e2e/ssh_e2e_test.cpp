// The suite served as a server's owner serves it: a real sshd of the test's
// own (ssh_server.h) with the packaged login settings, played through a real
// ssh client in a pseudo-terminal read through libvterm. The forced commands
// are those sshd runs for a user whose shell is /bin/sh (`/bin/sh -c
// COMMAND`, where sh stays as the program's parent and shares its process
// group), with `exec`, and with a command after the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <thread>

#include "ssh_server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const char* const menuPrompt = "PRESS 1, 2 OR 3  -  Q OR ESC TO LEAVE";

bool anywhere(const TerminalSession& term, const std::string& text) {
    for (int r = 1; r <= 25; ++r)
        if (term.row(r).find(text) != std::string::npos) return true;
    return false;
}

// A server with one forced command, and a player logged in to it.
struct Served {
    explicit Served(const std::string& forcedCommand, bool terminal = true, const std::string& clientCommand = "")
        : server(forcedCommand), player(sshClientPath, dir.path(), withCommand(server.clientArguments(terminal), clientCommand)) {}
    static std::vector<std::string> withCommand(std::vector<std::string> arguments, const std::string& command) {
        if (!command.empty()) arguments.push_back(command);
        return arguments;
    }
    TempDirectory dir;
    SshServer server;
    TerminalSession player;
};

void typeBreakThenAKey(TerminalSession& term) {
    term.send("\x1c");
    std::this_thread::sleep_for(50ms);
    term.send("x");
}

TEST(ServedOverSsh, TheMenuEachProgramAndTheHandOversThenTheBreakKey) {
    ASSERT_EQ(sshServerUnavailable(), "");
    Served s("/bin/sh -c " + std::string(FORTUNE_SUITE_PATH));
    TerminalSession& term = s.player;
    ASSERT_TRUE(term.waitForText(22, menuPrompt, 10s)) << s.server.log();
    const std::string suite = FORTUNE_SUITE_PATH;
    const std::vector<pid_t> menu = s.server.served(suite.substr(suite.rfind('/') + 1));
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(commandName(parentOf(menu[0])), "sh") << "the forced command's shell is not the program's parent: no wrapper to keep alive";
    term.send("1");
    ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
    term.send("13\r");
    ASSERT_TRUE(term.waitForText(22, menuPrompt));
    term.send("2 ");
    ASSERT_TRUE(term.waitForText(23, "ENTER SELECTION"));
    term.send("m");
    ASSERT_TRUE(term.waitForText(22, "Touch <E> Exit"));
    term.send("e");
    ASSERT_TRUE(term.waitForText(3, "D O C U M E N T A T I O N"));
    term.send("k");
    ASSERT_TRUE(term.waitForText(22, menuPrompt));
    term.send("3");
    ASSERT_TRUE(term.waitForText(15, "KEEP IN YOUR MIND"));
    // The break, three programs on from the first: the session ends with
    // status 0, the shell under it alive to the end.
    typeBreakThenAKey(term);
    EXPECT_EQ(term.waitExit(10s), 0) << s.server.log();
}

// A blind player's client asks for the reader mode with the one variable
// the login settings accept: the menu and the program it starts come as
// plain lines of words (no frame drawn), and the break still ends the
// session with status 0.
TEST(ServedOverSsh, AClientAsksForTheReaderMode) {
    ASSERT_EQ(sshServerUnavailable(), "");
    TempDirectory dir;
    SshServer server("/bin/sh -c " + std::string(FORTUNE_SUITE_PATH));
    std::vector<std::string> arguments = server.clientArguments(true);
    arguments.insert(arguments.end() - 1, {"-o", "SetEnv=FORTUNE_SUITE_READER=1"});
    TerminalSession term(sshClientPath, dir.path(), arguments);
    ASSERT_TRUE(term.waitFor("the menu's words", [&] { return anywhere(term, "THE FORTUNE SUITE"); }, 10s)) << server.log();
    ASSERT_TRUE(term.waitFor("the menu's prompt", [&] { return anywhere(term, "PRESS 1, 2 OR 3 - Q OR ESC TO LEAVE"); }));
    EXPECT_FALSE(anywhere(term, "\u2550")) << "a frame was drawn";
    term.send("1");
    ASSERT_TRUE(term.waitFor("the horoscope's menu read", [&] { return anywhere(term, "ENTER CHOICE"); }));
    EXPECT_TRUE(anywhere(term, "CAPRICORN"));
    EXPECT_FALSE(anywhere(term, "\u2550")) << "a frame was drawn";
    typeBreakThenAKey(term);
    EXPECT_EQ(term.waitExit(10s), 0) << server.log();
}

// Ctrl+\ then a key ends the session with status 0 under each form of the
// forced command; where a command follows the program, it runs and sees 0.
TEST(ServedOverSsh, TheBreakKeyEndsTheSessionWithStatus0) {
    ASSERT_EQ(sshServerUnavailable(), "");
    const std::string horoscope = HOROSCOPE_PATH;
    const struct {
        const char* name;
        std::string forcedCommand;
        const char* after;
    } cases[] = {
        {"sh -c, the program alone", "/bin/sh -c " + horoscope, nullptr},
        {"sh -c, a command after", "/bin/sh -c '" + horoscope + "; echo \"after: $?\"'", "after: 0"},
        {"sh -c with exec", "/bin/sh -c 'exec " + horoscope + "'", nullptr},
    };
    for (const auto& c : cases) [&] {
        SCOPED_TRACE(c.name);
        Served s(c.forcedCommand);
        ASSERT_TRUE(s.player.waitForText(14, "ENTER CHOICE ==>", 10s)) << s.server.log();
        typeBreakThenAKey(s.player);
        EXPECT_EQ(s.player.waitExit(10s), 0);
        if (c.after) {
            EXPECT_TRUE(anywhere(s.player, c.after));
        }
    }();
}

// No key reaches a shell: Ctrl+C and Ctrl+Z are the programs' own keys, a
// shell's command typed at the menu does nothing, and leaving ends the
// session.
TEST(ServedOverSsh, NoKeyGivesAShell) {
    ASSERT_EQ(sshServerUnavailable(), "");
    Served s("/bin/sh -c " + std::string(FORTUNE_SUITE_PATH));
    TerminalSession& term = s.player;
    ASSERT_TRUE(term.waitForText(22, menuPrompt, 10s)) << s.server.log();
    term.send("\x03\x1a");
    term.send("echo shell-$((6*7))\r");
    term.send("1");
    ASSERT_TRUE(term.waitForText(14, "ENTER CHOICE ==>"));
    term.send("\x03\x1a");
    term.settle(100ms);
    EXPECT_TRUE(anywhere(term, "ENTER CHOICE ==>"));
    term.send("13\r");
    ASSERT_TRUE(term.waitForText(22, menuPrompt));
    term.send("Q");
    EXPECT_EQ(term.waitExit(10s), 0);
    EXPECT_FALSE(anywhere(term, "shell-42"));
    EXPECT_EQ(term.output().find("shell-42"), std::string::npos);
}

// A run-time error ends the session: its line on the screen, status 1, and
// nothing after it. Here horoscope's hand-over to the menu program finds
// no menu, or one that cannot run.
TEST(ServedOverSsh, ARunTimeErrorEndsTheSession) {
    ASSERT_EQ(sshServerUnavailable(), "");
    const struct {
        const char* name;
        const char* menuFile;  // what stands in the menu program's place; nullptr: nothing
        mode_t mode;
    } cases[] = {
        {"no menu program", nullptr, 0},
        {"a menu program that is no program", "not a program\n", 0755},
        {"a menu program that may not run", "#!/bin/sh\n", 0644},
    };
    for (const auto& c : cases) [&] {
        SCOPED_TRACE(c.name);
        TempDirectory folder;
        const std::string menu = folder.path() + "/" + SUITE_MENU_PROGRAM;
        if (c.menuFile) {
            std::ofstream(menu) << c.menuFile;
            chmod(menu.c_str(), c.mode);
        }
        Served s("/bin/sh -c 'cd " + folder.path() + " && " + HOROSCOPE_PATH + "; echo \"status $?\"'");
        ASSERT_TRUE(s.player.waitForText(14, "ENTER CHOICE ==>", 10s)) << s.server.log();
        s.player.send("13\r");
        EXPECT_EQ(s.player.waitExit(10s), 0);  // the wrapper's echo
        EXPECT_TRUE(anywhere(s.player, "Error ")) << s.player.row(2);
        EXPECT_TRUE(anywhere(s.player, "status 1"));
    }();
}

// Without a terminal (`ssh -T`, as a subsystem such as sftp asks too) each
// program says it needs one and ends with status 1; a command the client
// names is never run, the forced command runs instead.
TEST(ServedOverSsh, WithoutATerminalEachProgramSaysSoAndEnds1) {
    ASSERT_EQ(sshServerUnavailable(), "");
    for (const char* program : {FORTUNE_SUITE_PATH, HOROSCOPE_PATH, TABLETS_PATH, MINDCARDS_PATH})
        for (const char* command : {"", "echo shell-$((6*7))"}) [&] {
            SCOPED_TRACE(std::string(program) + (*command ? ", the client naming a command" : ""));
            Served s("/bin/sh -c " + std::string(program), false, command);
            EXPECT_EQ(s.player.waitExit(10s), 1) << s.server.log();
            EXPECT_TRUE(anywhere(s.player, "This program needs a terminal")) << s.player.row(1);
            EXPECT_EQ(s.player.output().find("shell-42"), std::string::npos);
        }();
}

}  // namespace
}  // namespace e2e
