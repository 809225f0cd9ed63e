// The renderer on each common TERM: the three programs' screens (through the
// scripted back end) and random screens rendered with that TERM's profile.
// Every escape sequence sent must be one the terminal's terminfo entry names
// (its capabilities over their parameters, REP never; SGR parameters only
// those of its colour, blink, bold and reset strings; erases only where they
// take the current background or in the terminal's own colours; the whole
// display never erased (ED 2), and in a multiplexer no erase of the display
// from home, which the terminal keeps in its scrollback), for `linux` also
// one that console_codes(4) lists; and the screens, replayed through
// libvterm, must be exactly the model's, in the colours the profile can
// show.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <vterm.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/model/console.h"
#include "console/scripted/scripted_platform.h"
#include "console/codec/cp437.h"
#include "console/codec/palette.h"
#include "console/terminal/renderer.h"
#include "console/terminal/terminal_profile.h"
#include "horoscope/horoscope.h"
#include "mindcards/mindcards.h"
#include "tablets/tablets.h"
#include "terminal_session.h"
#include "tests/support/escape_tokens.h"
#include "tests/support/test_terminfo.h"

// Last: <term.h> defines every capability's name as a macro.
#include <term.h>
#undef lines
#undef columns
#undef bell

namespace console {
namespace {

constexpr const char* unknownTerm = "suite-no-such-terminal";

// The foreground colour a terminal of profile `p` shows for PC foreground
// `colour`: the colour itself with 16 colours or more (or true colour), else
// its normal one (bright shown as bold, or not at all); -1 without colours.
int shownForeground(const TerminalProfile& p, int colour) {
    if (p.colours == 0 && !p.trueColour) return -1;
    if (p.trueColour || p.brightBySetaf || !p.brightFg.empty()) return colour;
    return colour & 7;
}

// ---------------------------------------------------------------- tokens

// The output cut into control functions: ESC sequences (CSI with its
// parameters and final byte, a character-set designation, or ESC and one
// byte) and C0 controls; text is left out.
std::vector<std::string> controlFunctions(const std::string& s) {
    std::vector<std::string> out;
    for (const support::Token& t : support::tokenize(s))
        if (t.kind != support::Token::Kind::text) out.push_back(t.bytes);
    return out;
}

bool isSgr(const std::string& f) { return f.size() >= 3 && f[0] == 0x1b && f[1] == '[' && f.back() == 'm'; }

// An erase in display (ED), and its mode.
bool isEraseInDisplay(const support::Token& t) { return t.kind == support::Token::Kind::csi && t.final == 'J' && !t.privateMarker; }
int eraseMode(const support::Token& t) { return t.parameters.empty() ? 0 : t.parameters[0]; }

// The terminals that keep even a clear from home (ED 0) in their history:
// tmux and GNU screen, under their own entries.
bool multiplexerTerm(const std::string& term) { return term.rfind("tmux", 0) == 0 || term.rfind("screen", 0) == 0; }

// An SGR's parameters; none is 0.
std::vector<int> sgrParameters(const std::string& f) {
    std::vector<int> p = support::tokenize(f).front().parameters;
    if (p.empty()) p.push_back(0);
    return p;
}

// What a terminal's entry allows: the control functions of its capability
// strings over their parameters, and the SGR parameter groups of its colour
// strings.
struct Allowed {
    std::set<std::string> functions;
    std::set<std::string> erases;  // of them, those that erase
    std::set<std::vector<int>> sgrGroups;
    bool bce = false;
    bool linux = false;

