// The PC keyboard's key table: the key the console reports for a key and the
// modifiers held with it (an ordinary key with its byte, or an extended key
// with its PC extended key code), as the PC keyboard service gives it. The one home of
// these codes for every back end: the terminal's key decoder turns a
// terminal's sequences into a named key and modifiers and looks them up
// here, the web back end does the same with the browser's key names
// (console/web/browser_keys.h).
#pragma once

#include <cstdint>

#include "console/model/keys.h"

namespace console {

// The keys that are not characters.
enum class NamedKey : std::uint8_t {
    enter, escape, backspace, tab,
    home, up, pageUp, left, right, end, down, pageDown, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

// Modifier bits, as xterm numbers them in its "1;m" parameter (m - 1). Where
// more than one is held, Alt counts before Ctrl, and Ctrl before Shift.
namespace modifier {
inline constexpr int shift = 1, alt = 2, ctrl = 4;
}

// The key of a named key with modifiers; never empty.
Key pcKey(NamedKey key, int modifiers);

// F1 .. F12 by number; n outside 1..12 gives F1.
NamedKey functionKey(int n);

// Alt with a character key (a letter of either case, a digit or the
// punctuation of a US keyboard): its extended key; empty where the PC has
// none.
Key altCharacterKey(char c);

// Ctrl with a character key: the control byte (Ctrl+A is 1, Ctrl+[ is 27),
// or the extended key of Ctrl+@ (Ctrl+2, Ctrl+Space); empty where the PC
// has none.
Key ctrlCharacterKey(char c);

}  // namespace console
