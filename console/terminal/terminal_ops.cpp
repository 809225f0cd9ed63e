#include "console/terminal/terminal_ops.h"

#include <term.h>

#include "console/terminal/palette.h"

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

}  // namespace

TerminalOps::TerminalOps(TerminalProfile profile) : profile_(std::move(profile)) {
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
        if (end != std::string::npos && sgrParams(p.sgr0.substr(at, end + 1 - at), reset_.params) && reset_.params.empty())
            reset_.params = "0";
    }
    if (!p.sgr0.empty() && reset_.params.empty()) combinable_ = false;
    home_ = !p.home.empty() ? p.home : formed(p.cup, 0, 0);
    syncBegin_ = formed(p.sync, 1);
    syncEnd_ = formed(p.sync, 2);
    if (syncBegin_.empty() || syncEnd_.empty()) syncBegin_.clear(), syncEnd_.clear();

    for (auto* t : {&cup_}) t->resize(cupRows * screenColumns);
    for (auto* t : {&cupDone_}) t->resize(cupRows * screenColumns);
    for (auto* t : {&hpa_, &vpa_, &cuf_, &cub_, &cuu_, &cud_, &ech_, &indn_}) t->resize(screenColumns + 1);
    for (auto* t : {&hpaDone_, &vpaDone_, &cufDone_, &cubDone_, &cuuDone_, &cudDone_, &echDone_, &indnDone_})
        t->resize(screenColumns + 1);
}

TerminalOps::Part TerminalOps::part(std::string full) {
    Part p;
    if (full.empty()) return p;
    if (!sgrParams(full, p.params)) combinable_ = false;
    p.full = std::move(full);
    return p;
}

const std::string& TerminalOps::cached(std::vector<std::string>& table, std::vector<bool>& done, std::size_t i,
                                       const std::string& cap, int p1, int p2) const {
    if (cap.empty() || i >= table.size()) return none;
    if (!done[i]) table[i] = formed(cap, p1, p2), done[i] = true;
    return table[i];
}

const std::string& TerminalOps::moveTo(int row, int column) const {
    if (row < 1 || column < 1 || column > screenColumns) return none;
    return cached(cup_, cupDone_, static_cast<std::size_t>((row - 1) * screenColumns + column - 1), profile_.cup, row - 1,
                  column - 1);
}
const std::string& TerminalOps::toColumn(int column) const {
    return cached(hpa_, hpaDone_, static_cast<std::size_t>(column), profile_.hpa, column - 1);
}
const std::string& TerminalOps::toRow(int row) const { return cached(vpa_, vpaDone_, static_cast<std::size_t>(row), profile_.vpa, row - 1); }
const std::string& TerminalOps::right(int n) const { return cached(cuf_, cufDone_, static_cast<std::size_t>(n), profile_.cuf, n); }
const std::string& TerminalOps::left(int n) const { return cached(cub_, cubDone_, static_cast<std::size_t>(n), profile_.cub, n); }
const std::string& TerminalOps::up(int n) const { return cached(cuu_, cuuDone_, static_cast<std::size_t>(n), profile_.cuu, n); }
const std::string& TerminalOps::down(int n) const { return cached(cud_, cudDone_, static_cast<std::size_t>(n), profile_.cud, n); }
const std::string& TerminalOps::eraseChars(int n) const {
    return cached(ech_, echDone_, static_cast<std::size_t>(n), profile_.ech, n);
}
const std::string& TerminalOps::scrollUp(int n) const {
    return cached(indn_, indnDone_, static_cast<std::size_t>(n), profile_.indn, n);
}

std::string TerminalOps::setScrollRegion(int top, int bottom) const { return formed(profile_.csr, top - 1, bottom - 1); }

std::string TerminalOps::join(const std::vector<const Part*>& parts) const {
    std::string out;
    if (!combinable_) {
        for (const Part* p : parts) out += p->full;
        return out;
    }
    for (const Part* p : parts) {
        if (p->full.empty()) continue;
        out += out.empty() ? "\x1b[" : ";";
        out += p->params;
    }
    if (!out.empty()) out += 'm';
    return out;
}

std::string TerminalOps::colourChange(Known known, Colours from, Colours to) const {
    const bool boldTo = shownBold(to.foreground), blinkTo = to.blink && hasBlink();
    std::vector<const Part*> fresh;
    if (known != Known::own) fresh.push_back(&reset_);
    fresh.push_back(&foreground_[to.foreground & 15]);
    fresh.push_back(&background_[to.background & 7]);
    if (boldTo) fresh.push_back(&bold_);
    if (blinkTo) fresh.push_back(&blink_);
    if (known != Known::colours) return join(fresh);

    const bool boldFrom = shownBold(from.foreground), blinkFrom = from.blink && hasBlink();
    std::string freshSequence = join(fresh);
    if ((boldFrom && !boldTo) || (blinkFrom && !blinkTo)) return freshSequence;  // only a reset turns them off
    std::vector<const Part*> changed;
    if (!sameForeground(from.foreground, to.foreground)) changed.push_back(&foreground_[to.foreground & 15]);
    if (!sameBackground(from.background, to.background)) changed.push_back(&background_[to.background & 7]);
    if (boldTo && !boldFrom) changed.push_back(&bold_);
    if (blinkTo && !blinkFrom) changed.push_back(&blink_);
    std::string changes = join(changed);
    return changes.size() <= freshSequence.size() ? changes : freshSequence;
}

int TerminalOps::shownForeground(int colour) const {
    if (profile_.colours == 0 && !profile_.trueColour) return -1;
    if (profile_.trueColour || profile_.brightBySetaf || !profile_.brightFg.empty()) return colour;
    return colour & 7;
}

std::string TerminalOps::resizeWindow(int rows, int columns) const {
    if (!profile_.xtermWindowOps) return "";
    return "\x1b[8;" + std::to_string(rows) + ';' + std::to_string(columns) + 't';
}

}  // namespace console
