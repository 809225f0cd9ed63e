// The programs run inside real terminal multiplexers, tmux and GNU screen,
// each with its own terminfo entry, and every cell they show is compared with
// the screen the console's model draws for the same keys.
//
// How a case runs:
// - A private tmux server (its own socket in a fresh directory, no user
//   configuration: -f /dev/null, a clean environment with HOME in that
//   directory, so no ~/.screenrc either) opens one 80x25 window with the
//   status line off, default-terminal set to the TERM under test, and runs
//   the real binary in it, directly or inside GNU screen with screen's
//   default settings (Debian's /etc/screenrc; screen gives the program
//   TERM=screen and its own STY).
// - Keys go in with `tmux send-keys -l`; the same keys run the program
//   in-process on the scripted back end, and the screen it presented while
//   waiting for the next key is the expected one.
// - The pane is read with `tmux capture-pane -p -e`: SGR sequences into
//   colours and blink, UTF-8 glyphs back into code page 437. capture-pane
//   reports a row only up to its last written cell: the cells past it, which
//   a program leaves erased, come back without colour. Those cells are read
//   from a tmux client attached in a libvterm terminal, which shows what a
//   user sees of the pane. The default colours are no colour at all here:
//   the console always names the colours it draws in, so a cell that comes
//   back in the terminal's default colour (SGR 39/49, or nothing) is wrong,
//   whatever the default happens to look like.
// - The reading is polled until it equals the model or the time is up; a
//   failure lists the first differing cells.
//
// - 80x24, the window most terminals open with: a tmux pane under tmux's
//   default status line, and the program alone in a pseudo-terminal of
//   80x24 read through libvterm. The model's screen is compared as the
//   24-row view shows it: without the row the view leaves out.
//
// The cases fail, naming the package, when tmux (or, for the screen case,
// GNU screen) is not installed: scripts/setup.sh --tests installs both, and a
// machine set up by it must not pass by skipping.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/model/screen.h"
#include "console/scripted/scripted_platform.h"
#include "console/codec/cp437.h"
#include "console/codec/palette.h"
#include "console/terminal/renderer.h"
#include "program_flows.h"
#include "terminal_session.h"
#include "tests/support/escape_tokens.h"
#include "tests/support/screen_text.h"

namespace {

using namespace std::chrono_literals;
using console::Screen;
using console::ScreenCell;

// ------------------------------------------------------------ processes

struct Run {
    int status = -1;
    std::string out;
};

// Runs argv[0] (found on PATH) with exactly `environment`, its output read.
Run run(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 2);
        close(null);
        close(pipeFds[0]);
        close(pipeFds[1]);  // a tmux server started here must not hold the pipe open
        std::vector<char*> args, env;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr), env.push_back(nullptr);
        execvpe(args[0], args.data(), env.data());
        _exit(127);
    }
    close(pipeFds[1]);
    Run r;
    char buffer[8192];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) r.out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

bool installed(const std::string& program) {
    return run({"sh", "-c", "command -v " + program}, {"PATH=/usr/local/bin:/usr/bin:/bin"}).status == 0;
}

// ------------------------------------------------------------ reading

// One cell as a terminal shows it. Colours are PC colour numbers 0..15;
// defaultColour for the terminal's own, otherColour for one outside the
// 16 (an indexed or RGB colour that is no VGA colour).
constexpr int defaultColour = -1;
constexpr int otherColour = -2;

struct SeenCell {
    char32_t glyph = U' ';
    int code = 32;  // code page 437, -1 where the glyph has none
    int fg = defaultColour;
    int bg = defaultColour;
    bool blink = false;
    std::string extra;  // attributes the console never uses: bold, underline...
    bool reported = false;
};

using SeenScreen = std::vector<SeenCell>;  // 25 x 80, row by row

