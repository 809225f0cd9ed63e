// The Windows build under wine: each program and the menu run in an 80x25
// tmux pane, and what they show is compared with the console's own model of
// the screen, cell by cell, as the tests in real terminals do.
//
// How a case runs:
// - A private tmux server (its own socket, no user configuration, status
//   line off) runs `wine PROGRAM.exe` in one 80x25 pane, in the folder of
//   the Windows build (where TELVA.EXE is the menu), its exit status written
//   to a file (tmux can lose a pane's status) and wine's own messages to
//   another.
// - Keys go in with `tmux send-keys`; the same keys run the program
//   in-process on the scripted back end, and the screen it presented while
//   waiting for the next key is the expected one.
// - The console is read back by console_peek.exe, a helper attached to the
//   program's console (ReadConsoleOutputW): every cell's glyph and
//   attribute, and the cursor. Wine's drawing on the terminal it runs in
//   drops some backgrounds after light grey text, so the pane is compared by
//   its glyphs alone.
// - A reading is polled until it equals the model or the time is up.
//
// The cases skip unless WINE_SUITE_DIR names the Windows build and
// WINEPREFIX a prefix for it: scripts/windows-test.sh runs them so.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "console/model/screen.h"
#include "console/model/size_notice.h"
#include "console/scripted/scripted_platform.h"
#include "console/codec/cp437.h"
#include "console/codec/palette.h"
#include "horoscope/horoscope.h"
#include "menu/menu.h"
#include "mindcards/mindcards.h"
#include "program_flows.h"
#include "tablets/tablets.h"
#include "tests/support/screen_text.h"
#include "terminal_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using console::Screen;
using console::ScreenCell;

std::string suiteDir() {
    const char* dir = std::getenv("WINE_SUITE_DIR");
    return dir ? dir : "";
}

#define SKIP_WITHOUT_WINE()                                                                      \
    if (suiteDir().empty() || !std::getenv("WINEPREFIX"))                                        \
        GTEST_SKIP() << "WINE_SUITE_DIR and WINEPREFIX unset: scripts/windows-test.sh runs these"

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; its standard output.
std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[8192];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::string peekTool(const std::string& arguments) {
    return shell("wine " + quote(suiteDir() + "/console_peek.exe") + " " + arguments);
}

int suiteProcesses() { return std::atoi(peekTool("count").c_str()); }

// ------------------------------------------------------------ the pane

class Pane {
public:
    // Runs `command` (a shell command line) in the pane, in `folder`.
    Pane(const std::string& command, const std::string& folder, const std::string& size = "80x25")
        : socket_(dir_.path() + "/tmux.socket") {
        const std::string pane = "cd " + quote(folder) + " && " + command + " 2>>" + quote(dir_.path() + "/stderr") +
                                 "; echo $? >" + quote(dir_.path() + "/status") + "; sleep 600";
        const std::string columns = size.substr(0, size.find('x')), rows = size.substr(size.find('x') + 1);
        tmux("-f /dev/null start-server \\; set -g status off \\; set -g default-size " + size + " \\; "
             "new-session -d -x " + columns + " -y " + rows + " -s suite " + quote(pane));
    }
    ~Pane() { tmux("kill-server"); }
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    // In UTF-8 whatever the caller's locale (one that is not generated
    // makes tmux show the box glyphs as '?'): the server, the pane and the
    // program in it take the locale of the first command.
    std::string tmux(const std::string& arguments) const {
        return shell("LC_ALL=C.UTF-8 tmux -S " + quote(socket_) + " " + arguments);
    }
    void type(const std::string& literal) const { tmux("send-keys -t suite -l " + quote(literal)); }
    void press(const std::string& keyNames) const { tmux("send-keys -t suite " + keyNames); }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        std::istringstream in(tmux("capture-pane -p -t suite"));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // The pane's command's exit status, once it has ended.
    std::optional<int> status() const {
        std::ifstream in(dir_.path() + "/status");
        int s;
        if (in >> s) return s;
        return std::nullopt;
    }
    std::optional<int> waitStatus(std::chrono::milliseconds timeout) const {
        const auto end = Clock::now() + timeout;
        while (!status() && Clock::now() < end) std::this_thread::sleep_for(50ms);
        return status();
    }
    std::string wineMessages() const { return dir_.read("stderr"); }
    const std::string& dir() const { return dir_.path(); }

private:
    e2e::TempDirectory dir_;
    std::string socket_;
};

std::string wineRun(const std::string& exe) { return "wine " + quote(exe); }

// ------------------------------------------------------------ the console read back

struct ConsoleView {
    bool read = false;
    bool cursorVisible = false;
    int cursorRow = 0, cursorColumn = 0;
    std::array<std::pair<char16_t, int>, 2000> cells{};  // character, attribute
};

ConsoleView peekConsole(const std::string& exe) {
    std::istringstream in(peekTool("screen " + exe));
    ConsoleView v;
    std::string word;
    int visible = 0;
    if (!(in >> word >> visible >> v.cursorRow >> v.cursorColumn) || word != "cursor") return v;
    v.cursorVisible = visible != 0;
    for (int row = 0; row < 25; ++row) {
        std::string line;
        if (!(in >> line) || line.size() != 80 * 6) return v;
        for (int column = 0; column < 80; ++column) {
            const std::string cell = line.substr(static_cast<std::size_t>(column) * 6, 6);
            v.cells[static_cast<std::size_t>(row * 80 + column)] = {
                static_cast<char16_t>(std::stoul(cell.substr(0, 4), nullptr, 16)),
                static_cast<int>(std::stoul(cell.substr(4), nullptr, 16))};
        }
    }
    v.read = true;
    return v;
}

