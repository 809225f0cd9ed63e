#include "console/windows/input_records.h"

#include <optional>

#include "console/codec/cp437.h"
#include "console/codec/key_table.h"

namespace console::windows {

namespace {

std::optional<NamedKey> namedKeyOf(std::uint16_t code) {
    switch (code) {
    case vk::enter: return NamedKey::enter;
    case vk::escape: return NamedKey::escape;
    case vk::back: return NamedKey::backspace;
    case vk::tab: return NamedKey::tab;
    case vk::home: return NamedKey::home;
    case vk::up: return NamedKey::up;
    case vk::prior: return NamedKey::pageUp;
    case vk::left: return NamedKey::left;
    case vk::right: return NamedKey::right;
    case vk::end: return NamedKey::end;
    case vk::down: return NamedKey::down;
    case vk::next: return NamedKey::pageDown;
    case vk::insert: return NamedKey::insert;
    case vk::del: return NamedKey::del;
    default: break;
    }
    if (code >= vk::f1 && code <= vk::f12) return functionKey(code - vk::f1 + 1);
    return std::nullopt;
}

bool modifiesOnly(std::uint16_t code) {
    switch (code) {
    case vk::shift: case vk::control: case vk::menu: case vk::capital: case vk::numLock: case vk::scroll:
    case vk::leftWin: case vk::rightWin: case vk::apps: case vk::cancel: case vk::pause:
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5:  // the left and right Shift, Ctrl, Alt
        return true;
    default: return false;
    }
}

// The character the key types unshifted on a US keyboard: letters and digits
// by their virtual key code, the punctuation keys by theirs (VK_OEM_*), the
// space bar; 0 for any other key.
char usCharacterOf(std::uint16_t code) {
    if (code >= 'A' && code <= 'Z') return static_cast<char>(code - 'A' + 'a');
    if (code >= '0' && code <= '9') return static_cast<char>(code);
    switch (code) {
    case vk::space: return ' ';
    case 0xBA: return ';';
    case 0xBB: return '=';
    case 0xBC: return ',';
    case 0xBD: return '-';
    case 0xBE: return '.';
    case 0xBF: return '/';
    case 0xC0: return '`';
    case 0xDB: return '[';
    case 0xDC: return '\\';
    case 0xDD: return ']';
    case 0xDE: return '\'';
    default: return 0;
    }
}

// A digit key of the number pad, with Num Lock on (VK_NUMPAD0..9) or off
// (then the keys of its navigation legends, not enhanced: the grey keys of
// the same names are).
bool isNumberPadDigit(const KeyRecord& r) {
    if (r.virtualKeyCode >= vk::numpad0 && r.virtualKeyCode <= vk::numpad9) return true;
    if (r.controlKeyState & keyState::enhanced) return false;
    switch (r.virtualKeyCode) {
    case vk::insert: case vk::end: case vk::down: case vk::next: case vk::left: case vk::clear: case vk::right:
    case vk::home: case vk::up: case vk::prior:
        return true;
    default: return false;
    }
}

Key characterKey(char16_t c) {
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) return Key{};  // none, or half of a pair beyond the code page
    const int code = unicodeToCp437(c);
    return code < 0 ? Key{} : Key::character(static_cast<std::uint8_t>(code));
}

}  // namespace

Key keyOfRecord(const KeyRecord& r, KeyReading& reading) {
    const std::uint32_t s = r.controlKeyState;
    // A character composed with Alt on the number pad comes with Alt's
    // release, and only then.
    if (r.virtualKeyCode == vk::menu) {
        const bool composed = reading.altDigits;
        reading.altDigits = false;
        return !r.keyDown && composed ? characterKey(r.unicodeChar) : Key{};
    }
    if (!r.keyDown || modifiesOnly(r.virtualKeyCode)) return Key{};

    const bool altGr = (s & keyState::rightAlt) && (s & keyState::leftCtrl);
    const bool alt = (s & (keyState::leftAlt | keyState::rightAlt)) && !altGr;
    if (alt && isNumberPadDigit(r)) {
        reading.altDigits = true;
        return Key{};
    }
    const bool ctrl = (s & (keyState::leftCtrl | keyState::rightCtrl)) && !altGr;
    const bool shift = s & keyState::shift;

    if (const auto named = namedKeyOf(r.virtualKeyCode)) {
        // Named keys take every Alt and Ctrl as such, AltGr included.
        const int modifiers = (shift ? modifier::shift : 0) |
                              (s & (keyState::leftCtrl | keyState::rightCtrl) ? modifier::ctrl : 0) |
                              (s & (keyState::leftAlt | keyState::rightAlt) ? modifier::alt : 0);
        return pcKey(*named, modifiers);
    }
    if (alt) return altCharacterKey(usCharacterOf(r.virtualKeyCode));
    if (ctrl) {
        const Key key = ctrlCharacterKey(usCharacterOf(r.virtualKeyCode));
        // A control character of the layout's own (Ctrl with a key a US
        // keyboard lacks) counts as the character it gives.
        return key ? key : (r.unicodeChar < 32 ? characterKey(r.unicodeChar) : Key{});
    }
    return characterKey(r.unicodeChar);
}

int pressesOf(const KeyRecord& record) { return record.repeatCount > 1 ? record.repeatCount : 1; }

}  // namespace console::windows