SeenCell& at(SeenScreen& s, int row, int column) { return s[static_cast<std::size_t>((row - 1) * 80 + column - 1)]; }
const SeenCell& at(const SeenScreen& s, int row, int column) {
    return s[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
}

// The PC colour of an RGB value: the VGA colour it is, or otherColour.
int pcOfRgb(int r, int g, int b) {
    for (int i = 0; i < 16; ++i)
        if (console::vgaColour(i) == console::Rgb{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                                  static_cast<unsigned char>(b)})
            return i;
    return otherColour;
}

// Colour n of the 256-colour palette: 0..15 the ANSI colours, then the
// 6x6x6 cube and the grey ramp as xterm defines them.
int pcOfIndexed(int n) {
    if (n < 8) return console::pcColour(n);
    if (n < 16) return console::pcColour(n - 8) + 8;
    if (n < 232) {
        const int levels[6] = {0, 95, 135, 175, 215, 255};
        n -= 16;
        return pcOfRgb(levels[n / 36], levels[n / 6 % 6], levels[n % 6]);
    }
    const int grey = 8 + 10 * (n - 232);
    return pcOfRgb(grey, grey, grey);
}

struct Pen {
    int fg = defaultColour, bg = defaultColour;
    bool blink = false, bold = false, reverse = false, other = false;
};

void applySgr(Pen& pen, std::vector<int> p) {
    if (p.empty()) p.push_back(0);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) pen = Pen{};
        else if (v == 1) pen.bold = true;
        else if (v == 5 || v == 6) pen.blink = true;
        else if (v == 7) pen.reverse = true;
        else if (v == 22) pen.bold = false;
        else if (v == 25) pen.blink = false;
        else if (v == 27) pen.reverse = false;
        else if (v >= 30 && v <= 37) pen.fg = console::pcColour(v - 30);
        else if (v >= 90 && v <= 97) pen.fg = console::pcColour(v - 90) + 8;
        else if (v >= 40 && v <= 47) pen.bg = console::pcColour(v - 40);
        else if (v >= 100 && v <= 107) pen.bg = console::pcColour(v - 100) + 8;
        else if (v == 39) pen.fg = defaultColour;
        else if (v == 49) pen.bg = defaultColour;
        else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (v == 38 ? pen.fg : pen.bg) = pcOfIndexed(p[i + 2]);
            i += 2;
        } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
            (v == 38 ? pen.fg : pen.bg) = pcOfRgb(p[i + 2], p[i + 3], p[i + 4]);
            i += 4;
        } else {
            pen.other = true;  // underline, italics, dim and the like
        }
    }
}

// The code page 437 code shown as `glyph`: unicodeToCp437 for what can be
// typed, and the pictures of the control codes (1..31, 127) besides.
int codeOf(char32_t glyph) {
    const int typed = console::unicodeToCp437(glyph);
    if (typed >= 0) return typed;
    for (int code = 1; code < 256; ++code)
        if (console::cp437ToUnicode(static_cast<std::uint8_t>(code)) == glyph) return code;
    return -1;
}

// Parses `tmux capture-pane -p -e`: one line per row, SGR sequences for the
// attributes (carried on from row to row), each row ending after its last
// written cell.
SeenScreen parseCapture(const std::string& captured) {
    SeenScreen screen(25 * 80);
    Pen pen;
    int row = 1, column = 1;
    for (std::size_t i = 0; i < captured.size() && row <= 25;) {
        const support::Token t = support::nextToken(captured, i);
        if (t.kind == support::Token::Kind::control && t.character == '\n') {
            ++row, column = 1;
        } else if (t.kind == support::Token::Kind::csi || t.kind == support::Token::Kind::escape) {
            // capture-pane writes only SGR ('m'); anything else is passed over.
            if (t.kind == support::Token::Kind::csi && t.final == 'm' && !t.privateMarker) applySgr(pen, t.parameters);
        } else {
            const char32_t glyph = t.character;
            if (column > 80) continue;
            SeenCell& cell = at(screen, row, column++);
            cell.glyph = glyph;
            cell.code = codeOf(glyph);
            cell.fg = pen.reverse ? pen.bg : pen.fg;
            cell.bg = pen.reverse ? pen.fg : pen.bg;
            cell.blink = pen.blink;
            cell.extra = std::string(pen.bold ? "bold " : "") + (pen.other ? "other " : "");
            cell.reported = true;
        }
    }
    return screen;
}

SeenCell fromClient(const e2e::Cell& c) {
    SeenCell cell;
    std::size_t i = 0;
    cell.glyph = c.text.empty() ? U' ' : console::nextUtf8(c.text, i);
    cell.code = codeOf(cell.glyph);
    cell.fg = c.foreground;
    cell.bg = c.background;
    cell.blink = c.blink;
    return cell;
}