std::string utf8(char32_t c) {
    std::string s;
    console::appendUtf8(s, c);
    return s;
}

// Empty when the console shows `want`; otherwise the first differences.
// Blanks show only their background; a blinking glyph shows in its own
// colour or, in the blink's hidden half, in its background's.
std::string difference(const Screen& want, const ConsoleView& seen) {
    if (!seen.read) return "the console could not be read\n";
    std::ostringstream out;
    int total = 0;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            const ScreenCell w = want.at(r, c);
            const auto [glyph, attribute] = seen.cells[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
            const int fg = attribute & 15, bg = attribute >> 4;
            const char32_t wantGlyph = console::cp437ToUnicode(w.code);
            bool same;
            if (console::isBlankGlyph(w.code))
                same = glyph == U' ' && bg == w.attribute.background();
            else
                same = glyph == wantGlyph && bg == w.attribute.background() &&
                       (fg == w.attribute.foreground() || (w.attribute.blink() && fg == bg));
            if (same) continue;
            if (total++ < 12)
                out << "  row " << r << " col " << c << ": model '" << utf8(wantGlyph) << "' " << w.attribute.foreground()
                    << " on " << w.attribute.background() << (w.attribute.blink() ? " blink" : "") << ", console '"
                    << utf8(glyph) << "' " << fg << " on " << bg << '\n';
        }
    out << support::cursorDifference(want, "console", seen.cursorVisible, seen.cursorRow, seen.cursorColumn);
    const std::string cursor = out.str();
    if (total == 0) return cursor;
    return std::to_string(total) + " cells differ\n" + cursor;
}

// The rows of the pane whose glyphs differ from the model's.
std::string paneDifference(const Screen& want, const std::vector<std::string>& rows) {
    std::string out;
    for (int r = 1; r <= 25; ++r) {
        std::string wantRow;
        for (int c = 1; c <= 80; ++c) console::appendGlyphUtf8(wantRow, want.at(r, c).code);
        std::string seenRow = r <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r - 1)] : "";
        const auto trim = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
        if (trim(wantRow) != trim(seenRow)) out += "  row " + std::to_string(r) + ": model |" + trim(wantRow) + "|\n         pane  |" + trim(seenRow) + "|\n";
    }
    return out;
}

// ------------------------------------------------------------ the model

using support::modelScreen;

// Polls the console of `exe` until it shows `want`; the last difference.
std::string awaitScreen(const Pane& pane, const std::string& exe, const Screen& want, std::chrono::milliseconds timeout) {
    std::string diff;
    const auto end = Clock::now() + timeout;
    do {
        diff = difference(want, peekConsole(exe));
        if (diff.empty()) diff = paneDifference(want, pane.rows());
    } while (!diff.empty() && Clock::now() < end);
    return diff;
}

// The programs' flows, and the menu's.
std::vector<support::ProgramFlow> flows() {
    std::vector<support::ProgramFlow> all = support::programFlows();
    all.push_back({"fortune-suite", [](console::Console& c) { menu::run(c); }, {{"the menu", "", 15s}}});
    return all;
}

std::string exeOf(const support::ProgramFlow& flow) { return std::string(flow.name) + ".exe"; }

// Each flow in an 80x25 console, and in the console Windows 10 and 11 open
// (120x30, a 9001-row buffer: console_peek's shell makes it so), where the
// suite plays at 80x25 in the top-left corner.
class WineScreens : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(WineScreens, EveryCellAndTheCursorAsTheModelHasThem) {
    SKIP_WITHOUT_WINE();
    const auto [index, tall] = GetParam();
    const support::ProgramFlow flow = flows()[static_cast<std::size_t>(index)];
    const std::string command = tall ? "wine " + quote(suiteDir() + "/console_peek.exe") + " shell screens.log " +
                                           quote(exeOf(flow)) + " 9001"
                                     : wineRun(exeOf(flow));
    Pane pane(command, suiteDir(), tall ? "120x30" : "80x25");
    std::string keys;
    for (const support::FlowStep& step : flow.steps) {
        keys += step.keys;
        const Screen want = modelScreen(flow.entry, keys);
        if (!step.keys.empty()) pane.type(step.keys);
        const std::string diff = awaitScreen(pane, exeOf(flow), want, step.timeout);
        ASSERT_TRUE(diff.empty()) << flow.name << ", " << step.what << " (after keys \"" << keys << "\"):\n" << diff;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, WineScreens,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(flows().size())), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             std::string name = flows()[static_cast<std::size_t>(std::get<0>(info.param))].name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name + (std::get<1>(info.param) ? "_in_120x30_of_9001_rows" : "");
                         });

// ------------------------------------------------------------ the command line

struct Ran {
    int status;
    std::string out, err;
};

