// Named terminal operations: the one place that knows each sequence sent to
// a terminal. Each operation is formed from the profile's capability (tiparm
// fills in the parameters), or is "" where the profile lacks it; callers ask
// `has...` first or plan with the sizes. Parametrised sequences are formed
// once and kept, so sizes cost nothing in the renderer's cost model.
//
// Colours: each colour, blink and bold is an SGR part. Where every part and
// the reset are ECMA-48 SGR sequences (CSI parameters m), several parts go
// into one sequence, their parameters joined by ';', with parameter 0 for
// the reset; elsewhere the parts are sent one after another. Blink and bold
// are turned off only by the reset (terminfo names no other way).
//
// Not thread-safe (the kept sequences are filled on first use). What is kept
// costs memory in proportion to what is used: each table holds a two-byte
// slot per index, made at its first use, and the sequences formed sit in one
// store whose elements never move (a deque), so the references handed out
// stay valid; every session of a server pays for it, so no table is made
// whole in advance.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/screen.h"
#include "console/terminal/terminal_profile.h"

namespace console {

// The window title while a program runs (terminal_profile.h has where it is
// read from): `set` shows the name, after saving the terminal's own title
// where it keeps a stack of them; `restore` gives the saved title back, or
// clears the title where the terminal keeps none. Both "" where the
// terminal has no title (or the name has nothing to show); set and restore
// always go in pairs, one restore for each set.
struct TitleSequences {
    std::string set, restore;
};
// The title's sequences for `name`: the one place that chooses them, for
// every back end writing to a terminal. Only printable ASCII of the name is
// shown, at most 64 characters, and no more than a status line's width.
TitleSequences titleSequences(const TerminalProfile& profile, std::string_view name);

class TerminalOps {
public:
    explicit TerminalOps(TerminalProfile profile);

    const TerminalProfile& profile() const { return profile_; }

    // ---- Cursor. Rows 1..screenRows + 1, columns 1..screenColumns, counts
    // 1..screenColumns.
    const std::string& moveTo(int row, int column) const;
    const std::string& toColumn(int column) const;  // hpa
    const std::string& toRow(int row) const;        // vpa
    const std::string& right(int n) const;          // cuf
    const std::string& left(int n) const;           // cub
    const std::string& up(int n) const;             // cuu
    const std::string& down(int n) const;           // cud
    const std::string& right1() const { return profile_.cuf1; }
    const std::string& left1() const { return profile_.cub1; }
    const std::string& up1() const { return profile_.cuu1; }
    const std::string& down1() const { return profile_.cud1; }
    const std::string& carriageReturn() const { return profile_.cr; }
    const std::string& home() const { return home_; }
    // Whether a write into the last column may move the cursor to the next
    // row at once (and scroll at the bottom).
    bool lastColumnMayWrap() const { return !profile_.fromTerminfo || (profile_.am && !profile_.xenl); }
    // Inserts one blank at the cursor, the rest of the row moving right; ""
    // where the profile has no way.
    const std::string& insertBlank() const { return insertBlank_; }
    const std::string& hideCursor() const { return profile_.civis; }
    const std::string& showCursor() const { return profile_.cnorm; }

    // ---- Erases. Only where they take the current background (bce), which
    // is what the renderer needs; clearScreen erases in the terminal's own
    // colours after resetColours, and homes the cursor. clearScreen never
    // leaves the screen in the terminal's scrollback: from home by ed, or,
    // where the terminal keeps even that (keepsWhatLeavesTheTop), from row 2
    // by ed and then row 1 by el; the entry's clear only where ed is
    // missing.
    bool hasEraseChars() const { return profile_.bce && !profile_.ech.empty(); }
    bool hasEraseLine() const { return profile_.bce && !profile_.el.empty(); }
    bool hasEraseBelow() const { return profile_.bce && !profile_.ed.empty(); }
    const std::string& eraseChars(int n) const;  // ech
    const std::string& eraseLine() const { return profile_.el; }
    const std::string& eraseBelow() const { return profile_.ed; }
    const std::string& clearScreen() const { return clear_; }
    // Rows brought in by a scroll take the current background.
    bool scrollFillsBackground() const { return profile_.bce; }