// ------------------------------------------------------------ comparing

bool matches(ScreenCell want, const SeenCell& seen) {
    if (seen.code < 0) return false;
    const bool wantBlank = console::isBlankGlyph(want.code);
    if (wantBlank && console::isBlankGlyph(static_cast<std::uint8_t>(seen.code)))
        return seen.bg == want.attribute.background();
    return seen.code == want.code && seen.fg == want.attribute.foreground() && seen.bg == want.attribute.background() &&
           seen.blink == want.attribute.blink() && seen.extra.empty();
}

std::string colourName(int c) {
    if (c == defaultColour) return "default";
    if (c == otherColour) return "other";
    return std::to_string(c);
}

std::string describe(char32_t glyph, int fg, int bg, bool blink, const std::string& extra) {
    std::string g;
    console::appendUtf8(g, glyph);
    return "'" + g + "' fg " + colourName(fg) + " bg " + colourName(bg) + (blink ? " blink" : "") +
           (extra.empty() ? "" : " " + extra);
}

struct Cursor {
    bool visible = false;
    int row = 0, column = 0;
};

// Empty when `seen` shows `want`; otherwise the first differing cells, each
// with the model's row and the terminal's beside it.
std::string difference(const Screen& want, const SeenScreen& seen, const Cursor& cursor, int rows = 25) {
    std::ostringstream out;
    int shown = 0, total = 0, firstRow = 0;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 80; ++c) {
            const ScreenCell w = want.at(r, c);
            const SeenCell& s = at(seen, r, c);
            if (matches(w, s)) continue;
            if (!firstRow) firstRow = r;
            ++total;
            if (shown++ >= 12) continue;
            out << "  row " << r << " col " << c << ": model "
                << describe(console::cp437ToUnicode(w.code), w.attribute.foreground(), w.attribute.background(),
                            w.attribute.blink(), "")
                << ", terminal " << describe(s.glyph, s.fg, s.bg, s.blink, s.extra)
                << (s.reported ? "" : " (past the captured row, from the attached client)") << '\n';
        }
    out << support::cursorDifference(want, "terminal", cursor.visible, cursor.row, cursor.column);
    if (total == 0) return out.str();
    std::string modelRow, seenRow;
    for (int c = 1; c <= 80; ++c) {
        console::appendGlyphUtf8(modelRow, want.at(firstRow, c).code);
        console::appendUtf8(seenRow, at(seen, firstRow, c).glyph);
    }
    return std::to_string(total) + " cells differ\n" + out.str() + "  model    row " + std::to_string(firstRow) +
           ": |" + modelRow + "|\n  terminal row " + std::to_string(firstRow) + ": |" + seenRow + "|\n";
}

// ------------------------------------------------------------ the terminals

struct Arrangement {
    const char* name;
    const char* term;  // tmux's default-terminal: the program's TERM, or screen's outer terminal
    bool gnuScreen;    // the program runs inside GNU screen, in the tmux pane
    bool statusLine = false;  // tmux's default status line: an 80x24 pane
    bool alone = false;       // no multiplexer: the program in an 80x24 pseudo-terminal
    int rows() const { return statusLine || alone ? 24 : 25; }
};

const Arrangement setups[] = {
    {"tmux_tmux256color", "tmux-256color", false},
    {"tmux_screen", "screen", false},
    {"gnu_screen", "tmux-256color", true},
    {"tmux_status_line", "tmux-256color", false, true},
    {"pty_80x24", "xterm-256color", false, false, true},
};

void PrintTo(const Arrangement& a, std::ostream* out) { *out << a.name; }

// tmux, and GNU screen where the arrangement runs in it; else which package
// is missing.
::testing::AssertionResult multiplexersInstalled(const Arrangement& setup) {
    if (!installed("tmux"))
        return ::testing::AssertionFailure() << "tmux is not installed (package tmux: scripts/setup.sh --tests installs it)";
    if (setup.gnuScreen && !installed("screen"))
        return ::testing::AssertionFailure()
               << "GNU screen is not installed (package screen: scripts/setup.sh --tests installs it)";
    return ::testing::AssertionSuccess();
}