// Runs a program of the Windows build under wine, standard input, output and
// error not a console.
Ran runWine(const std::string& exe, const std::string& arguments) {
    e2e::TempDirectory dir;
    const std::string out = dir.path() + "/out", err = dir.path() + "/err";
    const int raw = std::system(("cd " + quote(suiteDir()) + " && wine " + exe + " " + arguments + " </dev/null >" +
                                 quote(out) + " 2>" + quote(err)).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("out"), dir.read("err")};
}

TEST(WineCommandLine, HelpVersionAndABadArgumentAsOnLinux) {
    SKIP_WITHOUT_WINE();
    const Ran version = runWine("horoscope.exe", "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.substr(0, version.out.find_first_of("\r\n")),
              "horoscope (fortune-suite) " + std::string(SUITE_VERSION));
    const Ran help = runWine("fortune-suite.exe", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: fortune-suite [--help | --version]", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Ctrl+Break"), std::string::npos) << "the console's own break key";
    EXPECT_NE(help.out.find("See README.txt"), std::string::npos) << "no manual pages on Windows";
    // Windows' own help switch.
    const Ran slashHelp = runWine("horoscope.exe", "/?");
    EXPECT_EQ(slashHelp.status, 0);
    EXPECT_EQ(slashHelp.out.rfind("Usage: horoscope [--help | --version]", 0), 0u) << slashHelp.out;
    // The sound of this system.
    const Ran sound = runWine("mindcards.exe", "--help");
    EXPECT_NE(sound.out.find("waveOut"), std::string::npos) << sound.out;
    EXPECT_EQ(sound.out.find("SDL2"), std::string::npos) << sound.out;
    const Ran bad = runWine("tablets.exe", "--colour");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("Usage: tablets [--help | --version]"), std::string::npos) << bad.err;
    // No reader mode in the Windows console (its screen readers read the
    // console itself): --reader is an argument like any other.
    EXPECT_EQ(runWine("tablets.exe", "--reader").status, 2);
    // Without a console: one line, and the status of a program that cannot start.
    const Ran noConsole = runWine("mindcards.exe", "");
    EXPECT_EQ(noConsole.status, 1);
    EXPECT_NE(noConsole.err.find("This program needs a console"), std::string::npos) << noConsole.err;
}

// ------------------------------------------------------------ the files

// Each executable's version information, icon and manifest, as Windows reads
// them (GetFileVersionInfoW, FindResourceW).
TEST(WineFiles, EachExecutableCarriesVersionIconAndManifest) {
    SKIP_WITHOUT_WINE();
    for (const std::string exe : {"horoscope.exe", "tablets.exe", "mindcards.exe", "fortune-suite.exe", "TELVA.EXE"}) {
        std::string r = peekTool("resources " + quote(suiteDir() + "/" + exe));
        r.erase(std::remove(r.begin(), r.end(), '\r'), r.end());
        EXPECT_NE(r.find("ProductName: The fortune-telling suite\n"), std::string::npos) << exe << ":\n" << r;
        EXPECT_NE(r.find("FileVersion: " SUITE_VERSION "\n"), std::string::npos) << exe << ":\n" << r;
        EXPECT_NE(r.find("FileDescription: "), std::string::npos) << exe;
        EXPECT_NE(r.find("icon yes\n"), std::string::npos) << exe;
        EXPECT_NE(r.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"),
                  std::string::npos) << exe;
        EXPECT_NE(r.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"), std::string::npos) << exe;
    }
    EXPECT_NE(peekTool("resources " + quote(suiteDir() + "/horoscope.exe")).find("FileDescription: Horoscope: "),
              std::string::npos);
}

// README.txt as packed: lines of at most 79 characters, CR LF, and what a
// Windows user must know.
TEST(WineFiles, TheReadmeFitsAConsoleAndSaysWhatAWindowsUserNeeds) {
    SKIP_WITHOUT_WINE();
    const std::string path = suiteDir() + "/../fortune-suite-windows-" SUITE_VERSION "/README.txt";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        ASSERT_FALSE(line.empty() || line.back() != '\r') << "line " << number << " does not end in CR LF";
        EXPECT_LE(line.size() - 1, 79u) << "line " << number << ": " << line;
    }
    for (const char* point : {"Escape", "Exit status", "Error 53", "TELVA.EXE", "six files", ".\\fortune-suite",
                              "SmartScreen", "More info", "Run anyway", "SHA-256", "Get-FileHash", "Ctrl+Break", "/?"})
        EXPECT_NE(text.find(point), std::string::npos) << point;
}

// ------------------------------------------------------------ a small console

TEST(WineSmallConsole, ShowsTheNoticeWrappedToTheWindowAndCtrlCEndsThere) {
    SKIP_WITHOUT_WINE();
    // Wine's console is the size of its terminal and cannot grow.
    Pane pane(wineRun("horoscope.exe"), suiteDir(), "60x20");
    const std::vector<std::string> notice = console::sizeNotice(console::NoticeHost::windowsConsole, {80, 25}, {60, 20});
    ASSERT_EQ(notice.front(), "Please enlarge this window to at least 80 x 25 (it is 60 x");
    std::vector<std::string> rows;
    const auto shown = [&] {
        if (rows.size() < notice.size()) return false;
        for (std::size_t i = 0; i < notice.size(); ++i)
            if (rows[i].substr(0, rows[i].find_last_not_of(' ') + 1) != notice[i]) return false;
        return true;
    };
    const auto end = Clock::now() + 15s;
    do rows = pane.rows();
    while (!shown() && Clock::now() < end);
    ASSERT_TRUE(shown()) << pane.tmux("capture-pane -p -t suite");
    EXPECT_FALSE(peekConsole("horoscope.exe").cursorVisible);
    // Keys typed under the notice reach nobody, but Ctrl+C ends the program.
    pane.type("1");
    pane.press("Enter");
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(pane.status());
    pane.press("C-c");
    EXPECT_EQ(pane.waitStatus(10s), 0);
}