    void add(const std::string& s, bool erase = false) {
        for (const std::string& f : controlFunctions(s)) {
            if (isSgr(f)) sgrGroups.insert(sgrParameters(f));
            else functions.insert(f), erase ? (void)erases.insert(f) : (void)0;
        }
    }
};

std::string cap(const char* name) {
    const char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<const char*>(-1) ? "" : s;
}

Allowed allowedFor(const std::string& term, bool trueColour) {
    Allowed a;
    int error = 0;
    auto each = [&](const char* name, int from, int to, bool erase = false) {
        const std::string c = cap(name);
        if (c.empty()) return;
        for (int n = from; n <= to; ++n) a.add(tiparm(c.c_str(), n), erase);
    };
    if (setupterm(term.c_str(), -1, &error) == 0) {
        a.bce = tigetflag("bce") > 0;
        a.linux = term == "linux";
        const std::string cup = cap("cup"), csr = cap("csr");
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 100; ++c) a.add(tiparm(cup.c_str(), r, c));
        for (int t = 0; t < 30 && !csr.empty(); ++t)
            for (int b = t; b < 30; ++b) a.add(tiparm(csr.c_str(), t, b));
        each("hpa", 0, 99), each("vpa", 0, 29);
        for (const char* m : {"cuf", "cub", "cuu", "cud", "indn", "dl"}) each(m, 1, 99);
        each("ech", 1, 99, true);
        each("ich", 1, 1), a.add(cap("ich1"));
        for (const char* s : {"cuf1", "cub1", "cuu1", "cud1", "cr", "home", "ind", "civis", "cnorm", "sgr0", "blink", "bold"})
            a.add(cap(s));
        // The reset's parameter 0 alone, where sgr0 has more (ansi's 0;10).
        for (const std::string& f : controlFunctions(cap("sgr0")))
            if (isSgr(f) && sgrParameters(f)[0] == 0) a.sgrGroups.insert({0});
        for (const char* s : {"el", "ed", "clear"}) a.add(cap(s), true);
        const int colours = tigetnum("colors");
        each("setaf", 0, std::min(colours, 16) - 1), each("setab", 0, 7);
        // The entries that understate their colours, as the profile's
        // adjustments document: GNU screen and tmux (TERM screen) and the
        // Linux console take SGR 90-97.
        if (colours == 8 && (term == "screen" || term == "linux"))
            for (int n = 90; n <= 97; ++n) a.sgrGroups.insert({n});
        del_curterm(cur_term);
    } else {
        // The conservative ECMA-48 profile.
        for (int r = 1; r <= 30; ++r)
            for (int c = 1; c <= 100; ++c) a.functions.insert("\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H");
        a.add("\r"), a.add("\x1b[1@"), a.add("\x1b[K", true), a.add("\x1b[H\x1b[J", true), a.add("\x1b[0m");
        for (int n = 0; n < 8; ++n) a.sgrGroups.insert({30 + n}), a.sgrGroups.insert({40 + n});
    }
    if (trueColour)
        for (const Rgb c : vgaPalette) a.sgrGroups.insert({38, 2, c.r, c.g, c.b}), a.sgrGroups.insert({48, 2, c.r, c.g, c.b});
    return a;
}

// console_codes(4): the control functions the Linux console carries out.
bool inConsoleCodes(const std::string& f) {
    if (f.size() == 1) return std::string("\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x18\x1a").find(f[0]) != std::string::npos;
    if (f[1] != '[') return f.size() == 2 ? std::string("cDEHMZ78>=").find(f[1]) != std::string::npos : f[1] == '(' || f[1] == ')';
    const char final = f.back();
    if (f[2] == '?') {
        const int mode = std::stoi(f.substr(3));
        return (final == 'h' || final == 'l') && std::set<int>{1, 3, 5, 6, 7, 8, 9, 25, 1000}.count(mode);
    }
    if (final == 'm') {
        for (int p : sgrParameters(f))
            if (!(p <= 5 || p == 7 || (p >= 10 && p <= 12) || (p >= 21 && p <= 25) || p == 27 || (p >= 30 && p <= 49) ||
                  (p >= 90 && p <= 97) || (p >= 100 && p <= 107)))
                return false;
        return true;
    }
    return std::string("@ABCDEFGHJKLMPXacdefghlmnqrsu`").find(final) != std::string::npos;
}

// Checks each control function of the output as it streams.
class Checker {
public:
    explicit Checker(Allowed allowed) : allowed_(std::move(allowed)) {}