// A private tmux server with one 80x25 window running one program (its
// command and arguments).
class Multiplexer {
public:
    Multiplexer(const Arrangement& setup, const std::vector<std::string>& program, const std::string& directory)
        : socket_(directory + "/tmux.socket"), directory_(directory), gnuScreen_(setup.gnuScreen) {
        const std::string screens = directory + "/screens";
        mkdir(screens.c_str(), 0700);
        environment_ = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + directory, "LANG=C.UTF-8",
                        "SCREENDIR=" + screens, "SDL_AUDIODRIVER=dummy", "SHELL=/bin/sh"};
        std::vector<std::string> command = {"tmux", "-u", "-S", socket_, "-f", "/dev/null", "start-server", ";",
                                            "set", "-g", "status", setup.statusLine ? "on" : "off", ";",
                                            "set", "-g", "default-terminal", setup.term, ";",
                                            "set", "-g", "default-size", "80x25", ";",
                                            "new-session", "-d", "-x", "80", "-y", "25", "-s", "suite", "-c", directory};
        if (setup.gnuScreen) command.insert(command.end(), {"screen", "-S", "suite"});
        command.insert(command.end(), program.begin(), program.end());
        started_ = run(command, environment_).status == 0;
    }
    // GNU screen detaches when its terminal goes away, leaving the program
    // running: it is told to quit first.
    ~Multiplexer() {
        if (gnuScreen_) run({"screen", "-S", "suite", "-X", "quit"}, environment_);
        tmux({"kill-server"});
    }
    Multiplexer(const Multiplexer&) = delete;
    Multiplexer& operator=(const Multiplexer&) = delete;

    bool started() const { return started_; }
    Run tmux(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"tmux", "-u", "-S", socket_});
        return run(arguments, environment_);
    }
    void sendKeys(const std::string& keys) const { tmux({"send-keys", "-t", "suite", "-l", keys}); }
    std::string capture() const { return tmux({"capture-pane", "-p", "-e", "-t", "suite"}).out; }
    std::string text() const { return tmux({"capture-pane", "-p", "-t", "suite"}).out; }
    // The lines the pane's history holds above it (capture-pane from its
    // start reads the pane's first row when the history is empty).
    std::string history() const {
        const std::string lines = tmux({"display-message", "-p", "-t", "suite", "#{history_size}"}).out;
        if (std::atoi(lines.c_str()) <= 0) return "";
        return tmux({"capture-pane", "-p", "-t", "suite", "-S", "-" + std::to_string(std::atoi(lines.c_str())), "-E", "-1"}).out;
    }
    // GNU screen's own history of its window, above the screen.
    std::string screenHistory() const {
        const std::string file = directory_ + "/hardcopy";
        run({"screen", "-S", "suite", "-X", "hardcopy", "-h", file}, environment_);
        std::string copy;
        for (int tries = 0; tries < 50 && copy.empty(); ++tries) {
            std::this_thread::sleep_for(20ms);
            std::ifstream in(file);
            copy.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Its last 25 lines are the screen.
        std::vector<std::string> lines;
        std::istringstream in(copy);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::string above;
        for (std::size_t i = 0; i + 25 < lines.size(); ++i) above += lines[i] + '\n';
        return above;
    }
    Cursor cursor() const {
        const std::string out = tmux({"display-message", "-p", "-t", "suite", "#{cursor_flag} #{cursor_y} #{cursor_x}"}).out;
        Cursor c;
        int flag = 0;
        if (std::sscanf(out.c_str(), "%d %d %d", &flag, &c.row, &c.column) == 3) c.visible = flag != 0, ++c.row, ++c.column;
        return c;
    }
    std::string paneSize() const { return tmux({"display-message", "-p", "-t", "suite", "#{pane_width}x#{pane_height}"}).out; }
    std::string paneTitle() const { return tmux({"display-message", "-p", "-t", "suite", "#{pane_title}"}).out; }
    // GNU screen's title of its window.
    std::string screenTitle() const { return run({"screen", "-S", "suite", "-Q", "title"}, environment_).out; }
    const std::string& socket() const { return socket_; }

private:
    std::string socket_, directory_;
    bool gnuScreen_;
    std::vector<std::string> environment_;
    bool started_ = false;
};