// ------------------------------------------------------------ the console's size, colours and modes

struct Layout {
    bool read = false;
    int bufferColumns = 0, bufferRows = 0, left = 0, top = 0, right = 0, bottom = 0;
    unsigned inputMode = 0;
    std::array<std::uint32_t, 16> colours{};
};

Layout peekLayout(const std::string& exe) {
    std::istringstream in(peekTool("layout " + exe));
    Layout l;
    std::string buffer, window, input, colours;
    if (!(in >> buffer >> l.bufferColumns >> l.bufferRows >> window >> l.left >> l.top >> l.right >> l.bottom >> input >>
          std::hex >> l.inputMode >> colours))
        return l;
    for (std::uint32_t& c : l.colours) in >> c;
    l.read = in && buffer == "buffer" && window == "window" && colours == "colours";
    return l;
}

bool pinnedAt80x25(const Layout& l) {
    return l.read && l.bufferColumns == 80 && l.bufferRows == 25 && l.left == 0 && l.top == 0 && l.right == 79 &&
           l.bottom == 24;
}

// Windows 10 and 11 open consoles at 120x30 with a 9001-row buffer. The
// shell's console is made so (console_peek's shell, in a 120x30 pane); the
// suite plays at exactly 80x25 in a buffer of its own, a scroll is undone at
// the next wake, and the shell's console comes back as it was, its size,
// window, colours and modes.
TEST(WineConsole, PlaysAt80x25InA120x30ConsoleAndGivesItBack) {
    SKIP_WITHOUT_WINE();
    const std::string log = suiteDir() + "/layout.log";
    std::remove(log.c_str());
    Pane pane("wine " + quote(suiteDir() + "/console_peek.exe") + " shell layout.log horoscope.exe 9001", suiteDir(),
              "120x30");
    ASSERT_TRUE(awaitScreen(pane, "horoscope.exe", modelScreen(horoscope::run, ""), 15s).empty());
    const Layout playing = peekLayout("horoscope.exe");
    ASSERT_TRUE(playing.read);
    EXPECT_TRUE(pinnedAt80x25(playing)) << playing.bufferColumns << "x" << playing.bufferRows << ", window " << playing.left
                                        << "," << playing.top << "-" << playing.right << "," << playing.bottom;
    // QuickEdit (0x40) and insert mode (0x20) off, extended flags (0x80) on.
    EXPECT_EQ(playing.inputMode & 0xE0u, 0x80u) << std::hex << playing.inputMode;
    // The PC's palette, where the host keeps the table it is given; wine 8
    // keeps its own (it reads back as zeros whatever is set).
    std::array<std::uint32_t, 16> pc{};
    for (std::size_t i = 0; i < pc.size(); ++i)
        pc[i] = console::vgaPalette[i].r | console::vgaPalette[i].g << 8 | console::vgaPalette[i].b << 16;
    const bool pcColours = playing.colours == pc;
    const std::array<std::uint32_t, 16> winesOwn{};
    EXPECT_TRUE(pcColours || playing.colours == winesOwn) << "neither the PC's nor wine's own table";
    std::printf("[ figures  ] the suite buffer's colour table read back: %s\n",
                pcColours ? "the PC's palette" : "the host's own (wine 8 keeps it)");

    // A wheel turn where the host gives a tall buffer: undone at the next wake.
    const std::string scrolled = peekTool("scroll horoscope.exe");
    ASSERT_EQ(scrolled.rfind("scrolled buffer 80 9001 window 0 100 79 124", 0), 0u) << scrolled;
    Layout after;
    const auto end = Clock::now() + 5s;
    do after = peekLayout("horoscope.exe");
    while (!pinnedAt80x25(after) && Clock::now() < end);
    EXPECT_TRUE(pinnedAt80x25(after)) << after.bufferColumns << "x" << after.bufferRows << ", window " << after.left << ","
                                      << after.top;
    EXPECT_TRUE(awaitScreen(pane, "horoscope.exe", modelScreen(horoscope::run, ""), 5s).empty());

    // The user maximises the window where the host keeps it (Windows
    // Terminal, a maximised console window): the buffer is the window's
    // size, nothing to scroll, the screen at its top-left and the rest
    // black, whatever the host filled it with.
    const std::string widened = peekTool("widen horoscope.exe");
    ASSERT_EQ(widened.rfind("widened buffer 120 30", 0), 0u) << widened;
    const auto kept = [](const Layout& l) {
        return l.read && l.bufferColumns == 120 && l.bufferRows == 30 && l.left == 0 && l.top == 0 && l.right == 119 &&
               l.bottom == 29;
    };
    std::string margins;
    const auto blackened = Clock::now() + 5s;
    do margins = peekTool("margins horoscope.exe");
    while (std::atoi(margins.c_str()) != 0 && Clock::now() < blackened);
    EXPECT_EQ(std::atoi(margins.c_str()), 0) << "cells beside and below the screen not blank on black";
    EXPECT_TRUE(kept(peekLayout("horoscope.exe")));
    const ConsoleView wide = peekConsole("horoscope.exe");
    EXPECT_EQ(difference(modelScreen(horoscope::run, ""), wide), "");
    // A scroll there too is undone, the window kept as the user made it.
    ASSERT_EQ(peekTool("scroll horoscope.exe").rfind("scrolled buffer 120 9001 window 0 100 119 129", 0), 0u);
    const auto backAgain = Clock::now() + 5s;
    do after = peekLayout("horoscope.exe");
    while (!kept(after) && Clock::now() < backAgain);
    EXPECT_TRUE(kept(after)) << after.bufferColumns << "x" << after.bufferRows << ", window " << after.left << ","
                             << after.top;

    // Through the menu and out.
    pane.type("13");
    pane.press("Enter");
    ASSERT_TRUE(awaitScreen(pane, "TELVA.EXE", modelScreen(menu::run, ""), 15s).empty());
    EXPECT_TRUE(kept(peekLayout("TELVA.EXE")));
    pane.type("q");
    EXPECT_EQ(pane.waitStatus(15s), 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("status 0\ntext kept\ninput mode kept"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("layout kept (buffer 120x9001, window 0,0-119,29)\ncolours kept"), std::string::npos)
        << text.str();
}

// Wine 8 takes the colour table and keeps its own, so what can be seen here
// is the call, in wine's trace of the console functions: once, at the
// start, once the suite's buffer is made. The table it passes is pcColourTable()
// (console/windows/console_fit.h), which its unit test pins to the palette.
TEST(WineConsole, ThePcColoursAreSetOnceOnTheSuitesBuffer) {
    SKIP_WITHOUT_WINE();
    Pane pane("WINEDEBUG=trace+console " + wineRun("horoscope.exe"), suiteDir());
    ASSERT_TRUE(awaitScreen(pane, "horoscope.exe", modelScreen(horoscope::run, ""), 15s).empty());
    pane.type("1");
    pane.press("Enter");
    std::this_thread::sleep_for(500ms);
    const std::string trace = pane.wineMessages();
    std::size_t calls = 0;
    for (std::size_t at = trace.find("SetConsoleScreenBufferInfoEx"); at != std::string::npos;
         at = trace.find("SetConsoleScreenBufferInfoEx", at + 1))
        ++calls;
    EXPECT_EQ(calls, 1u);
    // After the suite's own buffer is made: on it, not on the shell's.
    const std::size_t made = trace.find("CreateConsoleScreenBuffer");
    EXPECT_LT(made, trace.find("SetConsoleScreenBufferInfoEx"));
}

// ------------------------------------------------------------ a console of its own

// The pane's rows as one text: a row that ends in a path's '\\' goes on
// without a space, as the message was wrapped.
std::string paneText(const Pane& pane) {
    std::string text;
    for (std::string row : pane.rows()) {
        row.erase(row.find_last_not_of(' ') + 1);
        if (row.empty()) continue;
        if (!text.empty() && text.back() != '\\') text += ' ';
        text += row;
    }
    return text;
}

std::string awaitPaneText(const Pane& pane, const std::string& text, std::chrono::milliseconds timeout) {
    std::string seen;
    const auto end = Clock::now() + timeout;
    do seen = paneText(pane);
    while (seen.find(text) == std::string::npos && Clock::now() < end);
    return seen;
}

// After a run-time error on a console of its own: the error line and the
// request for a key stay until a key, and the program ends with status 1.
void expectErrorLineUntilAKey(Pane& pane) {
    const std::string seen = awaitPaneText(pane, "Press any key to close this window.", 15s);
    EXPECT_NE(seen.find("Error 53  at pgm-ctr: "), std::string::npos) << seen;
    EXPECT_NE(seen.find("Press any key to close this window."), std::string::npos) << seen;
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(pane.status()) << "the window would have closed";
    pane.type("x");
    EXPECT_EQ(pane.waitStatus(10s), 1);
}

// Under wine a program in a pane is alone on its console, as one started by
// a double-click is on Windows: a run-time error waits for a key.
TEST(WineLoneConsole, AnErrorLineStaysUntilAKey) {
    SKIP_WITHOUT_WINE();
    e2e::TempDirectory folder;
    ASSERT_EQ(std::system(("cp " + quote(suiteDir() + "/horoscope.exe") + " " + quote(folder.path())).c_str()), 0);
    Pane pane(wineRun("horoscope.exe"), folder.path());
    ASSERT_TRUE(awaitScreen(pane, "horoscope.exe", modelScreen(horoscope::run, ""), 15s).empty());
    pane.type("13");
    pane.press("Enter");
    expectErrorLineUntilAKey(pane);
}

// The same where the error is a later program's: the session's first
// program, waiting for it, gives the console back and waits for the key.
TEST(WineLoneConsole, AnErrorAfterAHandOverStaysUntilAKey) {
    SKIP_WITHOUT_WINE();
    e2e::TempDirectory folder;
    const std::string exe = quote(suiteDir() + "/horoscope.exe");
    ASSERT_EQ(std::system(("cp " + exe + " " + quote(folder.path()) + " && cp " + exe + " " +
                           quote(folder.path() + "/TELVA.EXE")).c_str()), 0);
    Pane pane(wineRun("horoscope.exe"), folder.path());
    ASSERT_TRUE(awaitScreen(pane, "horoscope.exe", modelScreen(horoscope::run, ""), 15s).empty());
    pane.type("13");
    pane.press("Enter");
    ASSERT_TRUE(awaitScreen(pane, "TELVA.EXE", modelScreen(horoscope::run, ""), 15s).empty());
    ASSERT_EQ(std::remove((folder.path() + "/TELVA.EXE").c_str()), 0);
    pane.type("13");
    pane.press("Enter");
    expectErrorLineUntilAKey(pane);
}

TEST(WineLoneConsole, TheMenuNamesTheMissingMenuProgramAndWaits) {
    SKIP_WITHOUT_WINE();
    e2e::TempDirectory folder;
    ASSERT_EQ(std::system(("cp " + quote(suiteDir() + "/fortune-suite.exe") + " " + quote(folder.path())).c_str()), 0);
    Pane pane(wineRun("fortune-suite.exe"), folder.path());
    std::string windowsPath = "Z:" + folder.path() + "/fortune-suite.exe";
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    const std::string message =
        "fortune-suite: TELVA.EXE is missing beside " + windowsPath + "; keep the six files of the suite together";
    const std::string seen = awaitPaneText(pane, "Press any key to close this window.", 15s);
    EXPECT_NE(seen.find("Press any key to close this window."), std::string::npos) << seen;
    // On standard error, which the pane sends to a file of its own.
    EXPECT_NE(pane.wineMessages().find(message), std::string::npos) << pane.wineMessages();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(pane.status());
    pane.press("Enter");
    EXPECT_EQ(pane.waitStatus(10s), 1);
}

// ------------------------------------------------------------ keys

// The lines key_probe.exe has written under its title.
std::vector<std::string> probedKeys(const ConsoleView& view) {
    std::vector<std::string> lines;
    for (int r = 2; r <= 25; ++r) {
        std::string line;
        for (int c = 0; c < 80; ++c) line += static_cast<char>(view.cells[static_cast<std::size_t>((r - 1) * 80 + c)].first);
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) break;
        lines.push_back(line);
    }
    return lines;
}

