#include "console/windows/input_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace console;
using namespace console::windows;

KeyRecord down(std::uint16_t vkCode, char16_t c, std::uint32_t state = 0) { return KeyRecord{true, 1, vkCode, c, state}; }

struct Case {
    const char* what;
    KeyRecord record;
    Key want;
};

TEST(KeyRecords, MapThroughThePcKeyTable) {
    const Case cases[] = {
        {"a", down('A', u'a'), Key::character('a')},
        {"A with Shift", down('A', u'A', keyState::shift), Key::character('A')},
        {"7", down('7', u'7'), Key::character('7')},
        {"Enter", down(vk::enter, u'\r'), key::enter},
        {"Backspace", down(vk::back, u'\b'), key::backspace},
        {"Escape without a character (wine)", down(vk::escape, 0), key::escape},
        {"Tab", down(vk::tab, u'\t'), Key::character(9)},
        {"Shift+Tab", down(vk::tab, u'\t', keyState::shift), key::shiftTab},
        {"Up, not enhanced (wine)", down(vk::up, 0), key::up},
        {"Up, enhanced", down(vk::up, 0, keyState::enhanced), key::up},
        {"Home", down(vk::home, 0), key::home},
        {"Page Down", down(vk::next, 0), key::pageDown},
        {"Delete", down(vk::del, 0), key::del},
        {"F1", down(vk::f1, 0), key::f1},
        {"F12", down(vk::f12, 0), key::f12},
        {"Shift+F1", down(vk::f1, 0, keyState::shift), Key::extended(84)},
        {"Ctrl+Left", down(vk::left, 0, keyState::rightCtrl), Key::extended(115)},
        {"Alt+x", down('X', u'x', keyState::leftAlt), Key::extended(45)},
        {"Alt+X with Shift", down('X', u'X', keyState::leftAlt | keyState::shift), Key::extended(45)},
        {"Alt+1", down('1', u'1', keyState::leftAlt), Key::extended(120)},
        {"Alt+F4", down(0x73, 0, keyState::leftAlt), Key::extended(107)},
        {"Ctrl+C: an ordinary key", down('C', 3, keyState::leftCtrl), Key::character(3)},
        {"Ctrl+Z", down('Z', 26, keyState::leftCtrl), Key::character(26)},
        {"Ctrl+2: the PC's Ctrl+@", down('2', 0, keyState::leftCtrl), Key::extended(3)},
        {"Ctrl+[", down(0xDB, 0x1b, keyState::leftCtrl), Key::character(27)},
        {"AltGr+Q on a German layout: @", down('Q', u'@', keyState::rightAlt | keyState::leftCtrl), Key::character('@')},
        {"a code page letter: e acute", down(0xDE, u'\u00e9'), Key::character(0x82)},
        {"a letter beyond the code page", down('A', u'\u0105'), Key{}},
        {"Alt with a key the PC has none for", down(0xE2, u'<', keyState::leftAlt), Key{}},
        {"Shift alone", down(vk::shift, 0, keyState::shift), Key{}},
        {"Ctrl alone", down(vk::control, 0, keyState::leftCtrl), Key{}},
        {"Ctrl+Break: the control handler's", down(vk::cancel, 0, keyState::leftCtrl), Key{}},
        {"a surrogate half", down('A', u'\xd83d'), Key{}},
    };
    for (const Case& c : cases) EXPECT_EQ(keyOfRecord(c.record), c.want) << c.what;
}

KeyRecord up(KeyRecord record) {
    record.keyDown = false;
    return record;
}

// The records of one run of typing, read in turn, and the keys they give.
std::vector<Key> keysOf(const std::vector<KeyRecord>& records) {
    KeyReading reading;
    std::vector<Key> keys;
    for (const KeyRecord& r : records)
        if (const Key key = keyOfRecord(r, reading)) keys.push_back(key);
    return keys;
}

TEST(KeyRecords, ReleasesAreNoKeysButAnAltComposedCharacterIs) {
    EXPECT_EQ(keyOfRecord(up(down('A', u'a'))), Key{});
    const KeyRecord altDown = down(vk::menu, 0, keyState::leftAlt);
    const KeyRecord altUp{false, 1, vk::menu, u'\u00e9', 0};
    const auto pad = [](std::uint16_t code, std::uint32_t state = 0) { return down(code, 0, keyState::leftAlt | state); };
    // Alt+130 on the number pad, Num Lock on: the character comes with
    // Alt's release, and the digits are no keys.
    EXPECT_EQ(keysOf({altDown, pad(vk::numpad0 + 1), up(pad(vk::numpad0 + 1)), pad(vk::numpad0 + 3), pad(vk::numpad0),
                      altUp}),
              std::vector<Key>{Key::character(0x82)});
    // Num Lock off: End, Page Down, Insert of the number pad are 1, 3, 0.
    EXPECT_EQ(keysOf({altDown, pad(vk::end), pad(vk::next), pad(vk::insert), altUp}),
              std::vector<Key>{Key::character(0x82)});
    // The grey End (enhanced) is Alt+End, and Alt's release after it nothing.
    EXPECT_EQ(keysOf({altDown, pad(vk::end, keyState::enhanced), altUp}), std::vector<Key>{Key::extended(159)});
    // Alt+x, and Alt's release with the x on it (wine): Alt+x alone.
    const KeyRecord altUpWithX{false, 1, vk::menu, u'x', 0};
    EXPECT_EQ(keysOf({altDown, down('X', u'x', keyState::leftAlt), up(down('X', u'x', keyState::leftAlt)), altUpWithX}),
              std::vector<Key>{Key::extended(45)});
    // Alt released on its own, and digits composed once are not composed again.
    EXPECT_EQ(keysOf({altDown, altUpWithX}), std::vector<Key>{});
    EXPECT_EQ(keysOf({altDown, pad(vk::numpad0 + 6), pad(vk::numpad0 + 5), altUp, altDown, altUpWithX}),
              std::vector<Key>{Key::character(0x82)});
}

TEST(KeyRecords, ARepeatCountIsThatManyPresses) {
    KeyRecord held = down('A', u'a');
    EXPECT_EQ(pressesOf(held), 1);
    held.repeatCount = 5;
    EXPECT_EQ(pressesOf(held), 5);
    held.repeatCount = 0;
    EXPECT_EQ(pressesOf(held), 1);
}

}  // namespace