// ------------------------------------------------------------ the model

using support::FlowStep;
using support::modelScreen;
using support::ProgramFlow;

// The program's executable: the link of the build tree's suite folder
// (beside the menu), which holds every program of the list.
std::string binaryOf(const ProgramFlow& flow) {
    return (std::filesystem::path(FORTUNE_SUITE_PATH).parent_path() / "suite" / flow.name).string();
}

class RealTerminal : public ::testing::TestWithParam<std::tuple<Arrangement, int>> {};

// The program alone in an 80x24 pseudo-terminal, keys and reading as in a
// tmux pane.
void runAlone(const Arrangement& setup, const ProgramFlow& flow) {
    e2e::TempDirectory dir;
    e2e::TerminalSession term(binaryOf(flow), dir.path(), {}, 80, setup.rows(),
                              {std::string("TERM=") + setup.term, "TMUX=", "STY=", "SDL_AUDIODRIVER=dummy"});
    std::string keys;
    for (const FlowStep& step : flow.steps) {
        keys += step.keys;
        const Screen want = console::viewOf24Rows(modelScreen(flow.entry, keys));
        if (!step.keys.empty()) term.send(step.keys);
        std::string diff;
        const auto end = std::chrono::steady_clock::now() + step.timeout;
        do {
            term.settle(40ms);
            SeenScreen seen(25 * 80);
            for (int r = 1; r <= setup.rows(); ++r)
                for (int c = 1; c <= 80; ++c) at(seen, r, c) = fromClient(term.cell(r, c));
            diff = difference(want, seen, Cursor{term.cursorVisible(), term.cursorRow(), term.cursorColumn()}, setup.rows());
        } while (!diff.empty() && std::chrono::steady_clock::now() < end);
        ASSERT_TRUE(diff.empty()) << flow.name << " alone at 80x24, " << step.what << " (after keys \"" << keys << "\"):\n"
                                  << diff;
    }
}

TEST_P(RealTerminal, EveryScreenCellByCell) {
    const Arrangement& setup = std::get<0>(GetParam());
    const ProgramFlow flow = support::programFlows()[static_cast<std::size_t>(std::get<1>(GetParam()))];
    if (setup.alone) return runAlone(setup, flow);
    ASSERT_TRUE(multiplexersInstalled(setup));
    unsetenv("TMUX");  // the test may itself run inside tmux

    e2e::TempDirectory dir;
    Multiplexer mux(setup, {binaryOf(flow)}, dir.path());
    ASSERT_TRUE(mux.started()) << "tmux did not start";
    // A user's view of the pane, for the cells capture-pane leaves out.
    e2e::TerminalSession client("/usr/bin/env", dir.path(),
                                {"tmux", "-u", "-S", mux.socket(), "attach-session", "-t", "suite"}, 80, 25,
                                {"TMUX="});
    const std::string size = "80x" + std::to_string(setup.rows()) + "\n";
    ASSERT_TRUE(client.waitFor("the pane to take its size", [&] { return mux.paneSize() == size; }, 5s)) << mux.paneSize();

    std::string keys;
    for (const FlowStep& step : flow.steps) {
        keys += step.keys;
        const Screen model = modelScreen(flow.entry, keys);
        const Screen want = setup.rows() == 24 ? console::viewOf24Rows(model) : model;
        if (!step.keys.empty()) mux.sendKeys(step.keys);
        std::string diff;
        const auto end = std::chrono::steady_clock::now() + step.timeout;
        do {
            client.settle(40ms);
            SeenScreen seen = parseCapture(mux.capture());
            for (int r = 1; r <= setup.rows(); ++r)
                for (int c = 1; c <= 80; ++c)
                    if (!at(seen, r, c).reported) at(seen, r, c) = fromClient(client.cell(r, c));
            diff = difference(want, seen, mux.cursor(), setup.rows());
        } while (!diff.empty() && std::chrono::steady_clock::now() < end);
        ASSERT_TRUE(diff.empty()) << flow.name << " under " << setup.name << ", " << step.what << " (after keys \"" << keys
                            << "\"):\n" << diff;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RealTerminal,
                         ::testing::Combine(::testing::ValuesIn(setups),
                                            ::testing::Range(0, static_cast<int>(support::programFlows().size()))),
                         [](const ::testing::TestParamInfo<RealTerminal::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    support::programFlows()[static_cast<std::size_t>(std::get<1>(info.param))].name;
                         });

// ------------------------------------------------------------ the history

// The non-blank lines of `text`: how many, and the first few.
std::string writtenLines(const std::string& text) {
    std::istringstream in(text);
    std::string first;
    int written = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(' ') != std::string::npos && ++written <= 4) first += "  |" + line + "|\n";
    return written == 0 ? "" : std::to_string(written) + " lines written, the first:\n" + first;
}