    void check(const std::string& bytes) {
        for (const std::string& f : controlFunctions(bytes)) {
            if (faults.size() > 5) return;
            if (f.size() > 2 && f[1] == '[' && f.back() == 'b') fault("REP", f);
            if (f == "\x1b[2J") fault("the whole display erased, which terminals keep in their scrollback", f);
            if (allowed_.linux && !inConsoleCodes(f)) fault("not in console_codes(4)", f);
            if (isSgr(f)) {
                sgr(f);
            } else if (!allowed_.functions.count(f)) {
                fault("not in the entry", f);
            } else if (allowed_.erases.count(f) && !allowed_.bce && coloured_) {
                fault("erase in a colour without bce", f);
            }
        }
    }

    std::vector<std::string> faults;

    void fault(const char* what, const std::string& f) {
        std::string shown;
        for (char c : f) shown += c == 0x1b ? std::string("ESC") : std::string(1, c);
        faults.push_back(std::string(what) + ": " + shown);
    }

private:
    void sgr(const std::string& f) {
        const std::vector<int> p = sgrParameters(f);
        for (std::size_t i = 0; i < p.size();) {
            std::size_t longest = 0;
            for (const std::vector<int>& g : allowed_.sgrGroups)
                if (g.size() > longest && i + g.size() <= p.size() && std::equal(g.begin(), g.end(), p.begin() + static_cast<long>(i)))
                    longest = g.size();
            if (longest == 0) return fault("SGR parameter not in the entry", f);
            if (p[i] == 0) coloured_ = false;
            else if ((p[i] >= 40 && p[i] <= 47) || p[i] == 48) coloured_ = true;
            i += longest;
        }
    }

    Allowed allowed_;
    bool coloured_ = true;  // unknown at first
};

// ---------------------------------------------------------------- libvterm

class Replay {
public:
    Replay(int columns, int rows) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean != 0;
            return 1;
        };
        vterm_screen_set_callbacks(screen_, &callbacks_, &visible_);
        vterm_screen_reset(screen_, 1);
    }
    ~Replay() { vterm_free(vt_); }
    void feed(const std::string& s) { vterm_input_write(vt_, s.data(), s.size()); }
    bool cursorAtHome() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos.row == 0 && pos.col == 0;
    }

    // Where the terminal differs from `target` as the profile shows it, "".
    std::string differenceFrom(const Screen& target, const TerminalOps& ops) const {
        for (int r = 1; r <= screenRows; ++r)
            for (int c = 1; c <= screenColumns; ++c) {
                VTermScreenCell cell;
                vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
                const ScreenCell want = target.at(r, c);
                const std::string where = "cell " + std::to_string(r) + "," + std::to_string(c);
                if (colour(cell.bg, false, ops) != want.attribute.background()) return where + " background";
                if (isBlankGlyph(want.code)) {
                    if (cell.chars[0] != 0 && cell.chars[0] != ' ') return where + " not blank";
                    continue;
                }
                if (cell.chars[0] != cp437ToUnicode(want.code)) return where + " glyph";
                if (colour(cell.fg, true, ops) != shownForeground(ops.profile(), want.attribute.foreground())) return where + " foreground";
                if ((cell.attrs.bold != 0) != ops.shownBold(want.attribute.foreground())) return where + " bold";
                if ((cell.attrs.blink != 0) != (want.attribute.blink() && ops.hasBlink())) return where + " blink";
            }
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        if (!ops.hideCursor().empty() && visible_ != target.cursorVisible) return "cursor visibility";
        if (target.cursorVisible && (pos.row + 1 != target.cursorRow || pos.col + 1 != target.cursorColumn)) return "cursor position";
        return "";
    }

private:
    static int colour(const VTermColor& v, bool foreground, const TerminalOps& ops) {
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&v) : VTERM_COLOR_IS_DEFAULT_BG(&v)) return -1;
        if (VTERM_COLOR_IS_INDEXED(&v)) {
            if (v.indexed.idx >= 16) return -2;
            return pcColour(v.indexed.idx & 7) + (v.indexed.idx >= 8 ? 8 : 0);
        }
        for (int c = 0; c < 16; ++c)
            if (ops.profile().trueColour && vgaColour(c) == Rgb{v.rgb.red, v.rgb.green, v.rgb.blue}) return c;
        return -2;
    }

    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    bool visible_ = true;
};

