// Output bytes per screen step: each program in a pseudo-terminal through a
// scripted session, against curses drawing the same screens and against the
// reference encoder's bound. Prints figures; asserts nothing.
//
// Every step is a key (or a wait the program makes on its own) followed by
// reading until the output is quiet; the screen it leaves, as libvterm shows
// it, becomes one frame. Curses then shows the same frames in its own
// pseudo-terminal, one per key, and the reference encoder encodes them.
// Each side's result is checked against the frames: curses and the reference
// through libvterm, our output also replayed through tmux.
//
// With --term, the same for one TERM (ours and curses read its terminfo
// entry), horoscope and tablets only, without the bound (which is xterm's).
//
// Usage: output_bytes_bench            the table
//        output_bytes_bench --term T   the table for TERM=T
//        output_bytes_bench --replay F  (internal) writes F's chunks, one per key
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/codec/palette.h"
#include "console/terminal/terminal_profile.h"
#include "output_bytes.h"
#include "terminal_session.h"

using namespace std::chrono_literals;
using bytes::Cell;
using bytes::Frame;

namespace {

char32_t firstCodePoint(const std::string& s) {
    if (s.empty() || s == " ") return U' ';
    std::size_t i = 0;
    return console::nextUtf8(s, i);
}

// The screen as the terminal shows it; the terminal's own colours (-1) are
// kept, as no screen of the suite may show them.
Frame capture(const e2e::TerminalSession& term) {
    Frame f;
    for (int r = 1; r <= bytes::rows; ++r)
        for (int c = 1; c <= bytes::columns; ++c) {
            const e2e::Cell e = term.cell(r, c);
            f.at(r, c) = Cell{firstCodePoint(e.text), e.foreground, e.background, e.blink};
        }
    f.cursorRow = term.cursorRow(), f.cursorColumn = term.cursorColumn(), f.cursorVisible = term.cursorVisible();
    return f;
}

// ---------------------------------------------------------------- libvterm, in process

int onProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean != 0;
    return 1;
}

// A terminal fed bytes directly, for checking the reference encoder.
class Emulator {
public:
    Emulator() : vt_(vterm_new(bytes::rows, bytes::columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = onProp;
        vterm_screen_set_callbacks(screen_, &callbacks_, &visible_);
        vterm_screen_reset(screen_, 1);
    }
    ~Emulator() { vterm_free(vt_); }
    void feed(const std::string& s) { vterm_input_write(vt_, s.data(), s.size()); }
    Frame frame() const {
        Frame f;
        for (int r = 1; r <= bytes::rows; ++r)
            for (int c = 1; c <= bytes::columns; ++c) {
                VTermScreenCell cell;
                vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
                auto colour = [](const VTermColor& v, bool fg) {
                    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&v) : VTERM_COLOR_IS_DEFAULT_BG(&v)) return -1;
                    if (!VTERM_COLOR_IS_INDEXED(&v) || v.indexed.idx >= 16) return -1;
                    return console::pcColour(v.indexed.idx & 7) + (v.indexed.idx >= 8 ? 8 : 0);
                };
                const char32_t code = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
                f.at(r, c) = Cell{code, colour(cell.fg, true), colour(cell.bg, false), cell.attrs.blink != 0};
            }
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        f.cursorRow = pos.row + 1, f.cursorColumn = pos.col + 1, f.cursorVisible = visible_;
        return f;
    }

private:
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    bool visible_ = true;
};

// ---------------------------------------------------------------- tmux