class SuiteWalk : public ::testing::TestWithParam<Arrangement> {};

// The suite played through its menu, to horoscope and tablets and back, and
// left: none of its screens is in the history the multiplexer keeps above
// the pane (tmux and GNU screen keep there a screen erased from home), and
// the menu's Q gives status 0.
TEST_P(SuiteWalk, LeavesNoScreenInTheHistory) {
    const Arrangement& setup = GetParam();
    ASSERT_TRUE(multiplexersInstalled(setup));
    unsetenv("TMUX");

    e2e::TempDirectory dir;
    // The pane stays after the menu ends, with its status on the top row.
    Multiplexer mux(setup, {"/bin/sh", "-c", std::string("'") + FORTUNE_SUITE_PATH + "'; echo \"status $?\"; exec sleep 600"},
                    dir.path());
    ASSERT_TRUE(mux.started()) << "tmux did not start";
    e2e::TerminalSession client("/usr/bin/env", dir.path(),
                                {"tmux", "-u", "-S", mux.socket(), "attach-session", "-t", "suite"}, 80, 25, {"TMUX="});
    const struct {
        const char* keys;
        const char* shown;
    } walk[] = {
        {"", "-  Q OR ESC TO LEAVE"},
        {"1", "ENTER CHOICE ==>"},
        {"5\r", "T A U R U S"},
        {"x", "LOVE MATTERS:-"},
        {"m", "ENTER CHOICE ==>"},
        {"13\r", "-  Q OR ESC TO LEAVE"},
        {"2 ", "ENTER SELECTION"},
        {"m", "Touch <E> Exit"},
        {"e", "D O C U M E N T A T I O N"},
        {"k", "-  Q OR ESC TO LEAVE"},
        {"Q", "status 0"},
    };
    for (const auto& step : walk) {
        if (*step.keys) mux.sendKeys(step.keys);
        ASSERT_TRUE(client.waitFor("the pane to show \"" + std::string(step.shown) + "\"", [&] { return mux.text().find(step.shown) != std::string::npos; }, 15s))
            << setup.name << ": \"" << step.shown << "\" not shown after keys \"" << step.keys << "\":\n" << mux.text();
    }
    client.settle(100ms);
    EXPECT_EQ(writtenLines(mux.history()), "") << setup.name << ": in tmux's history";
    if (setup.gnuScreen) {
        EXPECT_EQ(writtenLines(mux.screenHistory()), "") << setup.name << ": in GNU screen's history";
    }
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, SuiteWalk, ::testing::Values(setups[0], setups[1], setups[2]),
                         [](const ::testing::TestParamInfo<Arrangement>& info) { return std::string(info.param.name); });