// ---------------------------------------------------------------- the harness

struct Case {
    const char* term;
    const char* colourTerm;
};

const Case cases[] = {
    {"xterm-256color", ""}, {"xterm-256color", "truecolor"}, {"tmux-256color", ""}, {"screen", ""},
    {"screen-256color", ""}, {"linux", ""},                  {"rxvt-unicode-256color", ""}, {"ansi", ""},
    {unknownTerm, ""},
};

TerminalProfile profileFor(const Case& c) {
    ProfileEnvironment e;
    e.term = c.term, e.colourTerm = c.colourTerm;
    return makeProfile(e);
}

// Renders every screen the program presents (and the hand-over's settle),
// checks the bytes and compares the replayed screen with the model.
class RenderingPlatform : public ScriptedPlatform {
public:
    RenderingPlatform(const Case& c, int columns, int rows)
        : renderer_(profileFor(c)),
          checker_(allowedFor(c.term, *c.colourTerm != 0)),
          replay_(columns, rows),
          multiplexer_(multiplexerTerm(c.term)) {
        renderer_.setTerminalSize(columns, rows);
    }
    void present(const Screen& screen) override {
        ScriptedPlatform::present(screen);
        show(screen);
    }
    int startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) override {
        show(screen);
        std::string out;
        renderer_.settle(screen, attribute, out);
        emit(out);
        return ScriptedPlatform::startProgram(name, screen, attribute);
    }
    void show(const Screen& screen) {
        std::string out;
        renderer_.render(screen, out);
        emit(out);
        ++screens;
        if (difference.empty()) {
            difference = replay_.differenceFrom(screen, renderer_.ops());
            if (!difference.empty()) difference += " on screen " + std::to_string(screens);
        }
    }
    // Fed piece by piece: an erase in display is checked where the cursor
    // stands.
    void emit(const std::string& out) {
        bytes += out.size();
        checker_.check(out);
        for (const support::Token& t : support::tokenize(out)) {
            if (multiplexer_ && isEraseInDisplay(t) && eraseMode(t) == 0 && replay_.cursorAtHome())
                checker_.fault("the display erased from home, which a multiplexer keeps in its history", t.bytes);
            replay_.feed(t.bytes);
        }
    }

    const std::vector<std::string>& faults() const { return checker_.faults; }
    std::string difference;
    int screens = 0;
    std::size_t bytes = 0;

private:
    TerminalRenderer renderer_;
    Checker checker_;
    Replay replay_;
    bool multiplexer_;
};

// Types each key ten seconds after the one before, so none falls into a
// wait that drops keys.
void typeSlowly(RenderingPlatform& p, const std::string& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        p.type(keys.substr(i, 1), p.now() + static_cast<Nanos>(i + 1) * 10 * ScriptedPlatform::second);
}

struct Program {
    const char* name;
    std::string keys;
    std::function<void(Console&)> run;
};

const Program programs[] = {
    {"horoscope", "5\rxm12\rxe", [](Console& c) { horoscope::run(c); }},
    {"tablets", " am wex", [](Console& c) { tablets::run(c); }},
    {"mindcards", "ynynnnrnnnnnyqq", [](Console& c) { mindcards::run(c); }},
};

std::string label(const Case& c) { return std::string(c.term) + (*c.colourTerm ? std::string(" COLORTERM=") + c.colourTerm : ""); }

TEST(TerminalProfiles, ProgramScreensUseOnlyTheProfileAndShowExactly) {
    for (const Case& c : cases)
        for (const Program& program : programs) {
            RenderingPlatform platform(c, 80, 25);
            platform.addProgram("TELVA.EXE");
            Console con(platform);
            typeSlowly(platform, program.keys);
            runScripted([&] { program.run(con); });
            EXPECT_GE(platform.screens, 5) << label(c) << " " << program.name;
            EXPECT_EQ(platform.difference, "") << label(c) << " " << program.name;
            EXPECT_TRUE(platform.faults().empty()) << label(c) << " " << program.name << ": " << platform.faults().front();
        }
}

