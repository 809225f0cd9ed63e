// What the terminal can do: one plain-data profile, read at start-up from
// the terminfo entry that $TERM names (ncurses' libtinfo), with a few
// documented adjustments where an entry is known to understate or overstate
// what the terminal behind it does. The renderer and the terminal operations
// obey it: nothing the profile lacks is ever sent.
//
// Decisions:
// - Capabilities are kept as terminfo writes them (parametrised ones in its
//   %p1 language); the terminal operations (terminal_ops.h) fill in the
//   parameters with tiparm. Padding ($<n>) is removed: the suite writes to
//   emulators, which never need delays.
// - REP (`rep`) is never used, whatever the entry says: several terminals
//   that announce it ignore or mishandle it, and it saves under 2 % of the
//   bytes.
// - Erasing (ech, el, ed) and scrolled-in rows are used only where the entry
//   has background-colour erase (bce); elsewhere an erase would show the
//   terminal's own background, never a colour of the PC's, so coloured blanks
//   are written as spaces.
// - Scrolling is up only, inside a scroll region (csr), by indn where the
//   entry has it, else by line feeds (ind) at the region's bottom; by
//   deleting rows (dl) at its top in the multiplexers (above).
// - Colours: setaf/setab for the 8 colours; bright foregrounds by setaf 8..15
//   where the entry has 16 colours or more, by SGR 90-97 where an adjustment
//   below says the terminal takes them, else by bold where the entry has it
//   (ECMA-48's "bold or increased intensity"), else as the normal colour.
//   COLORTERM=truecolor or 24bit gives the exact VGA colours (38;2 / 48;2).
// - Synchronized output only where the entry declares it (the `Sync`
//   extended capability): a terminal that has not said so is sent nothing of
//   it.
// - The screen is cleared from home by `ed` (ED 0), never by the entry's
//   `clear` where it erases the whole display (ED 2, as xterm's does): VTE
//   terminals and alacritty push a whole-display erase into their
//   scrollback, so every screen would pile up there. The multiplexers keep
//   even a clear from home in their history (an adjustment): there the rows
//   below the top one are cleared first, from row 2, then the top row by
//   `el`, and the window is scrolled by deleting its top rows (dl), which
//   tmux does not keep; GNU screen keeps even those, and there the window
//   is redrawn instead. The entry's `clear` only where it lacks `ed`.
// - An unknown TERM (no entry) gets a conservative ECMA-48 profile: cursor
//   addressing (CUP, home), erase line (EL), erase display (ED) for the
//   first clear, the 8 colours, carriage return; coloured blanks as spaces,
//   no blink, no cursor hiding.
// - Automatic margins: where a write into the last column may move the
//   cursor to the next row at once (am without xenl, and any terminal without
//   an entry), the cursor counts as unknown after it, and the bottom-right
//   cell is written at column 79 and pushed into place by inserting a blank
//   (ich), so the screen never scrolls.
// - Adjustments, each keyed on a reliable marker and kept with its reason in
//   terminal_profile.cpp's table: SGR 90-97 for
//   `screen` and `linux`, whose entries say 8 colours; DECTCEM alone on
//   `linux`; no bce inside GNU screen (STY) or tmux (TMUX) under a TERM
//   naming another terminal; no window-size request inside either, nor in
//   Konsole (KONSOLE_VERSION), which mishandles it; the clear that starts
//   below the top row and the scroll by deleting rows in tmux and GNU
//   screen (TERM, TMUX, STY); no
//   24-bit colour in macOS Terminal
//   (TERM_PROGRAM=Apple_Terminal).
// - The window title: the entry's status line where it has one (hs, with
//   tsl and fsl; dsl clears it), which is how the multiplexers' entries and
//   rxvt's describe their title; else xterm's title (OSC 2) where the entry
//   marks xterm's extensions (XT), the mark tmux reads for the same thing;
//   else none. Whether the terminal keeps a stack of titles is read from the
//   entry too: xterm's entries save and restore the title around the
//   alternate screen (CSI 22 ; ... t in smcup, CSI 23 ; ... t in rmcup), and
//   where they do, those two sequences save and restore it around the
//   program. The name in TERM decides none of it (terminal_ops.h,
//   titleSequences).
// - A TERM without cursor addressing (dumb, a hard-copy entry, or TERM unset
//   or empty) cannot show the screen: `cursorAddressing` is false and the
//   back end refuses to start.
// - An entry file that is not a regular file (a FIFO, a device, a directory)
//   is never opened: libtinfo opens and reads the file it finds with no
//   timeout, so a FIFO nobody writes to, or a terminal device, would hold the
//   start for ever before anything is said. The entry is looked for first,
//   where libtinfo looks for it (terminfoEntryPaths), and where the first
//   file found is not a regular one the profile names it (`notRegularEntry`)
//   and has no cursor addressing: the back end refuses to start with a line
//   saying which file it is, since a fallback profile would hide a
//   database that is broken or has been tampered with. A file swapped for a
//   FIFO between the look and libtinfo's read is not caught.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace console {

