#include "console/terminal/terminal_ops.h"

#include <term.h>

#include <algorithm>

#include "console/codec/palette.h"

// <term.h> defines every capability's name as a macro.
#undef lines
#undef columns

namespace console {

namespace {

const std::string none;

std::string formed(const std::string& cap, int p1, int p2 = 0) {
    if (cap.empty()) return "";
    const char* s = tiparm(cap.c_str(), p1, p2);
    return s ? s : "";
}

// The parameters of an SGR sequence "CSI [0-9;]* m"; nullopt-like "" with
// ok false for anything else.
bool sgrParams(const std::string& s, std::string& params) {
    if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
    for (std::size_t i = 2; i + 1 < s.size(); ++i)
        if (!(s[i] == ';' || (s[i] >= '0' && s[i] <= '9'))) return false;
    params = s.substr(2, s.size() - 3);
    return true;
}

std::string rgb(bool foreground, int colour) {
    const Rgb c = vgaColour(colour);
    return std::string(foreground ? "\x1b[38;2;" : "\x1b[48;2;") + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' +
           std::to_string(c.b) + 'm';
}

constexpr std::size_t cupRows = screenRows + 1;
// Counts, columns and rows 1..screenColumns, by themselves as index.
constexpr std::size_t counts = screenColumns + 1;
// Every table's indices together (cup, the nine tables of counts, the fresh
// colour changes) fit the two-byte slots.
static_assert(cupRows * screenColumns + 9 * counts + 2 * 16 * 8 * 2 < 65536);

}  // namespace

TerminalOps::TerminalOps(TerminalProfile profile)
    : profile_(std::move(profile)),
      cup_(profile_.cup, cupRows * screenColumns),
      hpa_(profile_.hpa, counts),
      vpa_(profile_.vpa, counts),
      cuf_(profile_.cuf, counts),
      cub_(profile_.cub, counts),
      cuu_(profile_.cuu, counts),
      cud_(profile_.cud, counts),
      ech_(profile_.ech, counts),
      indn_(profile_.indn, counts),
      dl_(profile_.dl, counts) {
    const TerminalProfile& p = profile_;
    combinable_ = true;
    for (int c = 0; c < 16; ++c) {
        std::string full;
        if (p.trueColour) full = rgb(true, c);
        else if (p.colours == 0) full = "";
        else if (c < 8) full = formed(p.setaf, ansiColour(c));
        else if (p.brightBySetaf) full = formed(p.setaf, 8 + ansiColour(c));
        else if (!p.brightFg.empty()) full = formed(p.brightFg, ansiColour(c));
        else full = formed(p.setaf, ansiColour(c));
        foreground_[c] = part(full);
    }
    for (int c = 0; c < 8; ++c)
        background_[c] = part(p.trueColour ? rgb(false, c) : p.colours == 0 ? "" : formed(p.setab, ansiColour(c)));
    blink_ = part(p.blink);
    bold_ = part(p.brightByBold ? p.bold : "");
    // The reset's SGR part: the SGR among sgr0's sequences (which may also
    // reset character sets the suite never changes), "\x1b[m" meaning 0.
    reset_.full = p.sgr0;
    if (const std::size_t at = p.sgr0.find("\x1b["); at != std::string::npos) {
        const std::size_t end = p.sgr0.find('m', at);
        // Its parameter 0 is the reset; the rest (ansi's 10, the primary
        // font) the suite never changes.
        if (end != std::string::npos && sgrParams(p.sgr0.substr(at, end + 1 - at), reset_.params) &&
            (reset_.params.empty() || reset_.params == "0" || reset_.params.rfind("0;", 0) == 0))
            reset_.params = "0";
    }
    if (!p.sgr0.empty() && reset_.params.empty()) combinable_ = false;
    home_ = !p.home.empty() ? p.home : formed(p.cup, 0, 0);
    if (const std::string row2 = formed(p.cup, 1, 0); p.ed.empty() || home_.empty())
        clear_ = p.clear;
    else if (p.keepsWhatLeavesTheTop && !p.el.empty() && !row2.empty())
        clear_ = row2 + p.ed + home_ + p.el;
    else
        clear_ = home_ + p.ed;
    insertBlank_ = !p.ich1.empty() ? p.ich1 : formed(p.ich, 1);
    syncBegin_ = formed(p.sync, 1);
    syncEnd_ = formed(p.sync, 2);
    if (syncBegin_.empty() || syncEnd_.empty()) syncBegin_.clear(), syncEnd_.clear();
}

TerminalOps::Part TerminalOps::part(std::string full) {
    Part p;
    if (full.empty()) return p;
    if (!sgrParams(full, p.params)) combinable_ = false;
    p.full = std::move(full);
    return p;
}

template <class Form>
const std::string& TerminalOps::Slots::get(Store& store, std::size_t i, Form form) const {
    if (i >= size_) return none;
    if (slot_.empty()) slot_.resize(size_);
    if (slot_[i] == 0) {
        store.push_back(form());
        slot_[i] = static_cast<std::uint16_t>(store.size());
    }
    return store[slot_[i] - 1u];
}

const std::string& TerminalOps::Kept::get(Store& store, std::size_t i, int p1, int p2) const {
    if (cap_.empty()) return none;
    return slots_.get(store, i, [&] { return formed(cap_, p1, p2); });
}

const std::string& TerminalOps::moveTo(int row, int column) const {
    if (row < 1 || column < 1 || column > screenColumns) return none;
    return cup_.get(store_, static_cast<std::size_t>((row - 1) * screenColumns + column - 1), row - 1, column - 1);
}
const std::string& TerminalOps::toColumn(int column) const { return hpa_.get(store_, static_cast<std::size_t>(column), column - 1); }
const std::string& TerminalOps::toRow(int row) const { return vpa_.get(store_, static_cast<std::size_t>(row), row - 1); }
const std::string& TerminalOps::right(int n) const { return cuf_.get(store_, static_cast<std::size_t>(n), n); }
const std::string& TerminalOps::left(int n) const { return cub_.get(store_, static_cast<std::size_t>(n), n); }
const std::string& TerminalOps::up(int n) const { return cuu_.get(store_, static_cast<std::size_t>(n), n); }
const std::string& TerminalOps::down(int n) const { return cud_.get(store_, static_cast<std::size_t>(n), n); }
const std::string& TerminalOps::eraseChars(int n) const { return ech_.get(store_, static_cast<std::size_t>(n), n); }
const std::string& TerminalOps::scrollUp(int n) const { return indn_.get(store_, static_cast<std::size_t>(n), n); }
const std::string& TerminalOps::deleteRows(int n) const { return dl_.get(store_, static_cast<std::size_t>(n), n); }

std::string TerminalOps::setScrollRegion(int top, int bottom) const { return formed(profile_.csr, top - 1, bottom - 1); }

std::string TerminalOps::join(const Parts& parts) const {
    std::string out;
    if (!combinable_) {
        for (int i = 0; i < parts.n; ++i) out += parts.part[static_cast<std::size_t>(i)]->full;
        return out;
    }
    for (int i = 0; i < parts.n; ++i) {
        const Part* p = parts.part[static_cast<std::size_t>(i)];
        if (p->full.empty()) continue;
        out += out.empty() ? "\x1b[" : ";";
        out += p->params;
    }
    if (!out.empty()) out += 'm';
    return out;
}

std::string TerminalOps::colourChange(Known known, Colours from, Colours to) const {
    const bool boldTo = shownBold(to.foreground), blinkTo = to.blink && hasBlink();
    // The fresh sequence depends only on whether a reset leads and on `to`:
    // kept once formed, as the renderer weighs the same changes again and
    // again.
    const std::string& freshSequence = fresh_.get(
        store_,
        static_cast<std::size_t>(((known == Known::own ? 16 : 0) + (to.foreground & 15)) * 16 + (to.background & 7) * 2 +
                                 (to.blink ? 1 : 0)),
        [&] {
            Parts fresh;
            if (known != Known::own) fresh.add(&reset_);
            fresh.add(&foreground_[to.foreground & 15]);
            fresh.add(&background_[to.background & 7]);
            if (boldTo) fresh.add(&bold_);
            if (blinkTo) fresh.add(&blink_);
            return join(fresh);
        });
    if (known != Known::colours) return freshSequence;

    const bool boldFrom = shownBold(from.foreground), blinkFrom = from.blink && hasBlink();
    if ((boldFrom && !boldTo) || (blinkFrom && !blinkTo)) return freshSequence;  // only a reset turns them off
    Parts changed;
    if (!sameForeground(from.foreground, to.foreground)) changed.add(&foreground_[to.foreground & 15]);
    if (!sameBackground(from.background, to.background)) changed.add(&background_[to.background & 7]);
    if (boldTo && !boldFrom) changed.add(&bold_);
    if (blinkTo && !blinkFrom) changed.add(&blink_);
    std::string changes = join(changed);
    return changes.size() <= freshSequence.size() ? changes : freshSequence;
}

TitleSequences titleSequences(const TerminalProfile& profile, std::string_view name) {
    constexpr std::size_t longest = 64;
    std::string shown;
    for (const char c : name)
        if (c >= 0x20 && c < 0x7f) shown += c;
    const std::size_t width = profile.statusLine && profile.statusLineWidth > 0
                                  ? std::min(longest, static_cast<std::size_t>(profile.statusLineWidth))
                                  : longest;
    if (shown.size() > width) shown.resize(width);
    std::string to, from, clear;
    if (profile.statusLine) {
        to = formed(profile.tsl, 0), from = profile.fsl;
        clear = !profile.dsl.empty() ? profile.dsl : to + from;
    } else if (profile.xtermTitle) {
        to = "\x1b]2;", from = "\x07";
        clear = to + from;
    }
    if (to.empty() || shown.empty()) return {};
    if (profile.titlePush.empty()) return {to + shown + from, clear};
    return {profile.titlePush + to + shown + from, profile.titlePop};
}

std::string TerminalOps::resizeWindow(int rows, int columns) const {
    if (!profile_.xtermWindowOps) return "";
    return "\x1b[8;" + std::to_string(rows) + ';' + std::to_string(columns) + 't';
}

}  // namespace console