// Random screens and edits of the kinds the programs make (frames, text,
// bars, scrolls, clears, a cursor shown or hidden), on an 80x25 terminal
// and on a larger one.
TEST(TerminalProfiles, RandomScreensUseOnlyTheProfileAndShowExactly) {
    for (const Case& c : cases)
        for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{100, 30}}) {
            std::mt19937 random(7);
            auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            auto attribute = [&] { return TextAttribute::make(pick(16), pick(8), pick(6) == 0); };
            const std::uint8_t glyphs[] = {'a', 'Z', '5', ' ', '-', '*', 0xCD, 0xBA, 0xC9, 0xFF, 0, 0xB0, 0x81};
            RenderingPlatform platform(c, columns, rows);
            Screen s;
            s.cells.fill(ScreenCell{32, TextAttribute::make(7, pick(8))});
            for (int step = 0; step < 120 && platform.difference.empty(); ++step) {
                switch (pick(6)) {
                    case 0:
                        s.cells.fill(ScreenCell{32, TextAttribute::make(7, pick(8))});
                        break;
                    case 1: {
                        const int k = 1 + pick(3), windowCells = windowRows * screenColumns;
                        for (int i = 0; i < windowCells; ++i)
                            s.cells[i] = i + k * screenColumns < windowCells ? s.cells[i + k * screenColumns] : ScreenCell{32, attribute()};
                        break;
                    }
                    default: {
                        const int row = 1 + pick(25), column = 1 + pick(80), n = 1 + pick(81 - column);
                        const TextAttribute a = attribute();
                        const bool run = pick(2) == 0;
                        const std::uint8_t g = glyphs[pick(sizeof glyphs)];
                        for (int k = 0; k < n; ++k) s.at(row, column + k) = ScreenCell{run ? g : glyphs[pick(sizeof glyphs)], a};
                    }
                }
                s.cursorVisible = pick(2) == 0;
                s.cursorRow = 1 + pick(25), s.cursorColumn = 1 + pick(80);
                platform.show(s);
            }
            EXPECT_EQ(platform.difference, "") << label(c) << " " << columns << "x" << rows;
            EXPECT_TRUE(platform.faults().empty()) << label(c) << " " << columns << "x" << rows << ": " << platform.faults().front();
        }
}

// What the profile makes of each entry, and of the markers the adjustments
// key on.
TEST(TerminalProfiles, EntriesAndAdjustments) {
    struct Expect {
        const char* term;
        bool tmux, sty;
        const char* termProgram;
        const char* colourTerm;
        bool bce, scrollUp, bright, bold, trueColour;
    } expects[] = {
        {"xterm-256color", false, false, "", "", true, true, true, false, false},
        {"xterm-256color", false, false, "", "24bit", true, true, true, false, true},
        {"xterm-256color", false, false, "Apple_Terminal", "truecolor", true, true, true, false, false},
        {"xterm-256color", true, false, "", "", false, true, true, false, false},  // TERM overridden inside tmux
        {"xterm-256color", false, true, "", "", false, true, true, false, false},  // ... inside GNU screen
        {"screen", false, true, "", "", false, true, true, false, false},          // 90-97 though colors#8
        {"linux", false, false, "", "", true, false, true, false, false},          // no SU: line feeds
        {"ansi", false, false, "", "", false, true, false, true, false},           // bright by bold
        {"xterm", false, false, "", "", true, true, false, true, false},
        {unknownTerm, false, false, "", "", false, false, false, false, false},
    };
    for (const Expect& e : expects) {
        ProfileEnvironment env;
        env.term = e.term, env.tmux = e.tmux, env.sty = e.sty, env.termProgram = e.termProgram, env.colourTerm = e.colourTerm;
        const TerminalProfile p = makeProfile(env);
        const TerminalOps ops(p);
        const std::string what = std::string(e.term) + (e.tmux ? " TMUX" : "") + (e.sty ? " STY" : "") + " " + e.termProgram;
        EXPECT_TRUE(p.cursorAddressing) << what;
        EXPECT_EQ(p.fromTerminfo, e.term != std::string(unknownTerm)) << what;
        EXPECT_EQ(ops.hasEraseChars() || ops.hasEraseLine(), e.bce) << what;
        EXPECT_EQ(ops.hasScrollUp(), e.scrollUp) << what;
        EXPECT_EQ(shownForeground(p, 14) == 14, e.bright || e.trueColour) << what;
        EXPECT_EQ(ops.shownBold(14), e.bold) << what;
        EXPECT_EQ(p.trueColour, e.trueColour) << what;
        // The window-size request: where the entry marks xterm's extensions,
        // and never inside a multiplexer.
        if (e.term == std::string("xterm-256color")) {
            EXPECT_EQ(ops.resizeWindow(25, 80).empty(), e.tmux || e.sty) << what;
        }
    }
    for (const char* none : {"dumb", ""}) {
        ProfileEnvironment env;
        env.term = none;
        EXPECT_FALSE(makeProfile(env).cursorAddressing) << none;
    }
    EXPECT_FALSE(makeProfile(ProfileEnvironment{}).cursorAddressing);
}

