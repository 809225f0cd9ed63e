#include "console/web/browser_keys.h"

#include <array>
#include <cstdint>
#include <utility>

#include "console/codec/cp437.h"
#include "console/codec/key_table.h"

namespace console {

namespace {

// The browser's names of the named keys; F1 .. F12 by their own names.
constexpr std::array<std::pair<std::string_view, NamedKey>, 14> namedKeys = {{
    {"Enter", NamedKey::enter}, {"Escape", NamedKey::escape}, {"Backspace", NamedKey::backspace},
    {"Tab", NamedKey::tab}, {"Home", NamedKey::home}, {"ArrowUp", NamedKey::up},
    {"PageUp", NamedKey::pageUp}, {"ArrowLeft", NamedKey::left}, {"ArrowRight", NamedKey::right},
    {"End", NamedKey::end}, {"ArrowDown", NamedKey::down}, {"PageDown", NamedKey::pageDown},
    {"Insert", NamedKey::insert}, {"Delete", NamedKey::del},
}};

// Keys that only modify others, or stand for no key yet.
constexpr std::array<std::string_view, 19> modifierOnly = {
    "Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Super", "Hyper", "Fn", "FnLock",
    "CapsLock", "NumLock", "ScrollLock", "Symbol", "SymbolLock", "Dead", "Process", "Unidentified", "Compose",
};

template <std::size_t n>
bool among(std::string_view name, const std::array<std::string_view, n>& names) {
    for (std::string_view each : names)
        if (each == name) return true;
    return false;
}

// F1 .. F12 as their number, anything else 0.
int functionNumber(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F' || key[1] < '1' || key[1] > '9') return 0;
    if (key.size() == 2) return key[1] - '0';
    if (key[1] != '1' || key[2] < '0' || key[2] > '2') return 0;
    return 10 + key[2] - '0';
}

// The one Unicode character of a key's name; -1 for a name of more
// characters (a named key) or of none.
long singleCharacter(std::string_view s) {
    if (s.empty()) return -1;
    std::size_t i = 0;
    const char32_t c = nextUtf8(s, i);
    if (c == notUtf8 || i != s.size()) return -1;
    return static_cast<long>(c);
}

// The character the key types unshifted on a US keyboard: from the key
// itself when it is a letter or digit, else from its place on the keyboard,
// else the key when it is ASCII; 0 when none of these.
char baseCharacter(std::string_view key, std::string_view code) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (key.size() == 1) {
        const char c = lower(key[0]);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
    }
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return lower(code[3]);
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
    if (key.size() == 1 && static_cast<std::uint8_t>(key[0]) < 0x80) return key[0];
    return 0;
}

BrowserKey program(Key key) { return {BrowserKey::Use::program, key}; }

// The program's key where the table has one, else the browser's.
BrowserKey programIfAny(Key key) {
    if (key.empty()) return {};
    return program(key);
}

}  // namespace

BrowserKey browserKey(std::string_view key, std::string_view code, int flags) {
    if ((flags & (browserFlag::meta | browserFlag::composing)) || among(key, modifierOnly)) return {};
    const bool altGraph = flags & browserFlag::altGraph;
    const bool ctrl = (flags & browserFlag::ctrl) && !altGraph;
    const bool alt = (flags & browserFlag::alt) && !altGraph;
    const bool shift = flags & browserFlag::shift;

    if (ctrl && (key == "Pause" || key == "Cancel" || code == "Pause" || key == "\\" || code == "Backslash"))
        return {BrowserKey::Use::breakKey, {}};

    // The browser's own: reload, full screen, developer tools, zoom.
    if (key == "F5" || key == "F11" || key == "F12") return {};
    if (ctrl && !alt) {
        const char c = baseCharacter(key, code);
        if (c == 'r' || (shift && (c == 'i' || c == 'j' || c == 'c')) || c == '-' || c == '=' || c == '+' ||
            c == '0' || code == "NumpadAdd" || code == "NumpadSubtract")
            return {};
    }

    const int modifiers = (shift ? modifier::shift : 0) | (ctrl ? modifier::ctrl : 0) | (alt ? modifier::alt : 0);
    for (const auto& [name, named] : namedKeys)
        if (name == key) return program(pcKey(named, modifiers));
    if (const int n = functionNumber(key)) return program(pcKey(functionKey(n), modifiers));

    const long character = singleCharacter(key);
    if (character < 0) return {};  // another named key
    if (alt) return programIfAny(altCharacterKey(baseCharacter(key, code)));
    if (ctrl) return programIfAny(ctrlCharacterKey(baseCharacter(key, code)));
    const int typed = unicodeToCp437(static_cast<char32_t>(character));
    return program(typed < 0 ? Key{} : Key::character(static_cast<std::uint8_t>(typed)));
}

}  // namespace console
