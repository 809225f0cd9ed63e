// The key decoder: bytes a terminal sends (xterm-style, VT220, SS3 and Linux
// console sequences, UTF-8) turned into the console's key strings: one byte
// for an ordinary key, or a zero byte and the PC extended key code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace console {

// Extended key codes, as the PC keyboard service reports them.
namespace keycode {
inline constexpr std::uint8_t f1 = 59, f10 = 68, f11 = 133, f12 = 134;
inline constexpr std::uint8_t home = 71, up = 72, pageUp = 73, left = 75, right = 77;
inline constexpr std::uint8_t end = 79, down = 80, pageDown = 81, insert = 82, del = 83;
inline constexpr std::uint8_t shiftTab = 15;
}  // namespace keycode

inline std::string extendedKey(std::uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

class KeyDecoder {
public:
    // Feeds one byte; keys it completes are appended to `out`.
    void feed(std::uint8_t byte, std::vector<std::string>& out);
    // True while the bytes of an unfinished sequence are held.
    bool pending() const { return state_ != State::ground; }
    // The rest of a sequence did not come in time: a lone Escape becomes key
    // 27, anything else held is dropped.
    void expire(std::vector<std::string>& out);
    void reset();

private:
    enum class State { ground, escape, csi, csiLinux, ss3, utf8 };
    void ground(std::uint8_t byte, std::vector<std::string>& out);
    void finishCsi(std::uint8_t final, std::vector<std::string>& out);
    void finishSs3(std::uint8_t final, std::vector<std::string>& out);

    State state_ = State::ground;
    std::string params_;
    bool intermediate_ = false;
    char32_t codePoint_ = 0;
    int continuation_ = 0;
    char32_t minimum_ = 0;
};

}  // namespace console