// The window title, chosen from what the entry carries, never from TERM's
// name: the status line (the multiplexers' entries, rxvt's, the tests' own
// with a 12-column line entered at a column), else xterm's OSC 2 where the
// entry marks xterm's extensions, saved and restored by the title stack
// where the entry shows one; nothing anywhere else. Only printable ASCII of
// the name is shown.
TEST(TerminalProfiles, WindowTitleByEntry) {
    support::useTestTerminfo();
    const struct {
        const char* term;
        bool tmux;
        const char* name;
        std::string set, restore;
    } cases[] = {
        {"xterm-256color", false, "horoscope", "\x1b[22;0;0t\x1b]2;horoscope\x07", "\x1b[23;0;0t"},
        {"xterm", false, "fortune-suite", "\x1b[22;0;0t\x1b]2;fortune-suite\x07", "\x1b[23;0;0t"},
        {"xterm-256color", true, "tablets", "\x1b[22;0;0t\x1b]2;tablets\x07", "\x1b[23;0;0t"},  // tmux takes it too
        {support::syncTerm, false, "mindcards", "\x1b[22;0;0t\x1b]2;mindcards\x07", "\x1b[23;0;0t"},
        {"tmux-256color", true, "horoscope", "\x1b]0;horoscope\x07", "\x1b]0;\x07"},
        {"tmux", true, "tablets", "\x1b]0;tablets\x07", "\x1b]0;\x07"},
        {"rxvt-unicode-256color", false, "mindcards", "\x1b]2;mindcards\x07", "\x1b]2;\x07"},
        {support::statusLineTerm, false, "fortune-suite", "\x1b" "7\x1b[26;1Hfortune-suit\x1b" "8", "\x1b" "7\x1b[26;1H\x1b" "8"},
        {"xterm-256color", false, "horo\x1b]0;x\x07scope\n", "\x1b[22;0;0t\x1b]2;horo]0;xscope\x07", "\x1b[23;0;0t"},
        {"xterm-256color", false, "", "", ""},
        {"screen", false, "horoscope", "", ""},
        {"screen-256color", false, "horoscope", "", ""},
        {"linux", false, "horoscope", "", ""},
        {"ansi", false, "horoscope", "", ""},
        {"vt100", false, "horoscope", "", ""},
        {"dumb", false, "horoscope", "", ""},
        {unknownTerm, false, "horoscope", "", ""},
    };
    for (const auto& c : cases) {
        ProfileEnvironment env = ProfileEnvironment::fromProcess();
        env.term = c.term, env.tmux = c.tmux, env.sty = false;
        const TitleSequences title = TerminalOps(makeProfile(env)).title(c.name);
        const std::string what = std::string(c.term) + (c.tmux ? " TMUX " : " ") + c.name;
        EXPECT_EQ(title.set, c.set) << what;
        EXPECT_EQ(title.restore, c.restore) << what;
    }
}