void describeDifference(const char* who, std::size_t step, const Frame& seen, const Frame& want) {
    for (int r = 1; r <= bytes::rows; ++r)
        for (int c = 1; c <= bytes::columns; ++c)
            if (!seen.at(r, c).looksLike(want.at(r, c))) {
                const Cell& a = seen.at(r, c);
                const Cell& b = want.at(r, c);
                std::fprintf(stderr, "%s step %zu: first difference at %d,%d: U+%04X %d/%d%s, wanted U+%04X %d/%d%s\n", who,
                             step, r, c, unsigned(a.code), a.foreground, a.background, a.blink ? " blink" : "",
                             unsigned(b.code), b.foreground, b.background, b.blink ? " blink" : "");
                return;
            }
    std::fprintf(stderr, "%s step %zu: cursor %d,%d %s, wanted %d,%d %s\n", who, step, seen.cursorRow, seen.cursorColumn,
                 seen.cursorVisible ? "shown" : "hidden", want.cursorRow, want.cursorColumn,
                 want.cursorVisible ? "shown" : "hidden");
}

// With OUTPUT_BYTES_DUMP set to a directory, each step's bytes go there.
void dump(const std::string& name, const std::string& content) {
    if (const char* dir = std::getenv("OUTPUT_BYTES_DUMP")) std::ofstream(std::string(dir) + "/" + name, std::ios::binary) << content;
}

// Replays our output, step by step, into a tmux pane and counts the steps
// whose screen differs from libvterm's. tmux's own client draws the pane in
// a pseudo-terminal of the harness, so what is read back is what tmux holds.
// -1 when tmux cannot be run.
int tmuxMismatches(const std::string& self, const std::string& dir, const std::vector<std::string>& chunks,
                   const std::vector<Frame>& frames) {
    const std::string file = dir + "/chunks.bin";
    {
        std::ofstream out(file, std::ios::binary);
        for (const std::string& c : chunks) {
            const std::uint32_t n = static_cast<std::uint32_t>(c.size());
            out.write(reinterpret_cast<const char*>(&n), sizeof n);
            out << c;
        }
    }
    std::string program;
    for (std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : ""); std::getline(path, program, ':');)
        if (access((program += "/tmux").c_str(), X_OK) == 0) break;
    if (access(program.c_str(), X_OK) != 0) return -1;
    std::ofstream(dir + "/tmux.conf") << "set -g status off\nset -g escape-time 0\n";
    const std::string socket = dir + "/tmux.sock";
    const std::string tmux = "LC_ALL=C.UTF-8 " + program + " -S " + socket + " -f " + dir + "/tmux.conf";
    if (std::system((tmux + " new-session -d -x 80 -y 25 '" + self + " --replay " + file + "' 2>/dev/null").c_str()) != 0)
        return -1;
    int mismatches = 0;
    {
        e2e::TerminalSession client(program, dir, {"-S", socket, "attach"}, 80, 25, {"LC_ALL=C.UTF-8"});
        client.settle(300ms);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            std::system((tmux + " send-keys -t 0 x").c_str());
            const bool same = static_cast<bool>(client.waitFor("the frame", [&] { return capture(client).looksLike(frames[i]); }, 2s));
            if (!same) {
                ++mismatches;
                if (std::getenv("OUTPUT_BYTES_DUMP")) describeDifference("tmux", i, capture(client), frames[i]);
            }
        }
    }
    std::system((tmux + " kill-server 2>/dev/null").c_str());
    return mismatches;
}

int replay(const char* file) {
    std::ifstream in(file, std::ios::binary);
    struct termios t;
    tcgetattr(STDIN_FILENO, &t);
    cfmakeraw(&t);
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
    std::uint32_t n;
    while (in.read(reinterpret_cast<char*>(&n), sizeof n)) {
        std::string chunk(n, '\0');
        in.read(chunk.data(), n);
        char key;
        if (read(STDIN_FILENO, &key, 1) != 1) return 1;
        if (write(STDOUT_FILENO, chunk.data(), chunk.size()) < 0) return 1;
    }
    pause();
    return 0;
}

// ---------------------------------------------------------------- sessions

struct Step {
    std::string label;
    std::string keys;
    std::function<bool(const e2e::TerminalSession&)> ready;
    std::chrono::milliseconds timeout = 5s;
};

