// Keys as the console reports them: one byte for an ordinary key, or a zero
// byte and the PC extended key code.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// Extended key codes, as the PC keyboard service reports them.
namespace keycode {
inline constexpr std::uint8_t f1 = 59, f10 = 68, f11 = 133, f12 = 134;
inline constexpr std::uint8_t home = 71, up = 72, pageUp = 73, left = 75, right = 77;
inline constexpr std::uint8_t end = 79, down = 80, pageDown = 81, insert = 82, del = 83;
inline constexpr std::uint8_t shiftTab = 15;
}  // namespace keycode

inline std::string extendedKey(std::uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

}  // namespace console