// The clear: from home by ED 0; in tmux and GNU screen, which keep even
// that in their history, below the top row first and then the top row;
// never the whole-display erase of xterm's `clear`.
TEST(TerminalProfiles, ClearsWithoutFillingTheScrollback) {
    const std::string fromHome = "\x1b[H\x1b[J", topRowLast = "\x1b[2;1H\x1b[J\x1b[H\x1b[K";
    struct Expect {
        const char* term;
        bool tmux, sty;
        std::string clear;
    } expects[] = {
        {"xterm-256color", false, false, fromHome}, {"rxvt-unicode-256color", false, false, fromHome},
        {"linux", false, false, fromHome},          {unknownTerm, false, false, fromHome},
        {"tmux-256color", false, false, topRowLast}, {"screen-256color", false, false, topRowLast},
        {"xterm-256color", true, false, topRowLast}, {"xterm-256color", false, true, topRowLast},
    };
    for (const Expect& e : expects) {
        ProfileEnvironment env;
        env.term = e.term, env.tmux = e.tmux, env.sty = e.sty;
        EXPECT_EQ(TerminalOps(makeProfile(env)).clearScreen(), e.clear) << e.term << (e.tmux ? " TMUX" : "") << (e.sty ? " STY" : "");
    }
}

// Konsole gives its terminal the rows asked for while its window shows
// fewer: it is never sent the window-size request.
TEST(TerminalProfiles, KonsoleIsNotAskedToResize) {
    for (const bool konsole : {false, true}) {
        ProfileEnvironment env;
        env.term = "xterm-256color", env.konsole = konsole;
        EXPECT_EQ(TerminalOps(makeProfile(env)).resizeWindow(25, 80).empty(), konsole) << konsole;
    }
}

// An entry that declares synchronized output: over a whole session (screens,
// a reading page, the end by the break key or by a signal) every end follows
// its begin, and nothing at the exit ends what was not begun.
void expectBalancedSynchronizedOutput(const std::string& term) {
    const std::string begin = "\x1bP=1s\x1b\\", end = "\x1bP=2s\x1b\\";
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(term + (bySignal ? ", ended by SIGTERM" : ", ended by the break key"));
        e2e::TempDirectory dir;
        e2e::TerminalSession session(HOROSCOPE_PATH, dir.path(), {}, 80, 25,
                                     {"TERM=" + term, "TMUX=", "STY=", support::testTerminfoEnvironment()});
        ASSERT_TRUE(session.waitForText(14, "ENTER CHOICE ==>"));
        session.send("5\r");
        ASSERT_TRUE(session.waitForText(1, "T A U R U S"));
        session.send("x");
        ASSERT_TRUE(session.waitForText(2, "LOVE MATTERS:-"));
        session.settle(std::chrono::milliseconds(50));
        if (bySignal) {
            session.signal(SIGTERM);
        } else {
            session.signal(SIGQUIT);
            session.send("m");
        }
        ASSERT_GE(session.waitExit(), 0);
        const std::string& out = session.output();
        int depth = 0, begun = 0;
        for (std::size_t at = 0; at < out.size(); ++at) {
            if (out.compare(at, begin.size(), begin) == 0) ++depth, ++begun;
            if (out.compare(at, end.size(), end) == 0) {
                --depth;
                ASSERT_GE(depth, 0) << "an end without its begin at byte " << at;
            }
        }
        EXPECT_GT(begun, 0);  // the entry's sequences are used
        EXPECT_EQ(depth, 0);
    }
}

TEST(TerminalProfiles, SynchronizedOutputIsBalanced) { expectBalancedSynchronizedOutput(support::syncTerm); }