auto rowHas(int row, std::string text) {
    return [row, text](const e2e::TerminalSession& t) { return t.row(row).find(text) != std::string::npos; };
}
auto cellIs(int row, int column, std::string text) {
    return [=](const e2e::TerminalSession& t) { return t.cell(row, column).text == text; };
}
// The hand-over's black screen.
bool handedOver(const e2e::TerminalSession& t) {
    for (int r = 1; r <= bytes::rows; ++r)
        for (int c = 1; c <= bytes::columns; ++c) {
            const e2e::Cell cell = t.cell(r, c);
            if ((!cell.text.empty() && cell.text != " ") || cell.background != 0) return false;
        }
    return true;
}

struct Result {
    std::string name;
    std::vector<std::string> labels;
    std::vector<std::size_t> ours, curses, bound;
    std::vector<Frame> frames;
    std::vector<std::string> chunks;  // our output of each step
    std::string cursesSetting;
    int cursesMismatches = 0, boundMismatches = 0, tmuxMismatches = 0, notReady = 0;
    int ownColours = 0;  // our screens with a cell in the terminal's own colours
};

constexpr auto quiet = 150ms;

// The TERM both sides run with.
std::string termEntry = "TERM=xterm-256color";
// Where the TERM has fewer than 16 colours curses shows bright foregrounds
// by bold, which libvterm reports as the normal colour: its screens are
// compared so.
bool cursesBoldBright = false;

Frame asCursesShows(Frame f) {
    if (cursesBoldBright)
        for (Cell& c : f.cells)
            if (c.foreground > 0) c.foreground &= 7;
    return f;
}

void runOurs(const char* program, const std::vector<Step>& steps, const std::string& dir, Result& result) {
    e2e::TerminalSession term(program, dir, {}, 80, 25, {"SDL_AUDIODRIVER=dummy", termEntry});
    std::size_t before = 0;
    for (const Step& step : steps) {
        if (!step.keys.empty()) term.send(step.keys);
        if (!term.waitFor("the step's screen", [&] { return step.ready(term); }, step.timeout)) {
            ++result.notReady;
            std::fprintf(stderr, "%s: step '%s' did not show its screen\n", program, step.label.c_str());
        }
        term.settle(quiet);
        result.labels.push_back(step.label);
        result.ours.push_back(term.bytesReceived() - before);
        result.chunks.push_back(term.output().substr(before));
        dump(std::string(program).substr(std::string(program).rfind('/') + 1) + "-" + std::to_string(result.chunks.size() - 1) + "-ours",
             result.chunks.back());
        before = term.bytesReceived();
        result.frames.push_back(capture(term));
        const Frame& f = result.frames.back();
        for (const Cell& c : f.cells)
            if (c.background < 0 || (!c.blank() && c.foreground < 0)) {
                ++result.ownColours;
                break;
            }
    }
}

// A blank's foreground cannot be seen, so curses is given blanks in the
// colours that cost it least. Which those are depends on its choices, so
// three ways are tried and the cheapest kept:
//  - the cell curses has there already when that was a blank of the same
//    background, else the foreground of the last glyph before it;
//  - the foreground of the last glyph before it (reading order);
//  - light grey.
// None blinks.
enum class Blanks { keepShown, lastGlyph, grey };
constexpr Blanks allBlanks[] = {Blanks::keepShown, Blanks::lastGlyph, Blanks::grey};
const char* describe(Blanks b) {
    return b == Blanks::keepShown ? "blanks kept as shown" : b == Blanks::lastGlyph ? "blanks in the last glyph's colour" : "blanks grey";
}