TEST(WineKeys, ArriveAsThePcsKeys) {
    SKIP_WITHOUT_WINE();
    Pane pane(wineRun("key_probe.exe"), suiteDir());
    ASSERT_TRUE(awaitScreen(pane, "key_probe.exe", modelScreen([](console::Console& c) {
        c.setColor(7, 0), c.clearScreen(), c.printText("keys:"), c.printNewLine(), c.waitKey();
    }, ""), 15s).empty());
    // Each key as tmux sends it, and what the program is to read. Escape
    // waits a moment: wine reads an Escape followed at once by a sequence
    // as one key. Home and End go as the sequences wine reads.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"-l aZ", "character 97"}, {"", "character 90"}, {"-l 7", "character 55"}, {"Enter", "character 13"},
        {"BSpace", "character 8"}, {"Escape", "character 27"}, {"Up", "extended 72"}, {"Down", "extended 80"},
        {"Left", "extended 75"}, {"Right", "extended 77"}, {"F1", "extended 59"},
        {"M-x", "extended 45"},
        {"C-c", "character 3"}, {"Tab", "character 9"}, {"-H 1b 5b 48", "extended 71"}, {"-H 1b 5b 46", "extended 79"},
        {"PPage", "extended 73"}, {"DC", "extended 83"}, {"F12", "extended 134"},
    };
    std::vector<std::string> want;
    for (const auto& [send, read] : keys) {
        if (!send.empty()) pane.press(send);
        want.push_back(read);
        std::this_thread::sleep_for(60ms);
    }
    std::vector<std::string> got;
    const auto end = Clock::now() + 10s;
    do got = probedKeys(peekConsole("key_probe.exe"));
    while (got != want && Clock::now() < end);
    EXPECT_EQ(got, want);
    // Key records as a keyboard makes them: Alt+x with the x on Alt's
    // release too (which types nothing, as on a PC), then Alt+130 on the
    // number pad (e acute, with Alt's release).
    EXPECT_EQ(peekTool("alt key_probe.exe"), "");
    want.insert(want.end(), {"extended 45", "character 130"});
    const auto typed = Clock::now() + 10s;
    do got = probedKeys(peekConsole("key_probe.exe"));
    while (got != want && Clock::now() < typed);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(probedKeys(peekConsole("key_probe.exe")), want);
    pane.type("|");
    EXPECT_EQ(pane.waitStatus(10s), 0);
}