// The same with kitty's own entry, where the machine has it.
TEST(TerminalProfiles, KittySynchronizedOutputIsBalanced) {
    if (!support::terminfoHas("xterm-kitty"))
        GTEST_SKIP() << "no xterm-kitty terminfo entry here (package kitty-terminfo); "
                        "SynchronizedOutputIsBalanced covers the same with the tests' own entry";
    expectBalancedSynchronizedOutput("xterm-kitty");
}

// A terminal that cannot place the cursor: one line on standard error and
// status 1, before anything is written to the terminal.
TEST(TerminalProfiles, NoCursorAddressingEndsWithStatusOne) {
    for (const char* term : {"TERM=dumb", "TERM="}) {
        e2e::TempDirectory dir;
        e2e::TerminalSession session(HOROSCOPE_PATH, dir.path(), {}, 80, 25, {term});
        EXPECT_EQ(session.waitExit(), 1) << term;
        EXPECT_NE(session.output().find("cursor"), std::string::npos) << term;
        EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << term;
    }
}

// An entry file that is not a regular file is never opened (libtinfo would
// wait for ever on a FIFO nobody writes to, or read the terminal itself):
// where the first file of the search is one, one line naming it and status
// 1, before anything is drawn. A regular entry found first is used.
TEST(TerminalProfiles, EntryThatIsNotARegularFileEndsWithStatusOne) {
    std::string xterm;  // a compiled entry to copy
    for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
        if (access((std::string(folder) + "/x/xterm-256color").c_str(), R_OK) == 0 && xterm.empty())
            xterm = std::string(folder) + "/x/xterm-256color";
    ASSERT_FALSE(xterm.empty()) << "no xterm-256color entry (package ncurses-base)";
    struct Case {
        const char* setup;   // shell command run in the folder first
        std::vector<std::string> environment;  // $D: the folder
        const char* found;   // the file named, under the folder; nullptr: the program runs
    } cases[] = {
        {"mkdir -p db/s && mkfifo db/s/suite-entry", {"TERMINFO=$D/db"}, "/db/s/suite-entry"},
        {"mkdir -p db/73 && mkfifo db/73/suite-entry", {"TERMINFO=$D/db"}, "/db/73/suite-entry"},
        {"mkdir -p .terminfo/s && mkfifo .terminfo/s/suite-entry", {"HOME=$D"}, "/.terminfo/s/suite-entry"},
        {"mkdir -p db/s && mkfifo db/s/suite-entry", {"TERMINFO_DIRS=/nonexistent::$D/db"}, "/db/s/suite-entry"},
        {"mkdir -p db/s && ln -s /dev/tty db/s/suite-entry", {"TERMINFO=$D/db"}, "/db/s/suite-entry"},
        {"mkdir -p db/s/suite-entry", {"TERMINFO=$D/db"}, "/db/s/suite-entry"},
        {"mkdir -p first/s db/s && cp XTERM first/s/suite-entry && mkfifo db/s/suite-entry",
         {"TERMINFO=$D/first", "TERMINFO_DIRS=$D/db"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        e2e::TempDirectory dir;
        std::string setup = c.setup;
        if (const auto at = setup.find("XTERM"); at != std::string::npos) setup.replace(at, 5, xterm);
        ASSERT_EQ(std::system(("cd " + dir.path() + " && " + setup).c_str()), 0);
        std::vector<std::string> environment{"TERM=suite-entry", "HOME=" + dir.path() + "/home"};
        for (std::string entry : c.environment) {
            if (const auto at = entry.find("$D"); at != std::string::npos) entry.replace(at, 2, dir.path());
            environment.push_back(entry);
        }
        e2e::TerminalSession session(HOROSCOPE_PATH, dir.path(), {}, 80, 25, environment);
        if (!c.found) {
            EXPECT_TRUE(session.waitForText(14, "ENTER CHOICE ==>"));
            continue;
        }
        EXPECT_EQ(session.waitExit(std::chrono::seconds(2)), 1);
        EXPECT_EQ(session.output(), "This program cannot use the terminfo entry of TERM=suite-entry: " + dir.path() +
                                        c.found + " is not a regular file.\r\n");
    }
}

}  // namespace
}  // namespace console