std::vector<Frame> forCurses(const std::vector<Frame>& frames, Blanks blanks) {
    std::vector<Frame> out;
    for (const Frame& f : frames) {
        Frame g = f;
        int lastForeground = 7;
        for (std::size_t i = 0; i < g.cells.size(); ++i) {
            Cell& c = g.cells[i];
            if (c.foreground < 0) c.foreground = 7;  // never so in a correct screen: counted apart
            if (c.background < 0) c.background = 0;
            if (!c.blank()) {
                lastForeground = c.foreground;
                continue;
            }
            if (blanks == Blanks::keepShown && !out.empty() && out.back().cells[i].blank() &&
                out.back().cells[i].background == c.background)
                c = out.back().cells[i];
            else
                c = Cell{U' ', blanks == Blanks::grey ? 7 : lastForeground, c.background, false};
        }
        out.push_back(g);
    }
    return out;
}

struct CursesRun {
    std::vector<std::size_t> bytes;
    std::vector<std::string> chunks;
    int mismatches = 0;
    std::size_t total = 0;
};

CursesRun runCurses(const std::string& dir, const std::vector<Frame>& recorded, Blanks blanks, bool scrolling) {
    const std::vector<Frame> frames = forCurses(recorded, blanks);
    const std::string file = dir + "/frames.bin";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    bytes::writeFrames(f, frames);
    std::fclose(f);
    e2e::TerminalSession term(CURSES_PLAYER_PATH, dir, {file, scrolling ? "scroll" : "noscroll"}, 80, 25,
                              {"LC_ALL=C.UTF-8", termEntry});
    CursesRun run;
    std::size_t before = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i > 0) term.send("x");
        const Frame want = asCursesShows(frames[i]);
        const bool same = static_cast<bool>(term.waitFor("the screen as curses shows it", [&] { return asCursesShows(capture(term)).looksLike(want); }, 3s));
        term.settle(quiet);
        if (!same) ++run.mismatches;
        run.bytes.push_back(term.bytesReceived() - before);
        run.chunks.push_back(term.output().substr(before));
        run.total += run.bytes.back();
        before = term.bytesReceived();
    }
    term.send("x");
    term.waitExit(2s);
    return run;
}

// Curses at its best: the cheapest total over the ways of giving it blanks,
// with and without its scrolling (idlok).
void runCurses(const std::string& dir, Result& result) {
    CursesRun best;
    for (const Blanks blanks : allBlanks)
        for (const bool scrolling : {true, false}) {
            CursesRun run = runCurses(dir, result.frames, blanks, scrolling);
            if (best.bytes.empty() || run.total < best.total) {
                best = std::move(run);
                result.cursesSetting = std::string(describe(blanks)) + (scrolling ? ", idlok on" : ", idlok off");
            }
        }
    result.curses = best.bytes;
    result.cursesMismatches = best.mismatches;
    for (std::size_t i = 0; i < best.chunks.size(); ++i) dump(result.name + "-" + std::to_string(i) + "-curses", best.chunks[i]);
}

void runBound(Result& result) {
    bytes::ReferenceEncoder encoder(true);  // the terminal here is exactly 80x25
    Emulator check;
    for (const Frame& frame : result.frames) {
        std::string out;
        encoder.encode(frame, out);
        result.bound.push_back(out.size());
        dump(result.name + "-" + std::to_string(result.bound.size() - 1) + "-bound", out);
        check.feed(out);
        if (!check.frame().looksLike(frame)) {
            ++result.boundMismatches;
            if (std::getenv("OUTPUT_BYTES_DUMP")) describeDifference("bound", result.bound.size() - 1, check.frame(), frame);
        }
    }
}

double ratio(std::size_t a, std::size_t b) { return b == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(b); }