// ------------------------------------------------------------ break

// Wine 8 turns a console's Ctrl+Break into a quit signal that ends the
// processes on the spot, without the console's control handler (the one
// that ends a program at the next key, as on the PC, on Windows); its
// terminal's quit key, Ctrl+\, does the same. What can be shown here: the
// break ends the whole session, the session's first program included, with
// status 0 and no process left behind.
TEST(WineBreak, EndsTheWholeSession) {
    SKIP_WITHOUT_WINE();
    Pane pane(wineRun("fortune-suite.exe"), suiteDir());
    ASSERT_TRUE(awaitScreen(pane, "fortune-suite.exe", modelScreen(menu::run, ""), 15s).empty());
    pane.type("1");
    ASSERT_TRUE(awaitScreen(pane, "horoscope.exe", modelScreen(horoscope::run, ""), 15s).empty());
    ASSERT_EQ(suiteProcesses(), 2);
    pane.press("C-\\\\");
    EXPECT_EQ(pane.waitStatus(10s), 0);
    EXPECT_EQ(suiteProcesses(), 0);
}

// ------------------------------------------------------------ hand-overs

TEST(WineHandOver, AHundredRoundTripsTypedAheadKeepTwoProcesses) {
    SKIP_WITHOUT_WINE();
    Pane pane(wineRun("fortune-suite.exe"), suiteDir());
    const Screen menuScreen = modelScreen(menu::run, "");
    ASSERT_TRUE(awaitScreen(pane, "fortune-suite.exe", menuScreen, 15s).empty());
    // Menu, horoscope, END, menu again: all typed ahead at once, fifty times
    // over, then tablets' title.
    std::string keys;
    for (int i = 0; i < 50; ++i) keys += "113\r";
    pane.type(keys + "2");
    const Screen title = modelScreen(tablets::run, "");
    const std::string diff = awaitScreen(pane, "tablets.exe", title, 120s);
    EXPECT_TRUE(diff.empty()) << "after the round trips, tablets' title:\n" << diff;
    const int processes = suiteProcesses();
    std::printf("[ figures  ] suite processes after 101 hand-overs: %d\n", processes);
    EXPECT_EQ(processes, 2) << "the session's first program and the one on the screen";
    // Leaving tablets (the tablet, an answer, E, the documentation) and then the menu.
    pane.type(" mExq");
    EXPECT_EQ(pane.waitStatus(60s), 0);
    EXPECT_EQ(suiteProcesses(), 0);
}

