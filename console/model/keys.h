// Keys as the console reports them. A key is an ordinary key with its code
// page 437 character code, or an extended key with its PC extended key code
// (the keyboard service's zero byte followed by the code), or no key at all
// when none was waiting. The back ends give Keys; the programs test them with
// isChar and isExtended and compare them with the named keys below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Extended key codes, as the PC keyboard service reports them.
namespace keycode {
inline constexpr std::uint8_t f1 = 59, f10 = 68, f11 = 133, f12 = 134;
inline constexpr std::uint8_t home = 71, up = 72, pageUp = 73, left = 75, right = 77;
inline constexpr std::uint8_t end = 79, down = 80, pageDown = 81, insert = 82, del = 83;
inline constexpr std::uint8_t shiftTab = 15;
}  // namespace keycode

// The key string of the PC keyboard service: one byte for an ordinary key,
// a zero byte and the code for an extended one. The terminal's key decoder
// produces these; Key::fromBytes reads them.
inline std::string extendedKey(std::uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

class Key {
public:
    // No key.
    constexpr Key() = default;
    static constexpr Key character(std::uint8_t code) { return Key{Kind::character, code}; }
    static constexpr Key extended(std::uint8_t code) { return Key{Kind::extended, code}; }
    // From a key string: empty gives no key, one byte an ordinary key, a zero
    // byte and a code an extended key. Anything longer is no key.
    static constexpr Key fromBytes(std::string_view bytes) {
        if (bytes.size() == 1) return character(static_cast<std::uint8_t>(bytes[0]));
        if (bytes.size() == 2 && bytes[0] == '\0') return extended(static_cast<std::uint8_t>(bytes[1]));
        return Key{};
    }

    // No key: what readKey gives when none was waiting.
    constexpr bool empty() const { return kind_ == Kind::none; }
    constexpr explicit operator bool() const { return !empty(); }
    constexpr bool isChar() const { return kind_ == Kind::character; }
    constexpr bool isExtended() const { return kind_ == Kind::extended; }
    constexpr bool isChar(char c) const { return isChar() && code_ == static_cast<std::uint8_t>(c); }
    // The character code of an ordinary key, the extended code of an
    // extended one; 0 for no key.
    constexpr std::uint8_t code() const { return code_; }
    // The key string, as readKey's callers in the PC's own terms know it.
    std::string bytes() const {
        if (isChar()) return std::string(1, static_cast<char>(code_));
        if (isExtended()) return extendedKey(code_);
        return {};
    }

    friend constexpr bool operator==(Key, Key) = default;
    // Against a key string ("E", "\0K", "" for no key).
    friend bool operator==(const Key& key, std::string_view bytes) { return key.bytes() == bytes; }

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

}  // namespace console