    // ---- Scrolling up within a scroll region. The cursor is undefined after
    // setting a region. Where the terminal keeps the rows scrolled off the
    // top of a region from row 1 (keepsWhatLeavesTheTop), the region's top
    // rows are deleted instead (dl at row 1), which leaves nothing behind;
    // without dl there, the window is not scrolled at all.
    bool hasScrollRegion() const {
        return !profile_.csr.empty() &&
               (profile_.keepsWhatLeavesTheTop ? scrollsByDeleting() : !profile_.indn.empty() || !profile_.ind.empty());
    }
    bool scrollsByDeleting() const { return profile_.keepsWhatLeavesTheTop && !profile_.dl.empty(); }
    const std::string& deleteRows(int n) const;  // dl, 1..screenRows
    std::string setScrollRegion(int top, int bottom) const;  // 1-based rows
    bool hasScrollUp() const { return !profile_.indn.empty(); }
    const std::string& scrollUp(int n) const;  // indn, 1..screenRows
    const std::string& lineFeed() const { return profile_.ind; }

    // ---- Colours.
    struct Colours {
        int foreground = 7, background = 0;  // PC colours
        bool blink = false;
    };
    // What the terminal's colours are known to be: unknown, its own (just
    // reset), or `from`.
    enum class Known { unknown, own, colours };
    // The sequence that takes the terminal's colours to `to`: the shorter of
    // the changed parts alone (where nothing must be turned off) and a reset
    // followed by all of `to`'s parts (no reset after one).
    std::string colourChange(Known known, Colours from, Colours to) const;
    // Whether the terminal shows the two foregrounds (or backgrounds) alike.
    bool sameForeground(int a, int b) const { return foreground_[a & 15].full == foreground_[b & 15].full; }
    bool sameBackground(int a, int b) const { return background_[a & 7].full == background_[b & 7].full; }
    // Whether the terminal shows PC foreground `colour` in bold.
    bool shownBold(int colour) const { return profile_.brightByBold && colour >= 8; }
    bool hasBlink() const { return !blink_.full.empty(); }
    const std::string& resetColours() const { return profile_.sgr0; }

    // ---- Synchronized output.
    bool hasSync() const { return !syncBegin_.empty(); }
    const std::string& beginSync() const { return syncBegin_; }
    const std::string& endSync() const { return syncEnd_; }

    // ---- xterm's window-manipulation request to resize the text area to
    // rows x columns (CSI 8 ; rows ; columns t); "" where the entry does not
    // mark xterm's extensions, or inside a multiplexer.
    std::string resizeWindow(int rows, int columns) const;

    // ---- The window title (titleSequences, above).
    TitleSequences title(std::string_view name) const { return titleSequences(profile_, name); }

private:
    struct Part {
        std::string full;    // the whole sequence
        std::string params;  // its SGR parameters, where parts combine
    };
    Part part(std::string full);
    // Up to the reset, a foreground, a background, bold and blink.
    struct Parts {
        std::array<const Part*, 5> part{};
        int n = 0;
        void add(const Part* p) { part[static_cast<std::size_t>(n++)] = p; }
    };
    std::string join(const Parts& parts) const;

    // The sequences formed and kept, of every table below.
    using Store = std::deque<std::string>;
    // Sequences by index, each formed on first use and kept in the store:
    // its slot is 0 until then, else 1 + the sequence's place in the store
    // (two bytes hold it: every table together has 3,321 indices).
    class Slots {
    public:
        explicit Slots(std::size_t size) : size_(size) {}
        std::size_t size() const { return size_; }
        template <class Form>
        const std::string& get(Store& store, std::size_t i, Form form) const;

    private:
        std::size_t size_;
        mutable std::vector<std::uint16_t> slot_;  // made at the first use
    };
    // A parametrised capability's sequences by index; "" where the
    // capability is missing or the index beyond the table.
    class Kept {
    public:
        Kept(std::string cap, std::size_t size) : cap_(std::move(cap)), slots_(size) {}
        const std::string& get(Store& store, std::size_t i, int p1, int p2 = 0) const;

    private:
        std::string cap_;
        Slots slots_;
    };

    TerminalProfile profile_;
    bool combinable_ = false;
    std::array<Part, 16> foreground_;
    std::array<Part, 8> background_;
    Part blink_, bold_, reset_;
    std::string home_, clear_, syncBegin_, syncEnd_, insertBlank_;
    Kept cup_, hpa_, vpa_, cuf_, cub_, cuu_, cud_, ech_, indn_, dl_;
    // colourChange's fresh sequences, by reset or not and the colours to.
    Slots fresh_{2 * 16 * 8 * 2};
    mutable Store store_;
};

}  // namespace console