void print(const char* name, const Result& r) {
    std::printf("\n%s (%zu steps)\n", name, r.labels.size());
    std::printf("  %-34s %7s %7s %7s %9s %9s\n", "step", "ours", "curses", "bound", "ours/bnd", "ours/crs");
    std::size_t to = 0, tc = 0, tb = 0;
    double worst = 0;
    std::size_t worstStep = 0;
    int aboveCurses = 0;
    for (std::size_t i = 0; i < r.labels.size(); ++i) {
        std::printf("  %-34s %7zu %7zu %7zu %9.3f %9.3f%s\n", r.labels[i].c_str(), r.ours[i], r.curses[i], r.bound[i],
                    ratio(r.ours[i], r.bound[i]), ratio(r.ours[i], r.curses[i]), r.ours[i] > r.curses[i] ? "  above curses" : "");
        to += r.ours[i], tc += r.curses[i], tb += r.bound[i];
        aboveCurses += r.ours[i] > r.curses[i];
        if (ratio(r.ours[i], r.bound[i]) > worst) worst = ratio(r.ours[i], r.bound[i]), worstStep = i;
    }
    std::printf("  %-34s %7zu %7zu %7zu %9.3f %9.3f\n", "total", to, tc, tb, ratio(to, tb), ratio(to, tc));
    std::printf("  worst step against the bound: %s (%.3f); steps above curses: %d\n", r.labels[worstStep].c_str(), worst,
                aboveCurses);
    std::printf("  curses at its cheapest with %s\n", r.cursesSetting.c_str());
    std::printf("  checks: curses screens differing %d, bound screens differing %d, tmux screens differing %d%s\n",
                r.cursesMismatches, r.boundMismatches, r.tmuxMismatches, r.tmuxMismatches < 0 ? " (tmux not run)" : "");
    if (r.ownColours) std::printf("  %d of our screens show cells in the terminal's own colours\n", r.ownColours);
    if (r.notReady) std::printf("  %d steps did not reach their screen\n", r.notReady);
}

// One TERM: ours beside curses, step by step.
void printAgainstCurses(const char* name, const Result& r) {
    std::printf("  %s (%zu steps)\n", name, r.labels.size());
    std::printf("    %-34s %7s %7s %7s\n", "step", "ours", "curses", "ours-crs");
    std::size_t to = 0, tc = 0;
    long most = LONG_MIN;
    for (std::size_t i = 0; i < r.labels.size(); ++i) {
        const long above = static_cast<long>(r.ours[i]) - static_cast<long>(r.curses[i]);
        std::printf("    %-34s %7zu %7zu %+7ld\n", r.labels[i].c_str(), r.ours[i], r.curses[i], above);
        to += r.ours[i], tc += r.curses[i], most = std::max(most, above);
    }
    std::printf("    %-34s %7zu %7zu %+7ld\n", "total", to, tc, static_cast<long>(to) - static_cast<long>(tc));
    std::printf("    most above curses in one step: %+ld bytes; curses at its cheapest with %s\n", most, r.cursesSetting.c_str());
    std::printf("    checks: curses screens differing %d%s%s\n", r.cursesMismatches,
                r.ownColours ? ", our screens in the terminal's own colours" : "", r.notReady ? ", steps not reached" : "");
}

std::vector<Step> horoscopeSteps() {
    return {
        {"menu", "", rowHas(14, "ENTER CHOICE ==>")},
        {"type 5", "5", cellIs(14, 50, "5")},
        {"Enter: Taurus page 1", "\r", rowHas(1, "T A U R U S")},
        {"key: page 2", "x", rowHas(24, "ENTER <M> Main <E> End")},
        {"M: menu", "m", rowHas(14, "ENTER CHOICE ==>")},
        {"type 1", "1", cellIs(14, 50, "1")},
        {"type 2", "2", cellIs(14, 51, "2")},
        {"Enter: Sagittarius page 1", "\r", rowHas(24, "Touch Any Key")},
        {"key: page 2", "x", rowHas(25, "ENTER <M> Main <E> End")},
        {"E: hand-over", "e", handedOver},
    };
}

std::vector<Step> tabletsSteps() {
    return {
        {"title", "", rowHas(23, "TOUCH  SPACEBAR")},
        {"space: tablet", " ", rowHas(23, "ENTER SELECTION")},
        {"letter a: answer", "a", rowHas(22, "Touch <E> Exit")},
        {"M: title", "m", rowHas(23, "TOUCH  SPACEBAR")},
        {"space: tablet", " ", rowHas(23, "ENTER SELECTION")},
        {"letter w: answer", "w", rowHas(22, "Touch <E> Exit")},
        {"E: documentation", "e", rowHas(3, "D O C U M E N T A T I O N")},
        {"key: hand-over", "x", handedOver},
    };
}