// The window title: tmux's entry has a status line, which tmux takes as the
// pane's title: it names the program while it runs and is cleared at the
// end (the entry shows no title stack to restore it from); TERM=screen, in
// tmux or in GNU screen, has no title, so none is sent and the pane's and
// the window's titles stay as they were.
TEST(WindowTitle, InTmuxAndGnuScreen) {
    const struct {
        const Arrangement& setup;
        bool named;  // the program's name shown while it runs
    } cases[] = {{setups[0], true}, {setups[1], false}, {setups[2], false}};
    unsetenv("TMUX");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup.name);
        ASSERT_TRUE(multiplexersInstalled(c.setup));
        e2e::TempDirectory dir;  // no TELVA.EXE: leaving ends in the run-time error
        Multiplexer mux(c.setup, {"/bin/sh", "-c", std::string("'") + HOROSCOPE_PATH + "'; echo \"status $?\"; exec sleep 600"},
                        dir.path());
        ASSERT_TRUE(mux.started()) << "tmux did not start";
        e2e::TerminalSession client("/usr/bin/env", dir.path(),
                                    {"tmux", "-u", "-S", mux.socket(), "attach-session", "-t", "suite"}, 80, 25, {"TMUX="});
        const auto shown = [&](const char* text) {
            return client.waitFor(text, [&] { return mux.text().find(text) != std::string::npos; }, 15s);
        };
        const auto title = [&] { return c.setup.gnuScreen ? mux.screenTitle() : mux.paneTitle(); };
        ASSERT_TRUE(shown("ENTER CHOICE ==>")) << mux.text();
        const std::string during = title();
        mux.sendKeys("13\r");
        ASSERT_TRUE(shown("status 1")) << mux.text();
        const std::string after = title();
        if (c.named) {
            EXPECT_EQ(during, "horoscope\n");
            EXPECT_EQ(after, "\n");
        } else {
            EXPECT_NE(during.find_first_not_of('\n'), std::string::npos) << "no title at all";
            EXPECT_EQ(during.find("horoscope"), std::string::npos) << during;
            EXPECT_EQ(after, during);
        }
    }
}

// ------------------------------------------------------------ the reader

// The reader itself, on what tmux captured from known output, so that a
// fault of the reader cannot pass for a right screen.
TEST(CaptureReader, ColoursGlyphsBlinkAndTheCellsLeftOut) {
    const SeenScreen s = parseCapture(
        "\x1b[93m\x1b[46m\xe2\x95\x94\x1b[5m\x1b[31m\x1b[40mA\x1b[0m\x1b[39m\x1b[49m \x1b[38;5;12mB\x1b[48;2;170;85;0mC"
        "\x1b[1mD\x1b[22;7mE\n"
        "\x1b[27mF\x1b[38;5;196mG\n");
    EXPECT_EQ(at(s, 1, 1).code, 0xC9);
    EXPECT_EQ(at(s, 1, 1).fg, 14);
    EXPECT_EQ(at(s, 1, 1).bg, 3);
    EXPECT_FALSE(at(s, 1, 1).blink);
    EXPECT_TRUE(at(s, 1, 2).blink);
    EXPECT_EQ(at(s, 1, 2).fg, 4);
    EXPECT_EQ(at(s, 1, 2).bg, 0);
    EXPECT_EQ(at(s, 1, 3).bg, defaultColour);
    EXPECT_FALSE(at(s, 1, 3).blink);
    EXPECT_EQ(at(s, 1, 4).fg, 9);
    EXPECT_EQ(at(s, 1, 5).bg, 6);
    EXPECT_EQ(at(s, 1, 6).extra, "bold ");
    EXPECT_EQ(at(s, 1, 7).fg, 6);  // reversed
    EXPECT_EQ(at(s, 1, 7).bg, 9);
    EXPECT_EQ(at(s, 2, 1).fg, 9);  // the pen carries on to the next row
    EXPECT_EQ(at(s, 2, 2).fg, otherColour);
    EXPECT_TRUE(at(s, 2, 2).reported);
    EXPECT_FALSE(at(s, 2, 3).reported);
    EXPECT_FALSE(at(s, 3, 1).reported);

    Screen want;
    want.at(1, 1) = ScreenCell{0xC9, console::TextAttribute::make(14, 3)};
    want.at(1, 2) = ScreenCell{'A', console::TextAttribute::make(4, 0, true)};
    EXPECT_TRUE(matches(want.at(1, 1), at(s, 1, 1)));
    EXPECT_TRUE(matches(want.at(1, 2), at(s, 1, 2)));
    EXPECT_FALSE(matches(ScreenCell{'A', console::TextAttribute::make(4, 0)}, at(s, 1, 2)));  // blink counts
    EXPECT_FALSE(matches(ScreenCell{32, console::TextAttribute::make(7, 0)}, at(s, 1, 3)));  // default is no colour
    EXPECT_TRUE(matches(ScreenCell{0, console::TextAttribute::make(4, 6)}, SeenCell{U' ', 32, 12, 6, true, "", true}));
    EXPECT_FALSE(matches(ScreenCell{'D', console::TextAttribute::make(9, 6)}, at(s, 1, 6)));  // bold is not bright
}

}  // namespace