// console_peek's shell log of a run of `program` in `folder`, after `keys`.
std::string shellLog(const std::string& folder, const std::string& program, const std::vector<std::pair<std::string, std::string>>& steps) {
    const std::string log = folder + "/restore.log";
    std::remove(log.c_str());
    Pane pane("wine " + quote(suiteDir() + "/console_peek.exe") + " shell restore.log " + quote(program), folder);
    for (const auto& [exe, keys] : steps) {
        const auto end = Clock::now() + 15s;
        while (!peekConsole(exe).read && Clock::now() < end) std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(200ms);
        pane.type(keys);
    }
    EXPECT_EQ(pane.waitStatus(15s), 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WineHandOver, TheShellsConsoleComesBackAsItWas) {
    SKIP_WITHOUT_WINE();
    // The program, a hand-over to the menu, and the menu left.
    const std::string log = shellLog(suiteDir(), suiteDir() + "/horoscope.exe", {{"horoscope.exe", "13\r"}, {"TELVA.EXE", "q"}});
    EXPECT_NE(log.find("status 0\ntext kept\ninput mode kept"), std::string::npos) << log;
}

TEST(WineHandOver, ARunTimeErrorLeavesItsLineInTheShellsConsole) {
    SKIP_WITHOUT_WINE();
    // A folder without TELVA.EXE: leaving is Error 53.
    e2e::TempDirectory folder;
    ASSERT_EQ(std::system(("cp " + quote(suiteDir() + "/horoscope.exe") + " " + quote(folder.path())).c_str()), 0);
    const std::string log = shellLog(folder.path(), "horoscope.exe", {{"horoscope.exe", "13\r"}});
    EXPECT_NE(log.find("status 1\ntext kept\ninput mode kept"), std::string::npos) << log;
    EXPECT_NE(log.find("next row Error 53  at pgm-ctr: "), std::string::npos) << log;
}

// ------------------------------------------------------------ sound

// The scripted back end, every screen presented kept with its time.
struct TimedPlatform : console::ScriptedPlatform {
    std::vector<std::pair<console::Nanos, Screen>> presented;
    void present(const Screen& screen) override {
        presented.emplace_back(now(), screen);
        ScriptedPlatform::present(screen);
    }
};

bool shows(const Screen& screen, const std::string& text) {
    for (int r = 1; r <= 25; ++r) {
        std::string row;
        for (int c = 1; c <= 80; ++c) row += static_cast<char>(screen.at(r, c).code);
        if (row.find(text) != std::string::npos) return true;
    }
    return false;
}

bool shows(const ConsoleView& view, const std::string& text) {
    if (!view.read) return false;
    Screen screen;
    for (std::size_t i = 0; i < view.cells.size(); ++i) screen.cells[i].code = static_cast<std::uint8_t>(view.cells[i].first);
    return shows(screen, text);
}

TEST(WineSound, WithoutADeviceSilentAndOnTime) {
    SKIP_WITHOUT_WINE();
    // The model: from the opening screen to card 1 (the delay, then the ring
    // queued until the last 32 tones fit the queue).
    TimedPlatform platform;
    console::Console con(platform);
    console::runScripted([&] { mindcards::run(con); });
    const std::string openingText = "T H I N K", cardText = "C A R D   N U M B E R   ( 1 )";
    console::Nanos opened = -1, carded = -1;
    for (const auto& [at, screen] : platform.presented) {
        if (opened < 0 && shows(screen, openingText)) opened = at;
        if (carded < 0 && shows(screen, cardText)) carded = at;
    }
    ASSERT_TRUE(opened >= 0 && carded > opened);
    const double want = static_cast<double>(carded - opened) / 1e9;

    Pane pane(wineRun("mindcards.exe"), suiteDir());
    const auto awaitText = [&](const std::string& text) {
        const auto end = Clock::now() + 20s;
        while (Clock::now() < end)
            if (shows(peekConsole("mindcards.exe"), text)) return true;
        return false;
    };
    ASSERT_TRUE(awaitText(openingText));
    const auto start = Clock::now();
    ASSERT_TRUE(awaitText(cardText));
    const double seen = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("[ figures  ] mindcards without a sound device, opening to card 1: %.2f s under wine, %.2f s in the model\n",
                seen, want);
    // A reading takes about a tenth of a second, on each side.
    EXPECT_NEAR(seen, want, 0.3);
    EXPECT_NE(pane.wineMessages().find("ALSA"), std::string::npos) << "the device was not tried";
}

// The ring as it reaches a device: ALSA's file plugin as the default device
// (in a home of the test's own), which wine's audio driver plays to. Its
// samples are what the program's waveOut player rendered; nothing paces the
// plugin, so the player's samples are compared tone by tone, not in time.
TEST(WineSound, TheRingReachesTheDeviceToneByTone) {
    SKIP_WITHOUT_WINE();
    e2e::TempDirectory home;
    const std::string recording = home.path() + "/ring.wav";
    {
        std::ofstream rc(home.path() + "/.asoundrc");
        rc << "pcm.!default { type file slave.pcm \"null\" file \"" << recording << "\" format \"wav\" }\n";
    }
    {
        Pane pane("HOME=" + quote(home.path()) + " " + wineRun("mindcards.exe"), suiteDir());
        const auto end = Clock::now() + 20s;
        while (Clock::now() < end && !shows(peekConsole("mindcards.exe"), "C A R D   N U M B E R   ( 1 )"))
            std::this_thread::sleep_for(100ms);
    }
    const std::string wav = home.read("ring.wav");
    ASSERT_GT(wav.size(), 44u + 48000u) << "no recording: the device was not opened";
    const auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(wav[at])) | static_cast<unsigned>(static_cast<unsigned char>(wav[at + 1])) << 8; };
    ASSERT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(u16(20), 1u);   // PCM
    EXPECT_EQ(u16(22), 1u);   // mono
    EXPECT_EQ(u16(24), 48000u);
    EXPECT_EQ(u16(34), 16u);  // bits
    std::vector<int> samples;
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2) samples.push_back(static_cast<std::int16_t>(u16(at)));
    // Runs of periods: 540.1 Hz is 88.9 samples, 650.2 Hz 73.8.
    struct Run { int hz; int samples; };
    std::vector<Run> runs;
    int peak = 0, last = -1;
    // The whole recording (the ring and the silence after it): where the
    // unpaced device makes gaps early in the ring, the tones judged below
    // come from later in it.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(samples[i]));
        if (!(samples[i - 1] < 0 && samples[i] >= 0)) continue;
        if (last >= 0) {
            const int period = static_cast<int>(i) - last;
            const int hz = period >= 85 && period <= 93 ? 540 : period >= 70 && period <= 77 ? 650 : 0;
            if (!runs.empty() && runs.back().hz == hz) runs.back().samples += period;
            else runs.push_back({hz, period});
        }
        last = static_cast<int>(i);
    }
    // The edges where one tone gives way to the next make a short run of
    // their own; the tones are the long runs.
    std::vector<Run> tones;
    for (const Run& r : runs)
        if (r.samples > 48 * 10) tones.push_back(r);
    ASSERT_GT(tones.size(), 32u);
    EXPECT_NEAR(peak, 8192, 200);  // the synthesiser's amplitude, a quarter of full scale
    // Each tone between two others: 540 Hz for 19 player ticks (32.6 ms) and
    // 650 Hz for 16 (27.5 ms), in turn. The recording device is not paced,
    // so the player runs now ahead of the clock, now behind it, and where it
    // falls behind, what fell due meanwhile is left out (as on a late
    // device): the tones on either side of such a gap are not judged.
    int judged = 0;
    for (std::size_t i = 1; i + 1 < tones.size() && judged < 30; ++i) {
        if (!tones[i - 1].hz || !tones[i].hz || !tones[i + 1].hz) continue;
        ++judged;
        const double ms = tones[i].samples / 48.0;
        EXPECT_TRUE((tones[i].hz == 540 && std::abs(ms - 32.6) < 3) || (tones[i].hz == 650 && std::abs(ms - 27.5) < 3))
            << "tone " << i << ": " << tones[i].hz << " Hz for " << ms << " ms";
        EXPECT_NE(tones[i].hz, tones[i - 1].hz) << "tone " << i;
    }
    EXPECT_EQ(judged, 30);
}

}  // namespace
