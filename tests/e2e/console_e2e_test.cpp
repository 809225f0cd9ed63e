// The console's own behaviour on a real terminal, through a probe program.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "console/model/exit_status.h"
#include "terminal_session.h"
#include "tests/support/terminal_modes.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

using support::restored;

TEST(ConsoleTerminal, FailedHandOverIsAnErrorLineOnRow2) {
    struct Case {
        std::string name;
        const char* setup;  // shell command run in the directory first
        const char* error;
    } cases[] = {
        {"TELVA.EXE", "true", "Error 53  at pgm-ctr: "},
        {"nodir/TELVA.EXE", "true", "Error 76  at pgm-ctr: "},
        {"TELVA.EXE", "echo x > TELVA.EXE && chmod 644 TELVA.EXE", "Error 75  at pgm-ctr: "},
        {"TELVA.EXE", "printf 'not a program' > TELVA.EXE && chmod 755 TELVA.EXE", "Error 206  at pgm-ctr: "},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        ASSERT_EQ(std::system(("cd " + dir.path() + " && " + c.setup).c_str()), 0);
        TerminalSession term(CONSOLE_PROBE_PATH, dir.path(), {"handover", c.name});
        ASSERT_EQ(term.waitExit(), console::exitStatus::runtimeError) << c.name;
        EXPECT_EQ(term.text(2, 1, static_cast<int>(std::string(c.error).size())), c.error) << c.setup;
        EXPECT_EQ(term.cell(2, 1).foreground, 7);
        EXPECT_EQ(term.cell(2, 1).background, 0);
        EXPECT_EQ(term.cell(10, 10).background, 0);
        EXPECT_TRUE(restored(term.modes()));
    }
}

TEST(ConsoleTerminal, HandOverPassesTheTerminalInItsNormalModes) {
    TempDirectory dir;
    dir.writeScript("next", "#!/bin/sh\nstty -a > modes.txt\nprintf here\nsleep 5\n");
    TerminalSession term(CONSOLE_PROBE_PATH, dir.path(), {"handover", "next"});
    ASSERT_TRUE(term.waitForText(1, "here"));
    ASSERT_TRUE(term.waitFor("the modes in modes.txt", [&] { return dir.read("modes.txt").find("icanon") != std::string::npos; }));
    const std::string modes = dir.read("modes.txt");
    EXPECT_NE(modes.find(" echo "), std::string::npos);
    EXPECT_EQ(modes.find("-icanon"), std::string::npos);
    // Colours pass on: black on black was current at the hand-over.
    EXPECT_EQ(term.cell(1, 1).foreground, 0);
    EXPECT_EQ(term.cell(1, 1).background, 0);
}

// A program that ends while the notice stands in for its screen draws what
// fits of its last screen before the shell comes back: the error line is
// seen, and the shell's row is in the terminal's own colours.
TEST(ConsoleTerminal, ErrorLineUnderTheNoticeIsSeen) {
    TempDirectory dir;
    TerminalSession term(CONSOLE_PROBE_PATH, dir.path(), {"handover", "TELVA.EXE", "0.5"});
    term.settle(50ms);
    term.resize(60, 20);
    ASSERT_TRUE(term.waitForText(1, "Please enlarge"));
    ASSERT_EQ(term.waitExit(), console::exitStatus::runtimeError);
    EXPECT_EQ(term.text(2, 1, 22), "Error 53  at pgm-ctr: ");
    EXPECT_EQ(term.cell(2, 1).foreground, 7);
    EXPECT_EQ(term.cell(2, 1).background, 0);
    EXPECT_EQ(term.cell(10, 60).background, 0);
    EXPECT_EQ(term.row(1).find("enlarge"), std::string::npos);
    EXPECT_EQ(term.cursorRow(), 20);
    EXPECT_EQ(term.cursorColumn(), 1);
    EXPECT_EQ(term.cell(20, 1).background, -1);
    EXPECT_EQ(term.cell(20, 60).background, -1);
    EXPECT_TRUE(restored(term.modes()));
}

TEST(ConsoleTerminal, KeysDecodeFromRealSequences) {
    TempDirectory dir;
    TerminalSession term(CONSOLE_PROBE_PATH, dir.path(), {"keys"});
    term.settle(50ms);
    struct Case {
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"\x1bOP", "00 3B "},    {"\x1b[24~", "00 86 "}, {"\x1b[C", "00 4D "}, {"\x1b[1;5D", "00 73 "},
        {"\x1b" "x", "00 2D "},  {"\x7f", "08 "},        {"\xc3\xa9", "82 "},  {"\x03", "03 "},
    };
    int row = 1;
    for (const Case& c : cases) {
        term.send(c.bytes);
        ASSERT_TRUE(term.waitForText(row, c.shown)) << c.shown << " got " << term.row(row);
        ++row;
    }
    term.send("\x1b");  // a lone Escape arrives after the short pause
    ASSERT_TRUE(term.waitForText(row, "1B ", 1s));
    term.send("q");
    EXPECT_EQ(term.waitExit(), 0);
}

TEST(ConsoleTerminal, CrashAndHangUpRestoreOrEnd) {
    {
        TempDirectory dir;
        TerminalSession term(CONSOLE_PROBE_PATH, dir.path(), {"crash"},
                             80, 25, {"ASAN_OPTIONS=handle_segv=0"});
        ASSERT_TRUE(term.waitForText(1, "about to crash"));
        term.send("k");
        EXPECT_EQ(term.waitExit(), 128 + SIGSEGV);
        EXPECT_TRUE(restored(term.modes()));
        EXPECT_TRUE(term.cursorVisible());
    }
    {
        TempDirectory dir;
        TerminalSession term(CONSOLE_PROBE_PATH, dir.path(), {"keys"});
        term.settle(50ms);
        term.hangUp();
        // The program ends, with the lost-terminal status, instead of
        // polling a terminal that is gone.
        EXPECT_EQ(term.waitExit(3s), console::exitStatus::terminalLost);
    }
}

