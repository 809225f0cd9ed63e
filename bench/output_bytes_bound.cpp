// The reference encoder: the fewest bytes a careful encoder that knows the
// previous screen exactly spends on a screen step. Each row is encoded by
// dynamic programming over (column, terminal colours), the rows in order; the
// colour states a row can end in all carry over to the next row.
#include <algorithm>
#include <limits>

#include "console/codec/palette.h"
#include "output_bytes.h"

namespace bytes {

namespace {

constexpr int unknownAttribute = 256;
constexpr int states = 256;
constexpr long long never = std::numeric_limits<long long>::max() / 4;

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// CSI n <final>, the count left out when it is 1.
std::string csi(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s += final;
    return s;
}
int csiLength(int n) { return 3 + (n == 1 ? 0 : digits(n)); }

std::string cup(int row, int column) {
    std::string s = "\x1b[";
    if (row != 1 || column != 1) {
        s += std::to_string(row);
        if (column != 1) s += ';' + std::to_string(column);
    }
    return s + 'H';
}

// The cheapest colour change from `from` (or unknown) to `to`.
std::string sgr(int from, int to) {
    if (from == to) return "";
    const int fg = to & 15, bg = (to >> 4) & 7;
    const bool blink = (to & 0x80) != 0;
    const std::string fgCode = std::to_string((fg < 8 ? 30 : 90) + console::ansiColour(fg & 7));
    const std::string bgCode = std::to_string(40 + console::ansiColour(bg));
    const std::string reset = "\x1b[0;" + fgCode + ';' + bgCode + (blink ? ";5m" : "m");
    if (from == unknownAttribute) return reset;
    std::string codes;
    auto add = [&](const std::string& c) { codes += (codes.empty() ? "" : ";") + c; };
    if ((from & 15) != fg) add(fgCode);
    if (((from >> 4) & 7) != bg) add(bgCode);
    if ((from & 0x80) != (to & 0x80)) add(blink ? "5" : "25");
    const std::string change = "\x1b[" + codes + 'm';
    return change.size() <= reset.size() ? change : reset;
}

struct Tables {
    unsigned char sgrCost[states + 1][states];
    // [from row][from column 0..80][to row][to column]; column 0 is unknown.
    std::vector<unsigned char> move;
    Tables() : move(static_cast<std::size_t>(rows + 1) * (columns + 1) * (rows + 1) * (columns + 1)) {}
};

// Moves along one axis, the other left as it is.
std::string horizontal(int from, int to) {
    if (from == to && from != 0) return "";
    std::string best = csi(to, 'G');
    auto consider = [&](std::string s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    if (to == 1) consider("\r");
    else consider("\r" + csi(to - 1, 'C'));
    if (from != 0) {
        if (to > from) consider(csi(to - from, 'C'));
        else consider(csi(from - to, 'D')), consider(std::string(static_cast<std::size_t>(from - to), '\b'));
    }
    return best;
}

std::string vertical(int from, int to) {
    if (from == to) return "";
    std::string best = csi(to, 'd');
    auto consider = [&](std::string s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    if (to > from) consider(csi(to - from, 'B')), consider(std::string(static_cast<std::size_t>(to - from), '\n'));
    else consider(csi(from - to, 'A')), consider([&] {
        std::string s;
        for (int k = from; k > to; --k) s += "\x1bM";  // reverse index, never at the top
        return s;
    }());
    return best;
}

std::string move(int fromRow, int fromColumn, int row, int column) {
    if (fromRow == row && fromColumn == column) return "";
    std::string best = cup(row, column);
    std::string split = vertical(fromRow, row) + horizontal(fromColumn, column);
    return split.size() < best.size() ? split : best;
}

Tables& tables() {
    static Tables* t = [] {
        auto* t = new Tables;
        for (int a = 0; a <= states; ++a)
            for (int b = 0; b < states; ++b) t->sgrCost[a][b] = static_cast<unsigned char>(sgr(a, b).size());
        std::fill(t->move.begin(), t->move.end(), 255);  // worked out on first use
        return t;
    }();
    return *t;
}

int moveCost(int r0, int c0, int r, int c) {
    unsigned char& m = tables().move[((static_cast<std::size_t>(r0) * (columns + 1) + c0) * (rows + 1) + r) * (columns + 1) + c];
    if (m == 255) m = static_cast<unsigned char>(move(r0, c0, r, c).size());
    return m;
}

int glyphBytes(const Cell& c) {
    std::string s;
    appendUtf8(s, c.code);
    return static_cast<int>(s.size());
}

constexpr int windowCells = 24 * columns;

// Colours for the rows a scroll brings in, then rows 1..24 up by k; setting
// the scroll region homes the cursor.
std::string scrollPrefix(int attribute, int colours, int k) {
    return sgr(attribute, colours) + "\x1b[1;24r" + csi(k, 'S') + "\x1b[r";
}

enum class Op : unsigned char { none, entry, jump, write, repeat, eraseJump, end, eraseEnd, eraseLine };

// How a state was reached: the operation, the state before it (column and
// colours, or the index of the previous row's end for an entry) and the
// operation's count (repeat, erase) and target column.
struct Back {
    Op op = Op::none;
    unsigned char fromColumn = 0;
    short from = 0;
    unsigned char count = 0;
};

// A way a row ends: its total cost, the terminal's colours and cursor, and
// the row's last state.
struct End {
    long long cost;
    int attribute;
    int row, column;
    Back back;
};

}  // namespace

ReferenceEncoder::Result ReferenceEncoder::encodeFrom(const Frame& frame, const std::array<Cell, rows * columns>& start,
                                                     const std::array<bool, rows * columns>& startKnown, Cursor cursor,
                                                     int attribute, std::string* out) const {
    const Tables& t = tables();
    // ends[h]: the ways handled row h can end; backs[h]: its DP's way back.
    std::vector<std::vector<End>> ends;
    std::vector<std::vector<Back>> backs;
    std::vector<int> handledRow;
    std::vector<End> entries{End{0, attribute, cursor.row, cursor.column, {}}};
    std::vector<long long> cost(static_cast<std::size_t>(columns + 2) * states);

    for (int r = 1; r <= rows; ++r) {
        bool need[columns + 2] = {};
        int nextNeed[columns + 2];
        int gb[columns + 1];
        bool any = false;
        for (int c = 1; c <= columns; ++c) {
            const int i = (r - 1) * columns + c - 1;
            need[c] = !(startKnown[i] && start[i].looksLike(frame.cells[i]));
            any = any || need[c];
            gb[c] = frame.cells[i].blank() ? 1 : glyphBytes(frame.cells[i]);
        }
        if (!any) continue;
        nextNeed[columns + 1] = columns + 1;
        for (int c = columns; c >= 1; --c) nextNeed[c] = need[c] ? c : nextNeed[c + 1];
        const Cell* target = &frame.cells[static_cast<std::size_t>(r - 1) * columns];  // target[c - 1]

        std::fill(cost.begin(), cost.end(), never);
        std::vector<Back> back(static_cast<std::size_t>(columns + 2) * states);
        std::vector<End> rowEnds(states + 1, End{never, 0, r, 0, {}});
        auto at = [&](int c, int s) -> std::size_t { return static_cast<std::size_t>(c) * states + s; };
        auto relax = [&](int c, int s, long long v, Back b) {
            if (v < cost[at(c, s)]) cost[at(c, s)] = v, back[at(c, s)] = b;
        };
        auto finish = [&](int s, long long v, int column, Back b) {
            End& e = rowEnds[static_cast<std::size_t>(s)];
            if (v < e.cost) e = End{v, s, r, column, b};
        };
        // The first colour state may be unknown only before anything is written.
        std::vector<long long> unknownCost(columns + 2, never);
        std::vector<Back> unknownBack(columns + 2);

        const int firstNeed = nextNeed[1];
        for (std::size_t e = 0; e < entries.size(); ++e) {
            for (int c = 1; c <= firstNeed; ++c) {
                const long long v = entries[e].cost + moveCost(entries[e].row, entries[e].column, r, c);
                const Back b{Op::entry, 0, static_cast<short>(e), 0};
                if (entries[e].attribute == unknownAttribute) {
                    if (v < unknownCost[c]) unknownCost[c] = v, unknownBack[c] = b;
                } else {
                    relax(c, entries[e].attribute, v, b);
                }
            }
        }

        for (int c = 1; c <= columns + 1; ++c) {
            // Drop colour states that the cheapest one reaches for less.
            int best = -1;
            for (int s = 0; s < states; ++s)
                if (cost[at(c, s)] < never && (best < 0 || cost[at(c, s)] < cost[at(c, best)])) best = s;
            if (best >= 0)
                for (int s = 0; s < states; ++s)
                    if (s != best && cost[at(c, s)] < never && cost[at(c, best)] + t.sgrCost[best][s] <= cost[at(c, s)])
                        cost[at(c, s)] = never;
            auto step = [&](int s, long long d, bool fromUnknown) {
                const int from = fromUnknown ? unknownAttribute : s;
                const Back here{Op::none, static_cast<unsigned char>(c), static_cast<short>(fromUnknown ? states : s), 0};
                auto with = [&](Op op, int count = 0) {
                    Back b = here;
                    b.op = op, b.count = static_cast<unsigned char>(count);
                    return b;
                };
                if (c == columns + 1) {
                    finish(s, d, 0, with(Op::end));
                    return;
                }
                const int nn = nextNeed[c];
                if (nn == columns + 1) {
                    if (!fromUnknown) finish(s, d, c, with(Op::end));
                    return;
                }
                if (!fromUnknown)
                    for (int to = c + 1; to <= nn; ++to) relax(to, s, d + moveCost(r, c, r, to), with(Op::jump));
                const Cell& cell = target[c - 1];
                // The colour states that show this cell: a blank shows only
                // its background.
                int choices[32], n = 0;
                if (cell.blank())
                    for (int v = 0; v < 32; ++v) choices[n++] = (v & 15) | cell.background << 4 | (v >= 16 ? 0x80 : 0);
                else
                    choices[n++] = cell.attribute();
                int run = 0;  // following cells that look the same
                while (c + run + 1 <= columns && target[c + run].looksLike(cell)) ++run;
                for (int k = 0; k < n; ++k) {
                    const int s2 = choices[k];
                    const long long base = d + t.sgrCost[from][s2] + gb[c];
                    relax(c + 1, s2, base, with(Op::write));
                    for (int m = 1; m <= run && gb[c] == 1; ++m)
                        if (c + m != columns - 1) relax(c + m + 1, s2, base + csiLength(m), with(Op::repeat, m));
                }
                if (cell.blank() && !fromUnknown) {
                    const int s2 = (s & ~0x70) | cell.background << 4;
                    int erasable = 0;
                    while (c + erasable <= columns && target[c + erasable - 1].blank() &&
                           target[c + erasable - 1].background == cell.background)
                        ++erasable;
                    for (int m = 1; m <= erasable; ++m) {
                        const long long base = d + t.sgrCost[s][s2] + csiLength(m);
                        const int nn2 = nextNeed[c + m];
                        if (nn2 == columns + 1) {
                            finish(s2, base, c, with(Op::eraseEnd, m));
                            if (wholeTerminal_ && c + m - 1 == columns)
                                finish(s2, d + t.sgrCost[s][s2] + 3, c, with(Op::eraseLine, m));
                        } else {
                            Back b = with(Op::eraseJump, m);
                            for (int to = c + m; to <= nn2; ++to) relax(to, s2, base + moveCost(r, c, r, to), b);
                        }
                    }
                }
            };
            if (unknownCost[c] < never) step(0, unknownCost[c], true);
            for (int s = 0; s < states; ++s)
                if (cost[at(c, s)] < never) step(s, cost[at(c, s)], false);
        }
        std::vector<End> kept;
        for (const End& e : rowEnds)
            if (e.cost < never) kept.push_back(e);
        // The way back, with the unknown colour state as index `states`.
        std::vector<Back> all(static_cast<std::size_t>(columns + 2) * (states + 1));
        for (int c = 0; c <= columns + 1; ++c) {
            for (int s = 0; s < states; ++s) all[static_cast<std::size_t>(c) * (states + 1) + s] = back[at(c, s)];
            all[static_cast<std::size_t>(c) * (states + 1) + states] = unknownBack[c];
        }
        ends.push_back(kept);
        backs.push_back(std::move(all));
        handledRow.push_back(r);
        entries = kept;
    }

    // The cursor last, where it shows.
    long long total = never;
    std::size_t chosen = 0;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const long long v = entries[e].cost + (frame.cursorVisible ? moveCost(entries[e].row, entries[e].column,
                                                                              frame.cursorRow, frame.cursorColumn)
                                                                   : 0);
        if (v < total) total = v, chosen = e;
    }
    if (!out) return Result{total, {}, 0};

    // The way back, row by row, then the bytes in order.
    struct Emit {
        int row;
        Op op;
        int fromColumn, from, toColumn, to, count;
    };
    std::vector<Emit> ops;
    std::size_t endIndex = chosen;
    for (int h = static_cast<int>(ends.size()) - 1; h >= 0; --h) {
        const End& e = ends[static_cast<std::size_t>(h)][endIndex];
        const int r = handledRow[static_cast<std::size_t>(h)];
        const auto& bk = backs[static_cast<std::size_t>(h)];
        auto backAt = [&](int c, int s) { return bk[static_cast<std::size_t>(c) * (states + 1) + s]; };
        int toColumn = e.column, to = e.attribute;
        Back b = e.back;
        for (;;) {
            ops.push_back(Emit{r, b.op, b.fromColumn, b.from, toColumn, to, b.count});
            if (b.op == Op::entry) {
                endIndex = static_cast<std::size_t>(b.from);
                break;
            }
            toColumn = b.fromColumn, to = b.from;
            b = backAt(b.fromColumn, b.from);
        }
    }
    std::reverse(ops.begin(), ops.end());
    std::string s;
    Cursor at = cursor;
    int colours = attribute;
    for (const Emit& o : ops) {
        const Cell* target = &frame.cells[static_cast<std::size_t>(o.row - 1) * columns];
        const int from = o.from == states ? unknownAttribute : o.from;
        switch (o.op) {
            case Op::entry:
                s += move(at.row, at.column, o.row, o.toColumn);
                at = {o.row, o.toColumn};
                break;
            case Op::jump:
                s += move(o.row, o.fromColumn, o.row, o.toColumn);
                at = {o.row, o.toColumn};
                break;
            case Op::write:
            case Op::repeat: {
                s += sgr(from, o.to);
                const Cell& cell = target[o.fromColumn - 1];
                appendUtf8(s, cell.blank() ? U' ' : cell.code);
                if (o.op == Op::repeat) s += csi(o.count, 'b');
                at = {o.row, o.toColumn == columns + 1 ? 0 : o.toColumn};
                break;
            }
            case Op::eraseLine:
                s += sgr(from, o.to) + "\x1b[K";
                at = {o.row, o.fromColumn};
                break;
            case Op::eraseJump:
            case Op::eraseEnd:
                s += sgr(from, o.to) + csi(o.count, 'X');
                if (o.op == Op::eraseJump) s += move(o.row, o.fromColumn, o.row, o.toColumn);
                at = {o.row, o.op == Op::eraseJump ? o.toColumn : o.fromColumn};
                break;
            case Op::end:
            case Op::none:
                break;
        }
        if (o.op != Op::entry && o.op != Op::jump && o.op != Op::end && o.op != Op::none) colours = o.to;
    }
    if (frame.cursorVisible) {
        s += move(at.row, at.column, frame.cursorRow, frame.cursorColumn);
        at = {frame.cursorRow, frame.cursorColumn};
    }
    if (static_cast<long long>(s.size()) != total) std::fprintf(stderr, "reference encoder: %zu bytes, costed %lld\n", s.size(), total);
    *out += s;
    return Result{total, at, colours};
}

void ReferenceEncoder::encode(const Frame& frame, std::string& out) {
    std::string prefix;
    if (first_) {
        // The screen, colours and cursor are unknown: the encoder clears what
        // lies outside the area (nothing on a terminal of exactly 80x25).
        prefix = wholeTerminal_ ? "\x1b[H" : "\x1b[H\x1b[2J";
        known_.fill(false);
        cursor_ = {1, 1};
        attribute_ = unknownAttribute;
        first_ = false;
        if (!frame.cursorVisible) prefix += "\x1b[?25l";
        cursorVisible_ = !frame.cursorVisible;  // so a visible cursor is switched on
    } else if (!frame.cursorVisible && cursorVisible_) {
        prefix = "\x1b[?25l";
    }

    // The ways to begin: as the terminal is, scrolled, or erased.
    struct Start {
        std::string bytes;
        std::array<Cell, rows * columns> cells;
        std::array<bool, rows * columns> known;
        Cursor cursor;
        int attribute;
    };
    std::vector<Start> starts{Start{"", shown_, known_, cursor_, attribute_}};
    auto withBackground = [&](int bg) {
        return attribute_ == unknownAttribute ? (7 | bg << 4) : ((attribute_ & ~0x70) | bg << 4);
    };
    auto commonBackground = [&](int from, int to) {
        int count[8] = {};
        for (int i = from; i < to; ++i) ++count[frame.cells[static_cast<std::size_t>(i)].background];
        return static_cast<int>(std::max_element(count, count + 8) - count);
    };
    if (attribute_ != unknownAttribute) {
        auto rowLooks = [&](int newRow, int oldRow) {
            for (int c = 1; c <= columns; ++c) {
                const int i = (oldRow - 1) * columns + c - 1;
                if (!known_[i] || !shown_[i].looksLike(frame.at(newRow, c))) return false;
            }
            return true;
        };
        auto matched = [&](int k) {
            int n = 0;
            for (int r = 1; r + k <= 24; ++r) n += rowLooks(r, r + k);
            return n;
        };
        const int still = matched(0);
        for (int k = 1; k <= 23; ++k) {
            if (matched(k) <= still) continue;
            for (int bg : {(attribute_ >> 4) & 7, commonBackground((25 - k - 1) * columns, windowCells)}) {
                // Rows 1..24 up by k, the new rows blank in background bg.
                Start st{scrollPrefix(attribute_, withBackground(bg), k), shown_, known_, Cursor{1, 1}, withBackground(bg)};
                for (int i = 0; i < windowCells; ++i) {
                    if (i + k * columns < windowCells) st.cells[i] = shown_[i + k * columns], st.known[i] = known_[i + k * columns];
                    else st.cells[i] = Cell{U' ', 7, bg, false}, st.known[i] = true;
                }
                starts.push_back(std::move(st));
            }
        }
    }
    if (wholeTerminal_) {
        for (int r = 1; r <= rows; ++r) {
            const int bg = commonBackground((r - 1) * columns, rows * columns);
            Start st{"", shown_, known_, cursor_, withBackground(bg)};
            if (r > 1) st.bytes = move(cursor_.row, cursor_.column, r, 1), st.cursor = {r, 1};
            st.bytes += sgr(attribute_, st.attribute) + (r > 1 ? "\x1b[J" : "\x1b[2J");
            for (int i = (r - 1) * columns; i < rows * columns; ++i) st.cells[i] = Cell{U' ', 7, bg, false}, st.known[i] = true;
            starts.push_back(std::move(st));
        }
    }

    std::size_t chosen = 0;
    long long best = -1;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const Start& st = starts[k];
        const long long v = static_cast<long long>(st.bytes.size()) +
                            encodeFrom(frame, st.cells, st.known, st.cursor, st.attribute, nullptr).bytes;
        if (best < 0 || v < best) best = v, chosen = k;
    }
    const Start& st = starts[chosen];
    std::string body = st.bytes;
    const Result done = encodeFrom(frame, st.cells, st.known, st.cursor, st.attribute, &body);
    out += prefix + body;
    if (frame.cursorVisible && !cursorVisible_) out += "\x1b[?25h";
    cursorVisible_ = frame.cursorVisible;
    shown_ = frame.cells;
    known_.fill(true);
    cursor_ = done.cursor;
    attribute_ = done.attribute;
}

}  // namespace bytes
