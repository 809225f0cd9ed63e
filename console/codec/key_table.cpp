#include "console/codec/key_table.h"

#include <array>

#include "console/model/keys.h"

namespace console {

namespace {

using namespace keycode;

// A cell of the table: an ordinary key's byte, an extended key's code, or
// `same` where the modifier changes nothing.
struct Cell {
    enum class Kind : std::uint8_t { same, character, extended } kind = Kind::same;
    std::uint8_t code = 0;
};
constexpr Cell byte(std::uint8_t b) { return {Cell::Kind::character, b}; }
constexpr Cell ext(std::uint8_t code) { return {Cell::Kind::extended, code}; }
constexpr Cell same{};

struct Row {
    Cell plain, shift, ctrl, alt;
};

// F1 .. F10 with each modifier: ten codes in a row.
constexpr Row functionRow(int n) {
    const auto k = static_cast<std::uint8_t>(n - 1);
    return {ext(static_cast<std::uint8_t>(f1 + k)), ext(static_cast<std::uint8_t>(shiftF1 + k)),
            ext(static_cast<std::uint8_t>(ctrlF1 + k)), ext(static_cast<std::uint8_t>(altF1 + k))};
}

// In the order of NamedKey.
constexpr std::array<Row, 26> rows = {{
    {byte(key::enter.code()), same, byte('\n'), ext(altEnter)},
    {byte(key::escape.code()), same, same, same},
    {byte(key::backspace.code()), same, byte(0x7f), ext(altBackspace)},  // Ctrl: DEL
    {byte('\t'), ext(shiftTab), same, ext(altTab)},
    {ext(home), same, ext(ctrlHome), ext(altHome)},
    {ext(up), same, ext(ctrlUp), ext(altUp)},
    {ext(pageUp), same, ext(ctrlPageUp), ext(altPageUp)},
    {ext(left), same, ext(ctrlLeft), ext(altLeft)},
    {ext(right), same, ext(ctrlRight), ext(altRight)},
    {ext(end), same, ext(ctrlEnd), ext(altEnd)},
    {ext(down), same, ext(ctrlDown), ext(altDown)},
    {ext(pageDown), same, ext(ctrlPageDown), ext(altPageDown)},
    {ext(insert), same, ext(ctrlInsert), ext(altInsert)},
    {ext(del), same, ext(ctrlDel), ext(altDel)},
    functionRow(1), functionRow(2), functionRow(3), functionRow(4), functionRow(5),
    functionRow(6), functionRow(7), functionRow(8), functionRow(9), functionRow(10),
    {ext(f11), ext(shiftF11), ext(ctrlF11), ext(altF11)},
    {ext(f12), ext(shiftF12), ext(ctrlF12), ext(altF12)},
}};
static_assert(rows[static_cast<std::size_t>(NamedKey::f9)].plain.code == f9);
static_assert(rows[static_cast<std::size_t>(NamedKey::f10)].alt.code == altF1 + 9);

constexpr Key toKey(Cell cell) {
    return cell.kind == Cell::Kind::extended ? Key::extended(cell.code) : Key::character(cell.code);
}

// Alt with the letters a..z.
constexpr std::array<std::uint8_t, 26> altLetters = {altA, altB, altC, altD, altE, altF, altG, altH, altI,
                                                     altJ, altK, altL, altM, altN, altO, altP, altQ, altR,
                                                     altS, altT, altU, altV, altW, altX, altY, altZ};

}  // namespace

Key pcKey(NamedKey key, int modifiers) {
    const Row& row = rows[static_cast<std::size_t>(key)];
    Cell cell = same;
    if (modifiers & modifier::alt) cell = row.alt;
    if (cell.kind == Cell::Kind::same && (modifiers & modifier::ctrl)) cell = row.ctrl;
    if (cell.kind == Cell::Kind::same && (modifiers & modifier::shift)) cell = row.shift;
    if (cell.kind == Cell::Kind::same) cell = row.plain;
    return toKey(cell);
}

NamedKey functionKey(int n) {
    if (n < 1 || n > 12) n = 1;
    return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n - 1);
}

Key altCharacterKey(char c) {
    if (c >= 'a' && c <= 'z') return Key::extended(altLetters[static_cast<std::size_t>(c - 'a')]);
    if (c >= 'A' && c <= 'Z') return Key::extended(altLetters[static_cast<std::size_t>(c - 'A')]);
    if (c >= '1' && c <= '9') return Key::extended(static_cast<std::uint8_t>(alt1 + c - '1'));
    switch (c) {
    case '0': return Key::extended(alt0);
    case '-': return Key::extended(altMinus);
    case '=': return Key::extended(altEquals);
    case '[': return Key::extended(altLeftBracket);
    case ']': return Key::extended(altRightBracket);
    case ';': return Key::extended(altSemicolon);
    case '\'': return Key::extended(altQuote);
    case '`': return Key::extended(altBackquote);
    case '\\': return Key::extended(altBackslash);
    case ',': return Key::extended(altComma);
    case '.': return Key::extended(altPeriod);
    case '/': return Key::extended(altSlash);
    default: return {};
    }
}

Key ctrlCharacterKey(char c) {
    if (c >= 'a' && c <= 'z') return Key::character(static_cast<std::uint8_t>(c - 'a' + 1));
    if (c >= 'A' && c <= 'Z') return Key::character(static_cast<std::uint8_t>(c - 'A' + 1));
    // Ctrl with [ \ ] ^ _ is the control character of the same five low
    // bits (Escape, FS, GS, RS, US), as on the PC; Ctrl+6 is Ctrl+^.
    switch (c) {
    case '[':
    case '\\':
    case ']':
    case '^':
    case '_': return Key::character(static_cast<std::uint8_t>(c & 0x1f));
    case '6': return ctrlCharacterKey('^');
    case '2':
    case '@':
    case ' ': return Key::extended(ctrlAt);
    default: return {};
    }
}

}  // namespace console