// The parts of the environment the profile depends on.
struct ProfileEnvironment {
    std::optional<std::string> term;  // TERM; nullopt when unset
    std::string colourTerm;            // COLORTERM
    std::string termProgram;          // TERM_PROGRAM
    bool tmux = false;                // TMUX is set (not empty): inside a tmux pane
    bool sty = false;                 // STY is set (not empty): inside a GNU screen window
    bool konsole = false;             // KONSOLE_VERSION is set (not empty): in a Konsole window
    // Where libtinfo looks for the entry: TERMINFO, $HOME/.terminfo and
    // TERMINFO_DIRS, which it takes only where the process runs with its
    // own user and group (`terminfoVariables`), then the system's folders.
    std::optional<std::string> terminfo;       // TERMINFO
    std::optional<std::string> terminfoDirs;   // TERMINFO_DIRS
    std::optional<std::string> home;           // HOME
    bool terminfoVariables = true;

    static ProfileEnvironment fromProcess();
};

struct TerminalProfile {
    std::string term;             // the TERM it describes
    bool fromTerminfo = false;    // false: the conservative ECMA-48 profile
    bool cursorAddressing = false;

    // Capabilities as terminfo strings, "" where absent.
    std::string cup, hpa, vpa;        // absolute moves
    std::string cuf, cub, cuu, cud;   // moves by n
    std::string cuf1, cub1, cuu1, cud1, cr, home;
    std::string ech, el, ed, clear;   // erases
    std::string csr, ind, indn;       // scroll region, scrolling up within it
    std::string dl;                   // delete rows, those below moving up
    std::string sgr0, civis, cnorm;
    std::string sync;                 // synchronized output: 1 begins, 2 ends
    std::string ich, ich1;            // insert blanks: n, one
    bool am = false, xenl = false;    // wraps after the last column; late
    bool bce = false;                 // erases take the current background
    // The terminal keeps in its history what leaves the screen at its top:
    // a display erased from home (ED 0 as well as ED 2), and the rows a
    // scroll region from row 1 scrolls off. The screen is then cleared from
    // row 2 first, then row 1, and the window scrolled by deleting rows.
    bool keepsWhatLeavesTheTop = false;
    bool xtermWindowOps = false;      // xterm's extensions (XT): the window-size request
    // The window title (above): the status line (hs; its width wsl, 0 for
    // any), xterm's OSC 2 (XT, kept inside the multiplexers too: they take
    // it as the pane's title), and the title stack's save and restore.
    bool statusLine = false;
    int statusLineWidth = 0;
    std::string tsl, fsl, dsl;
    bool xtermTitle = false;
    std::string titlePush, titlePop;

    // Colours: setaf/setab (ANSI numbers), used for 0..7, and for 8..15
    // where brightBySetaf; brightFg instead where set (a terminal taking SGR
    // 90-97 whose entry says 8 colours). Empty setaf: no colours at all.
    int colours = 0;
    std::string setaf, setab, brightFg;
    bool brightBySetaf = false;
    bool brightByBold = false;        // bright foregrounds shown by `bold`
    std::string bold, blink;
    bool trueColour = false;          // exact VGA colours by 38;2 / 48;2
    std::string notRegularEntry;      // the entry file found, where it is not a regular file
};

// The files libtinfo tries for `term`'s entry, in its order: in each folder
// of TERMINFO, $HOME/.terminfo, TERMINFO_DIRS (an empty element is the
// system's /usr/share/terminfo) and the system's folders (/etc/terminfo,
// /lib/terminfo, /usr/share/terminfo), the entry under its first letter
// (x/xterm) and under that letter's hexadecimal code (78/xterm, the form of
// systems whose file names ignore case). None for a name libtinfo does not
// look up (empty, ".", "..", or with a '/' or ':' in it).
std::vector<std::string> terminfoEntryPaths(const ProfileEnvironment& environment, const std::string& term);

// The profile for `environment`, from the terminfo database.
TerminalProfile makeProfile(const ProfileEnvironment& environment);

}  // namespace console