TEST(ConsoleTerminal, RingPlaysInSilenceWithoutADevice) {
    TempDirectory dir;
    // No audio device: nothing may reach the screen, and timing goes on.
    TerminalSession term(CONSOLE_PROBE_PATH, dir.path(), {"ring"}, 80, 25,
                         {"SDL_AUDIODRIVER=alsa", "AUDIODEV=nonexistent-device"});
    ASSERT_TRUE(term.waitForText(1, "done"));
    term.settle(100ms);
    for (int r = 2; r <= 25; ++r) EXPECT_EQ(term.row(r).find_first_not_of(' '), std::string::npos) << term.row(r);
    term.send("k");
    EXPECT_EQ(term.waitExit(), 0);
}

// SDL's disk driver writes what it would play into a file, sdlaudio.raw in
// the current folder unless SDL_DISKAUDIOFILE names one: it is taken only
// with a file named, else the ring is silent and on time, and the folder
// stays empty.
TEST(ConsoleTerminal, DiskAudioOnlyIntoAFileNamed) {
    struct Case {
        const char* driver;
        const char* file;  // SDL_DISKAUDIOFILE, in the folder; nullptr: unset
        bool written;
    } cases[] = {
        {"disk", nullptr, false},   {"DISK", nullptr, false},       {"Disk", nullptr, false},
        {"nosuch,disk", nullptr, false}, {"disk,dummy", nullptr, false}, {"disk", "", false},
        {"disk", "ring.raw", true}, {"nosuch,DISK", "ring.raw", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " file " + (c.file ? c.file : "(unset)"));
        TempDirectory dir;
        std::vector<std::string> environment{std::string("SDL_AUDIODRIVER=") + c.driver, "SDL_DISKAUDIODELAY=0",
                                             "FORTUNE_SUITE_SOUND=on"};
        if (c.file) environment.push_back(std::string("SDL_DISKAUDIOFILE=") + (*c.file ? dir.path() + "/" + c.file : ""));
        TerminalSession term(CONSOLE_PROBE_PATH, dir.path(), {"ring"}, 80, 25, environment);
        ASSERT_TRUE(term.waitForText(1, "done"));
        term.settle(100ms);
        term.send("k");
        ASSERT_EQ(term.waitExit(), 0);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            files.push_back(entry.path().filename().string());
        if (c.written) {
            ASSERT_EQ(files, std::vector<std::string>{c.file});
            EXPECT_GT(std::filesystem::file_size(dir.path() + "/" + c.file), 0u);
        } else {
            EXPECT_EQ(files, std::vector<std::string>{});
        }
    }
}

// The player's terminal is elsewhere in an SSH session: no sound on this
// machine's speaker and no audio library loaded, unless FORTUNE_SUITE_SOUND
// says otherwise. Heard or not is told by SDL's disk driver recording into
// a file of the test's, and by the library among the process's mappings.
TEST(ConsoleTerminal, NoSoundOnThisMachinesSpeakerForAnSshSession) {
    const std::vector<std::string> local = {"SSH_CONNECTION=", "SSH_CLIENT=", "SSH_TTY="};
    const std::vector<std::string> ssh = {"SSH_CONNECTION=127.0.0.1 50000 127.0.0.1 22", "SSH_CLIENT=", "SSH_TTY="};
    const std::vector<std::string> sshTty = {"SSH_CONNECTION=", "SSH_CLIENT=", "SSH_TTY=/dev/pts/9"};
    const struct {
        const char* what;
        std::vector<std::string> session;
        const char* choice;  // FORTUNE_SUITE_SOUND; nullptr: unset
        bool heard;
    } cases[] = {
        {"a local terminal", local, nullptr, true},
        {"SSH_CONNECTION", ssh, nullptr, false},
        {"SSH_TTY", sshTty, nullptr, false},
        {"SSH, FORTUNE_SUITE_SOUND=on", ssh, "on", true},
        {"SSH, FORTUNE_SUITE_SOUND=YES", ssh, "YES", true},
        {"SSH, FORTUNE_SUITE_SOUND=maybe", ssh, "maybe", false},
        {"local, FORTUNE_SUITE_SOUND=off", local, "off", false},
        {"local, FORTUNE_SUITE_SOUND=0", local, "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory dir;
        std::vector<std::string> environment = c.session;
        for (const char* e : {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIODELAY=0"}) environment.push_back(e);
        environment.push_back("SDL_DISKAUDIOFILE=" + dir.path() + "/ring.raw");
        environment.push_back(std::string("FORTUNE_SUITE_SOUND=") + (c.choice ? c.choice : ""));
        TerminalSession term(CONSOLE_PROBE_PATH, dir.path(), {"ring"}, 80, 25, environment);
        ASSERT_TRUE(term.waitForText(1, "done"));
        // The sound thread loads the library at the first tone, on its own
        // time: given a while to, either way.
        const auto sdlMapped = [&] {
            std::ifstream maps("/proc/" + std::to_string(term.pid()) + "/maps");
            const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
            return mapped.find("libSDL2") != std::string::npos;
        };
        term.waitFor("SDL mapped", sdlMapped, 1s);
        EXPECT_EQ(sdlMapped(), c.heard);
        term.send("k");
        ASSERT_EQ(term.waitExit(), 0);
        EXPECT_EQ(std::filesystem::exists(dir.path() + "/ring.raw"), c.heard);
    }
}

}  // namespace
}  // namespace e2e
