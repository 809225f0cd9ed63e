#include "console/web/browser_keys.h"

#include <gtest/gtest.h>

#include "console/model/keys.h"

namespace console {
namespace {

constexpr int shift = browserFlag::shift, ctrl = browserFlag::ctrl, alt = browserFlag::alt;
constexpr int meta = browserFlag::meta, altGraph = browserFlag::altGraph, composing = browserFlag::composing;

Key ext(int code) { return Key::extended(static_cast<std::uint8_t>(code)); }
Key ch(int code) { return Key::character(static_cast<std::uint8_t>(code)); }

TEST(BrowserKeys, TheProgramsKeysAsPcKeys) {
    struct Case {
        const char* key;
        const char* code;
        int flags;
        Key expected;
    } cases[] = {
        {"a", "KeyA", 0, ch('a')}, {"A", "KeyA", shift, ch('A')}, {"~", "Backquote", shift, ch('~')},
        {" ", "Space", 0, ch(' ')},
        {"\u00e9", "Digit2", 0, ch(0x82)}, {"\u00a3", "Digit3", shift, ch(0x9c)},  // typed on other layouts
        {"\u20ac", "KeyE", 0, Key{}},  // taken, but the code page has no such character
        {"Enter", "NumpadEnter", 0, ch('\r')}, {"Enter", "Enter", ctrl, ch('\n')}, {"Enter", "Enter", alt, ext(28)},
        {"Escape", "Escape", 0, ch(0x1b)}, {"Backspace", "Backspace", ctrl, ch(0x7f)}, {"Tab", "Tab", shift, ext(15)},
        {"ArrowLeft", "ArrowLeft", ctrl, ext(115)}, {"Home", "Numpad7", 0, ext(71)}, {"Delete", "Delete", alt, ext(163)},
        {"F1", "F1", 0, ext(59)}, {"F10", "F10", 0, ext(68)}, {"F2", "F2", shift, ext(85)}, {"F4", "F4", alt, ext(107)},
        {"a", "KeyA", ctrl, ch(0x01)}, {"M", "KeyM", ctrl | shift, ch('\r')}, {"[", "BracketLeft", ctrl, ch(0x1b)},
        {"^", "Digit6", ctrl | shift, ch(0x1e)}, {" ", "Space", ctrl, ext(3)},
        {"x", "KeyX", alt, ext(45)}, {"1", "Digit1", alt, ext(120)}, {"[", "BracketLeft", alt, ext(26)},
        // Alt and Ctrl with a letter count by the letter; with a character
        // a US keyboard lacks, by the key's place on it.
        {"q", "KeyA", ctrl, ch(0x11)}, {"\u00e5", "KeyA", alt, ext(30)}, {"\u00e9", "Digit2", alt, ext(121)},
        // AltGr makes characters, not Alt or Ctrl keys.
        {"@", "KeyQ", ctrl | alt | altGraph, ch('@')},
    };
    for (const Case& c : cases) {
        const BrowserKey k = browserKey(c.key, c.code, c.flags);
        EXPECT_EQ(k.use, BrowserKey::Use::program) << c.key << " " << c.flags;
        EXPECT_EQ(k.key, c.expected) << c.key << " " << c.flags;
    }
}

TEST(BrowserKeys, TheBrowserKeepsItsOwnAndTheBreakKeyIsNoKey) {
    struct Case {
        const char* key;
        const char* code;
        int flags;
    } browsers[] = {
        {"F5", "F5", 0}, {"F11", "F11", shift}, {"F12", "F12", 0}, {"r", "KeyR", ctrl}, {"I", "KeyI", ctrl | shift},
        {"J", "KeyJ", ctrl | shift}, {"C", "KeyC", ctrl | shift}, {"-", "Minus", ctrl}, {"=", "Equal", ctrl},
        {"+", "Equal", ctrl | shift}, {"0", "Digit0", ctrl}, {"+", "NumpadAdd", ctrl}, {"a", "KeyA", meta},
        {"ArrowLeft", "ArrowLeft", meta}, {"a", "KeyA", composing}, {"Shift", "ShiftLeft", shift},
        {"Control", "ControlLeft", ctrl}, {"CapsLock", "CapsLock", 0}, {"Dead", "BracketLeft", 0},
        {"PrintScreen", "PrintScreen", 0}, {"ContextMenu", "ContextMenu", 0}, {"!", "Digit1", ctrl | shift},
        {"\u00e9", "Slash", alt}, {"", "", 0},
    };
    for (const Case& c : browsers) EXPECT_EQ(browserKey(c.key, c.code, c.flags).use, BrowserKey::Use::browser) << c.key;
    // Ctrl+C without Shift is the program's (Ctrl+C, byte 3).
    EXPECT_EQ(browserKey("c", "KeyC", ctrl).key, ch(3));
    for (const Case& c : {Case{"Pause", "Pause", ctrl}, Case{"Cancel", "Pause", ctrl}, Case{"\\", "Backslash", ctrl},
                          Case{"#", "Backslash", ctrl}})
        EXPECT_EQ(browserKey(c.key, c.code, c.flags).use, BrowserKey::Use::breakKey) << c.key;
    EXPECT_EQ(browserKey("Pause", "Pause", 0).use, BrowserKey::Use::browser);
}

}  // namespace
}  // namespace console
