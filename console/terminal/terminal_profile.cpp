#include "console/terminal/terminal_profile.h"

#include <sys/stat.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// <term.h> defines every capability's name as a macro.
#undef lines
#undef columns

namespace console {

namespace {

std::string withoutPadding(std::string s) {
    for (std::size_t at = s.find("$<"); at != std::string::npos; at = s.find("$<", at)) {
        const std::size_t end = s.find('>', at);
        if (end == std::string::npos) break;
        s.erase(at, end - at + 1);
    }
    return s;
}

std::string stringCap(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
    return withoutPadding(s);
}

bool flagCap(const char* name) { return tigetflag(name) > 0; }

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool inScreenFamily(std::string_view term) { return term == "screen" || startsWith(term, "screen.") || startsWith(term, "screen-"); }
bool inTmuxFamily(std::string_view term) { return term == "tmux" || startsWith(term, "tmux-") || startsWith(term, "tmux."); }

// The CSI sequence with parameters starting `first` and final byte 't' in
// `cap` (xterm's title stack: "\x1b[22;0;0t" in smcup), "" where there is
// none.
std::string windowOp(const std::string& cap, std::string_view first) {
    const std::size_t at = cap.find(first);
    if (at == std::string::npos) return "";
    std::size_t end = at + first.size();
    while (end < cap.size() && (std::isdigit(static_cast<unsigned char>(cap[end])) || cap[end] == ';')) ++end;
    if (end >= cap.size() || cap[end] != 't') return "";
    return cap.substr(at, end + 1 - at);
}

// Reads the entry that setupterm has made current.
TerminalProfile fromCurrentEntry(const std::string& term) {
    TerminalProfile p;
    p.term = term;
    p.fromTerminfo = true;
    p.cup = stringCap("cup");
    p.cursorAddressing = !p.cup.empty() && !flagCap("hc");
    p.hpa = stringCap("hpa"), p.vpa = stringCap("vpa");
    p.cuf = stringCap("cuf"), p.cub = stringCap("cub"), p.cuu = stringCap("cuu"), p.cud = stringCap("cud");
    p.cuf1 = stringCap("cuf1"), p.cub1 = stringCap("cub1"), p.cuu1 = stringCap("cuu1"), p.cud1 = stringCap("cud1");
    p.cr = stringCap("cr"), p.home = stringCap("home");
    p.ech = stringCap("ech"), p.el = stringCap("el"), p.ed = stringCap("ed"), p.clear = stringCap("clear");
    p.csr = stringCap("csr"), p.ind = stringCap("ind"), p.indn = stringCap("indn"), p.dl = stringCap("dl");
    p.sgr0 = stringCap("sgr0");
    p.civis = stringCap("civis"), p.cnorm = stringCap("cnorm");
    if (p.civis.empty() || p.cnorm.empty()) p.civis.clear(), p.cnorm.clear();  // both or neither
    p.sync = stringCap("Sync");
    p.bce = flagCap("bce");
    p.am = flagCap("am"), p.xenl = flagCap("xenl");
    p.ich = stringCap("ich"), p.ich1 = stringCap("ich1");
    p.xtermWindowOps = flagCap("XT");
    p.xtermTitle = p.xtermWindowOps;
    p.tsl = stringCap("tsl"), p.fsl = stringCap("fsl"), p.dsl = stringCap("dsl");
    p.statusLine = flagCap("hs") && !p.tsl.empty() && !p.fsl.empty();
    p.statusLineWidth = std::max(0, tigetnum("wsl"));
    p.titlePush = windowOp(stringCap("smcup"), "\x1b[22;");
    p.titlePop = windowOp(stringCap("rmcup"), "\x1b[23;");
    if (p.titlePush.empty() || p.titlePop.empty()) p.titlePush.clear(), p.titlePop.clear();  // both or neither
    p.colours = tigetnum("colors");
    p.setaf = stringCap("setaf"), p.setab = stringCap("setab");
    if (p.colours < 8 || p.setaf.empty() || p.setab.empty()) p.colours = 0, p.setaf.clear(), p.setab.clear();
    p.brightBySetaf = p.colours >= 16;
    p.bold = stringCap("bold");
    p.blink = stringCap("blink");
    return p;
}

// The conservative profile of a terminal without an entry: ECMA-48's cursor
// position (home its default), erase in line and display, insert character
// (for the bottom-right cell), and SGR's 8 colours.
TerminalProfile ecma48Profile(const std::string& term) {
    TerminalProfile p;
    p.term = term;
    p.cursorAddressing = true;
    p.cup = "\x1b[%i%p1%d;%p2%dH";
    p.home = "\x1b[H";
    p.cr = "\r";
    p.el = "\x1b[K";
    p.ed = "\x1b[J";
    p.ich = "\x1b[%p1%d@";
    p.sgr0 = "\x1b[0m";
    p.colours = 8;
    p.setaf = "\x1b[3%p1%dm";
    p.setab = "\x1b[4%p1%dm";
    return p;
}

// Where terminfo is known to be wrong for the terminal in front of us,
// recognised by a reliable marker. The table is the record of every
// adjustment and its reason; the profile is built from it.
struct Adjustment {
    bool (*applies)(const ProfileEnvironment&, const TerminalProfile&);
    void (*apply)(TerminalProfile&);
    const char* reason;  // what, and why
};

const Adjustment adjustments[] = {
    {[](const ProfileEnvironment&, const TerminalProfile& p) { return inScreenFamily(p.term) && p.colours == 8; },
     [](TerminalProfile& p) { p.brightFg = "\x1b[9%p1%dm"; },
     "TERM screen: bright foregrounds by SGR 90-97; GNU screen takes them as its bright colours and passes them on "
     "(so does tmux, which also answers to this TERM), though the entry says colors#8"},
    {[](const ProfileEnvironment&, const TerminalProfile& p) { return p.term == "linux" && p.colours == 8; },
     [](TerminalProfile& p) { p.brightFg = "\x1b[9%p1%dm"; },
     "TERM linux: bright foregrounds by SGR 90-97, which console_codes(4) documents as \"bright versions of 30..37\", "
     "though the entry says colors#8 (the PC's backgrounds are its 8 normal ones, 40-47)"},
    {[](const ProfileEnvironment&, const TerminalProfile& p) {
         return p.term == "linux" && p.civis.find("\x1b[?25l") != std::string::npos &&
                p.cnorm.find("\x1b[?25h") != std::string::npos;
     },
     [](TerminalProfile& p) { p.civis = "\x1b[?25l", p.cnorm = "\x1b[?25h"; },
     "TERM linux: the cursor hidden and shown by DECTCEM (CSI ? 25 l/h) alone, as console_codes(4) lists it; the "
     "entry's cursor-size sequences (CSI ? 1 c, CSI ? 0 c) belong to the VGA soft cursor and are left out"},
    {[](const ProfileEnvironment& e, const TerminalProfile& p) { return e.sty && !inScreenFamily(p.term) && p.bce; },
     [](TerminalProfile& p) { p.bce = false; },
     "STY set: inside GNU screen, whose default is no background-colour erase (defbce off), whatever TERM a "
     "configuration gave: no bce"},
    {[](const ProfileEnvironment& e, const TerminalProfile& p) {
         return e.tmux && !inScreenFamily(p.term) && !inTmuxFamily(p.term) && p.bce;
     },
     [](TerminalProfile& p) { p.bce = false; },
     "TMUX set: inside a tmux pane, whose own entries (tmux, tmux-256color) do not claim background-colour erase; "
     "a TERM naming another terminal there describes the outer one: no bce"},
    {[](const ProfileEnvironment& e, const TerminalProfile& p) {
         return e.tmux || e.sty || inScreenFamily(p.term) || inTmuxFamily(p.term);
     },
     [](TerminalProfile& p) { p.keepsWhatLeavesTheTop = true; },
     "TERM screen or tmux, or TMUX or STY set: tmux (3.3a, its scroll-on-clear option on by default) and GNU screen "
     "(4.9) move the whole screen into their history on any erase of the display that starts at home, ED 0 as well "
     "as ED 2, and tmux keeps there the rows a scroll region from row 1 scrolls off, so the suite's screens would "
     "pile up there: the rows below the top one are cleared first, from row 2, then the top row, and the window is "
     "scrolled by deleting its top rows"},
    {[](const ProfileEnvironment& e, const TerminalProfile& p) {
         return !p.dl.empty() && (e.sty || (inScreenFamily(p.term) && !e.tmux));
     },
     [](TerminalProfile& p) { p.dl.clear(); },
     "STY set, or TERM screen outside tmux: GNU screen (4.9) keeps in its history even the rows a delete-line "
     "removes, anywhere on the screen, so no way of scrolling leaves its history alone: the window is redrawn "
     "instead of scrolled (tmux, which also answers to TERM screen, sets TMUX)"},
    {[](const ProfileEnvironment& e, const TerminalProfile& p) { return (e.tmux || e.sty) && p.xtermWindowOps; },
     [](TerminalProfile& p) { p.xtermWindowOps = false; },
     "TMUX or STY set: the window belongs to the multiplexer, which sizes its panes itself: no window-size request, "
     "whatever the entry of the terminal named says"},
    {[](const ProfileEnvironment& e, const TerminalProfile& p) { return e.konsole && p.xtermWindowOps; },
     [](TerminalProfile& p) { p.xtermWindowOps = false; },
     "KONSOLE_VERSION set: Konsole (22.12 tried) answers the window-size request by giving its terminal the rows "
     "asked for while its window keeps showing fewer, so the top row is hidden, the cursor is drawn a row low and "
     "the shell keeps the wrong size afterwards: no window-size request"},
    {[](const ProfileEnvironment& e, const TerminalProfile& p) { return e.termProgram == "Apple_Terminal" && p.trueColour; },
     [](TerminalProfile& p) { p.trueColour = false; },
     "TERM_PROGRAM=Apple_Terminal: macOS Terminal (before macOS 26) maps 24-bit colours onto its 256-colour "
     "palette instead of showing them, and sets no COLORTERM itself, so one it passes on came from elsewhere (a "
     "shell profile, a remote session): its 16 colours are used"},
};

}  // namespace

ProfileEnvironment ProfileEnvironment::fromProcess() {
    ProfileEnvironment e;
    if (const char* t = std::getenv("TERM")) e.term = t;
    if (const char* c = std::getenv("COLORTERM")) e.colourTerm = c;
    if (const char* p = std::getenv("TERM_PROGRAM")) e.termProgram = p;
    // A marker counts where it is set to something: an empty TMUX or STY is
    // one cleared on the way (a test, a program run from outside the pane).
    const auto marked = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    e.tmux = marked("TMUX");
    e.sty = marked("STY");
    e.konsole = marked("KONSOLE_VERSION");
    if (const char* t = std::getenv("TERMINFO")) e.terminfo = t;
    if (const char* d = std::getenv("TERMINFO_DIRS")) e.terminfoDirs = d;
    if (const char* h = std::getenv("HOME")) e.home = h;
    e.terminfoVariables = getuid() == geteuid() && getgid() == getegid();
    return e;
}

std::vector<std::string> terminfoEntryPaths(const ProfileEnvironment& environment, const std::string& term) {
    std::vector<std::string> paths;
    if (term.empty() || term == "." || term == ".." || term.find_first_of("/:") != std::string::npos) return paths;
    constexpr const char* systemDefault = "/usr/share/terminfo";
    const auto add = [&](const std::string& folder) {
        if (folder.empty()) return;
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
        paths.push_back(folder + "/" + term[0] + "/" + term);
        paths.push_back(folder + "/" + hex + "/" + term);
    };
    if (environment.terminfoVariables) {
        if (environment.terminfo) add(*environment.terminfo);
        if (environment.home && !environment.home->empty()) add(*environment.home + "/.terminfo");
        if (environment.terminfoDirs) {
            std::string_view rest = *environment.terminfoDirs;
            for (;;) {
                const std::size_t colon = rest.find(':');
                const std::string folder(rest.substr(0, colon));
                add(folder.empty() ? systemDefault : folder);
                if (colon == std::string_view::npos) break;
                rest.remove_prefix(colon + 1);
            }
        }
    }
    for (const char* folder : {"/etc/terminfo", "/lib/terminfo", systemDefault}) add(folder);
    return paths;
}

TerminalProfile makeProfile(const ProfileEnvironment& environment) {
    if (!environment.term || environment.term->empty()) {
        TerminalProfile none;
        return none;  // no cursor addressing
    }
    const std::string& term = *environment.term;
    TerminalProfile p;
    // The first file libtinfo would read (one it can read): never opened
    // unless it is a regular file.
    for (const std::string& path : terminfoEntryPaths(environment, term)) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || access(path.c_str(), R_OK) != 0) continue;
        if (!S_ISREG(st.st_mode)) {
            p.term = term;
            p.notRegularEntry = path;
            return p;  // no cursor addressing
        }
        break;
    }
    int error = 0;
    TERMINAL* saved = cur_term;
    if (setupterm(term.c_str(), -1, &error) == 0) {
        p = fromCurrentEntry(term);
        TERMINAL* read = set_curterm(saved);
        del_curterm(read);
    } else {
        set_curterm(saved);
        p = ecma48Profile(term);
    }
    p.trueColour = p.colours >= 8 && (environment.colourTerm == "truecolor" || environment.colourTerm == "24bit");
    if (p.cursorAddressing)
        for (const Adjustment& a : adjustments)
            if (a.applies(environment, p)) a.apply(p);
    p.brightByBold = !p.brightBySetaf && p.brightFg.empty() && !p.bold.empty() && p.colours >= 8;
    return p;
}

}  // namespace console
