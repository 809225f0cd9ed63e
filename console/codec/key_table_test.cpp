#include "console/codec/key_table.h"

#include <gtest/gtest.h>

#include "console/model/keys.h"

namespace console {
namespace {

constexpr int shift = modifier::shift, ctrl = modifier::ctrl, alt = modifier::alt;

Key ext(int code) { return Key::extended(static_cast<std::uint8_t>(code)); }
Key byte(int b) { return Key::character(static_cast<std::uint8_t>(b)); }

TEST(KeyTable, NamedKeysWithModifiers) {
    struct Case {
        NamedKey key;
        int modifiers;
        Key expected;
    } cases[] = {
        {NamedKey::enter, 0, byte('\r')}, {NamedKey::enter, shift, byte('\r')}, {NamedKey::enter, ctrl, byte('\n')},
        {NamedKey::enter, alt, ext(28)}, {NamedKey::escape, ctrl | alt | shift, byte(0x1b)},
        {NamedKey::backspace, 0, byte('\b')}, {NamedKey::backspace, ctrl, byte(127)}, {NamedKey::backspace, alt, ext(14)},
        {NamedKey::tab, 0, byte('\t')}, {NamedKey::tab, shift, ext(15)}, {NamedKey::tab, alt, ext(165)},
        {NamedKey::tab, ctrl | shift, ext(15)},  // Ctrl changes nothing: Shift still counts
        {NamedKey::home, 0, ext(71)}, {NamedKey::home, ctrl, ext(119)}, {NamedKey::home, alt, ext(151)},
        {NamedKey::up, shift, ext(72)}, {NamedKey::up, ctrl, ext(141)}, {NamedKey::up, alt, ext(152)},
        {NamedKey::pageUp, ctrl, ext(132)}, {NamedKey::left, ctrl, ext(115)}, {NamedKey::right, ctrl, ext(116)},
        {NamedKey::end, ctrl, ext(117)}, {NamedKey::down, ctrl, ext(145)}, {NamedKey::pageDown, ctrl, ext(118)},
        {NamedKey::insert, ctrl, ext(146)}, {NamedKey::del, 0, ext(83)}, {NamedKey::del, alt, ext(163)},
        {NamedKey::del, ctrl | alt, ext(163)},  // Alt counts before Ctrl
        {NamedKey::f1, 0, ext(59)}, {NamedKey::f10, 0, ext(68)}, {NamedKey::f11, 0, ext(133)}, {NamedKey::f12, 0, ext(134)},
        {NamedKey::f2, shift, ext(85)}, {NamedKey::f3, ctrl, ext(96)}, {NamedKey::f4, alt, ext(107)},
        {NamedKey::f10, ctrl | shift, ext(103)}, {NamedKey::f11, shift, ext(135)}, {NamedKey::f12, ctrl, ext(138)},
        {NamedKey::f12, alt | shift, ext(140)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pcKey(c.key, c.modifiers), c.expected) << static_cast<int>(c.key) << " with " << c.modifiers;
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(static_cast<int>(functionKey(n)), static_cast<int>(NamedKey::f1) + n - 1);
}

TEST(KeyTable, CharacterKeysWithAltAndCtrl) {
    struct Case {
        char c;
        Key alt, ctrl;
    } cases[] = {
        {'a', ext(30), byte(1)}, {'A', ext(30), byte(1)}, {'m', ext(50), byte(13)}, {'q', ext(16), byte(17)},
        {'z', ext(44), byte(26)}, {'1', ext(120), Key{}}, {'9', ext(128), Key{}}, {'0', ext(129), Key{}},
        {'-', ext(130), Key{}}, {'=', ext(131), Key{}}, {'[', ext(26), byte(27)}, {']', ext(27), byte(29)},
        {';', ext(39), Key{}}, {'\'', ext(40), Key{}}, {'`', ext(41), Key{}}, {'\\', ext(43), byte(28)},
        {',', ext(51), Key{}}, {'.', ext(52), Key{}}, {'/', ext(53), Key{}}, {'6', ext(125), byte(30)},
        {'^', Key{}, byte(30)}, {'_', Key{}, byte(31)}, {'2', ext(121), ext(3)}, {'@', Key{}, ext(3)}, {' ', Key{}, ext(3)},
        {'!', Key{}, Key{}}, {'\0', Key{}, Key{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(altCharacterKey(c.c), c.alt) << c.c;
        EXPECT_EQ(ctrlCharacterKey(c.c), c.ctrl) << c.c;
    }
}

}  // namespace
}  // namespace console