// Thinking of 5: yes on cards 1 and 3.
std::vector<Step> mindcardsSteps() {
    std::vector<Step> steps{
        {"opening", "", rowHas(7, "T H I N K   O F")},
        {"(2 s) phone line", "", rowHas(23, "IGNORE THE PHONE!")},
    };
    const char* answers = "ynynnn";
    for (int pass = 0; pass < 2; ++pass) {
        for (int card = 1; card <= 6; ++card) {
            const std::string title = "C A R D   N U M B E R   ( " + std::to_string(card) + " )";
            std::string keys, label;
            if (card == 1) keys = pass == 0 ? "" : "r", label = pass == 0 ? "(ring) card 1" : "R: card 1";
            else keys = std::string(1, answers[card - 2]), label = keys + ": card " + std::to_string(card);
            steps.push_back({label, keys, rowHas(6, title), 20s});
        }
        steps.push_back({std::string(1, answers[5]) + ": computing", std::string(1, answers[5]),
                         rowHas(4, "C O M P U T E R   V E R S U S")});
        steps.push_back({"(8 s) verdict", "", rowHas(11, "THIS IS THE NUMBER"), 12s});
    }
    steps.push_back({"Q: fun question", "q", rowHas(12, "D O   Y O U")});
    steps.push_back({"Q: farewell", "q", rowHas(13, "YOU ARE SATISFIED")});
    steps.push_back({"(8 s) hand-over", "", handedOver, 12s});
    return steps;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) return replay(argv[2]);
    char* path = realpath("/proc/self/exe", nullptr);
    const std::string self = path ? path : argv[0];
    std::free(path);
    e2e::TempDirectory dir;
    dir.writeScript(SUITE_MENU_PROGRAM, "#!/bin/sh\nsleep 60\n");

    struct Session {
        const char* name;
        const char* path;
        std::vector<Step> steps;
    } sessions[] = {
        {"horoscope", HOROSCOPE_PATH, horoscopeSteps()},
        {"tablets", TABLETS_PATH, tabletsSteps()},
        {"mindcards", MINDCARDS_PATH, mindcardsSteps()},
    };
    if (argc == 3 && std::strcmp(argv[1], "--term") == 0) {
        termEntry = std::string("TERM=") + argv[2];
        console::ProfileEnvironment environment;
        environment.term = argv[2];
        cursesBoldBright = console::makeProfile(environment).colours < 16;
        std::printf("TERM=%s, 80x25 (ours, curses)\n", argv[2]);
        for (int k = 0; k < 2; ++k) {
            Result r;
            r.name = sessions[k].name;
            runOurs(sessions[k].path, sessions[k].steps, dir.path(), r);
            runCurses(dir.path(), r);
            printAgainstCurses(sessions[k].name, r);
        }
        return 0;
    }
    std::printf("Output bytes per screen step, TERM=xterm-256color, 80x25 (ours, curses, reference bound with REP)\n");
    std::size_t to = 0, tc = 0, tb = 0;
    for (const Session& s : sessions) {
        Result r;
        r.name = s.name;
        runOurs(s.path, s.steps, dir.path(), r);
        runCurses(dir.path(), r);
        runBound(r);
        r.tmuxMismatches = tmuxMismatches(self, dir.path(), r.chunks, r.frames);
        print(s.name, r);
        for (std::size_t i = 0; i < r.ours.size(); ++i) to += r.ours[i], tc += r.curses[i], tb += r.bound[i];
    }
    std::printf("\nall sessions: ours %zu, curses %zu, bound %zu; ours/bound %.3f, ours/curses %.3f\n", to, tc, tb,
                ratio(to, tb), ratio(to, tc));
    return 0;
}
