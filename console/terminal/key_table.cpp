#include "console/terminal/key_table.h"

#include <array>

#include "console/model/keys.h"

namespace console {

namespace {

// A key string as a number: a byte as itself, an extended key as 0x100 +
// its code; `same` where the modifier changes nothing.
constexpr int ext(int code) { return 0x100 | code; }
constexpr int same = -1;

struct Row {
    int plain, shift, ctrl, alt;
};

// In the order of NamedKey.
constexpr std::array<Row, 26> rows = {{
    {'\r', same, '\n', ext(28)},            // Enter
    {0x1b, same, same, same},               // Escape
    {'\b', same, 0x7f, ext(14)},            // Backspace
    {'\t', ext(keycode::shiftTab), same, ext(165)},  // Tab
    {ext(keycode::home), same, ext(119), ext(151)},
    {ext(keycode::up), same, ext(141), ext(152)},
    {ext(keycode::pageUp), same, ext(132), ext(153)},
    {ext(keycode::left), same, ext(115), ext(155)},
    {ext(keycode::right), same, ext(116), ext(157)},
    {ext(keycode::end), same, ext(117), ext(159)},
    {ext(keycode::down), same, ext(145), ext(160)},
    {ext(keycode::pageDown), same, ext(118), ext(161)},
    {ext(keycode::insert), same, ext(146), ext(162)},
    {ext(keycode::del), same, ext(147), ext(163)},
    {ext(59), ext(84), ext(94), ext(104)},  // F1; F2 .. F10 follow in each column
    {ext(60), ext(85), ext(95), ext(105)},
    {ext(61), ext(86), ext(96), ext(106)},
    {ext(62), ext(87), ext(97), ext(107)},
    {ext(63), ext(88), ext(98), ext(108)},
    {ext(64), ext(89), ext(99), ext(109)},
    {ext(65), ext(90), ext(100), ext(110)},
    {ext(66), ext(91), ext(101), ext(111)},
    {ext(67), ext(92), ext(102), ext(112)},
    {ext(keycode::f10), ext(93), ext(103), ext(113)},
    {ext(keycode::f11), ext(135), ext(137), ext(139)},
    {ext(keycode::f12), ext(136), ext(138), ext(140)},
}};

std::string keyString(int k) {
    if (k > 0xff) return extendedKey(static_cast<std::uint8_t>(k & 0xff));
    return std::string(1, static_cast<char>(k));
}

// Alt with the letters a..z.
constexpr std::array<std::uint8_t, 26> altLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

std::string pcKey(NamedKey key, int modifiers) {
    const Row& row = rows[static_cast<std::size_t>(key)];
    int k = same;
    if (modifiers & modifier::alt) k = row.alt;
    if (k == same && (modifiers & modifier::ctrl)) k = row.ctrl;
    if (k == same && (modifiers & modifier::shift)) k = row.shift;
    if (k == same) k = row.plain;
    return keyString(k);
}

NamedKey functionKey(int n) {
    if (n < 1 || n > 12) n = 1;
    return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n - 1);
}

std::string altCharacterKey(char c) {
    if (c >= 'a' && c <= 'z') return extendedKey(altLetters[static_cast<std::size_t>(c - 'a')]);
    if (c >= 'A' && c <= 'Z') return extendedKey(altLetters[static_cast<std::size_t>(c - 'A')]);
    if (c >= '1' && c <= '9') return extendedKey(static_cast<std::uint8_t>(120 + c - '1'));
    switch (c) {
    case '0': return extendedKey(129);
    case '-': return extendedKey(130);
    case '=': return extendedKey(131);
    case '[': return extendedKey(26);
    case ']': return extendedKey(27);
    case ';': return extendedKey(39);
    case '\'': return extendedKey(40);
    case '`': return extendedKey(41);
    case '\\': return extendedKey(43);
    case ',': return extendedKey(51);
    case '.': return extendedKey(52);
    case '/': return extendedKey(53);
    default: return {};
    }
}

std::string ctrlCharacterKey(char c) {
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 1));
    if (c >= 'A' && c <= 'Z') return std::string(1, static_cast<char>(c - 'A' + 1));
    switch (c) {
    case '[': return std::string(1, '\x1b');
    case '\\': return std::string(1, '\x1c');
    case ']': return std::string(1, '\x1d');
    case '6':
    case '^': return std::string(1, '\x1e');
    case '_': return std::string(1, '\x1f');
    case '2':
    case '@':
    case ' ': return extendedKey(3);
    default: return {};
    }
}

}  // namespace console
