// Keys as the console reports them. A key is an ordinary key with its code
// page 437 character code, or an extended key with its PC extended key code
// (the keyboard service's zero byte followed by the code), or no key at all
// when none was waiting. The back ends give Keys; the programs test them with
// isChar and isExtended and compare them with the named keys below.
#pragma once

#include <cstdint>

namespace console {

// Extended key codes, as the PC keyboard service reports them: the one
// home of these numbers (the key table and the named keys below use them).
namespace keycode {
inline constexpr std::uint8_t ctrlAt = 3, altBackspace = 14, shiftTab = 15, altEnter = 28, altTab = 165;
inline constexpr std::uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66, f9 = 67;
inline constexpr std::uint8_t f10 = 68, f11 = 133, f12 = 134;
// F1 .. F10 with Shift, Ctrl or Alt: ten codes in a row from each of these.
inline constexpr std::uint8_t shiftF1 = 84, ctrlF1 = 94, altF1 = 104;
inline constexpr std::uint8_t shiftF11 = 135, shiftF12 = 136, ctrlF11 = 137, ctrlF12 = 138, altF11 = 139, altF12 = 140;
inline constexpr std::uint8_t home = 71, up = 72, pageUp = 73, left = 75, right = 77;
inline constexpr std::uint8_t end = 79, down = 80, pageDown = 81, insert = 82, del = 83;
inline constexpr std::uint8_t ctrlHome = 119, ctrlUp = 141, ctrlPageUp = 132, ctrlLeft = 115, ctrlRight = 116;
inline constexpr std::uint8_t ctrlEnd = 117, ctrlDown = 145, ctrlPageDown = 118, ctrlInsert = 146, ctrlDel = 147;
inline constexpr std::uint8_t altHome = 151, altUp = 152, altPageUp = 153, altLeft = 155, altRight = 157;
inline constexpr std::uint8_t altEnd = 159, altDown = 160, altPageDown = 161, altInsert = 162, altDel = 163;
// Alt with a letter: the code of the letter's place on the PC keyboard.
inline constexpr std::uint8_t altQ = 16, altW = 17, altE = 18, altR = 19, altT = 20, altY = 21, altU = 22, altI = 23,
                              altO = 24, altP = 25;
inline constexpr std::uint8_t altA = 30, altS = 31, altD = 32, altF = 33, altG = 34, altH = 35, altJ = 36, altK = 37,
                              altL = 38;
inline constexpr std::uint8_t altZ = 44, altX = 45, altC = 46, altV = 47, altB = 48, altN = 49, altM = 50;
// Alt with a digit (1 .. 9: nine codes in a row from alt1) or a sign.
inline constexpr std::uint8_t alt1 = 120, alt0 = 129, altMinus = 130, altEquals = 131;
inline constexpr std::uint8_t altLeftBracket = 26, altRightBracket = 27, altSemicolon = 39, altQuote = 40,
                              altBackquote = 41, altBackslash = 43, altComma = 51, altPeriod = 52, altSlash = 53;
}  // namespace keycode

class Key {
public:
    // No key.
    constexpr Key() = default;
    static constexpr Key character(std::uint8_t code) { return Key{Kind::character, code}; }
    static constexpr Key extended(std::uint8_t code) { return Key{Kind::extended, code}; }

    // No key: what readKey gives when none was waiting.
    constexpr bool empty() const { return kind_ == Kind::none; }
    constexpr explicit operator bool() const { return !empty(); }
    constexpr bool isChar() const { return kind_ == Kind::character; }
    constexpr bool isExtended() const { return kind_ == Kind::extended; }
    constexpr bool isChar(char c) const { return isChar() && code_ == static_cast<std::uint8_t>(c); }
    // The character code of an ordinary key, the extended code of an
    // extended one; 0 for no key.
    constexpr std::uint8_t code() const { return code_; }

    friend constexpr bool operator==(Key, Key) = default;

private:
    enum class Kind : std::uint8_t { none, character, extended };
    constexpr Key(Kind kind, std::uint8_t code) : kind_(kind), code_(code) {}

    Kind kind_ = Kind::none;
    std::uint8_t code_ = 0;
};

// The extended keys by name.
namespace key {
inline constexpr Key f1 = Key::extended(keycode::f1), f10 = Key::extended(keycode::f10);
inline constexpr Key f11 = Key::extended(keycode::f11), f12 = Key::extended(keycode::f12);
inline constexpr Key home = Key::extended(keycode::home), end = Key::extended(keycode::end);
inline constexpr Key up = Key::extended(keycode::up), down = Key::extended(keycode::down);
inline constexpr Key left = Key::extended(keycode::left), right = Key::extended(keycode::right);
inline constexpr Key pageUp = Key::extended(keycode::pageUp), pageDown = Key::extended(keycode::pageDown);
inline constexpr Key insert = Key::extended(keycode::insert), del = Key::extended(keycode::del);
inline constexpr Key shiftTab = Key::extended(keycode::shiftTab);
// Ordinary keys the console itself acts on.
inline constexpr Key enter = Key::character(13), backspace = Key::character(8), escape = Key::character(27);
}  // namespace key

// A key as one number, where keys pass as numbers (the web page's type-ahead
// queue): an ordinary key as its character code (0 .. 255), an extended key
// as 256 + its code, no key as -1. keyFromNumber reads any other number as
// no key.
constexpr int keyNumber(Key key) {
    if (key.isChar()) return key.code();
    if (key.isExtended()) return 256 + key.code();
    return -1;
}
constexpr Key keyFromNumber(int number) {
    if (number >= 0 && number < 256) return Key::character(static_cast<std::uint8_t>(number));
    if (number >= 256 && number < 512) return Key::extended(static_cast<std::uint8_t>(number - 256));
    return Key{};
}

}  // namespace console
