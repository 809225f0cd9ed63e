// A browser's key event as the console's key: the page (web/page/input.mjs) hands
// over the event's `key` and `code` names and its modifier flags, and this
// decides, through the PC key table (console/codec/key_table.h), whether
// the key is the program's and which Key it is, so that a key maps in the
// browser as on the terminal.
//
// The browser keeps its own keys: F5, F11 and F12 with any modifiers, Ctrl+R,
// Ctrl+Shift+I/J/C, the zoom keys (Ctrl with -, =, + or 0) and every
// combination with the Meta (Windows, Command) key, and while an input method
// composes. The break key is Ctrl+Pause (Ctrl+Break) or Ctrl+\, as on the
// terminal. Ctrl and Alt with a letter or digit count by that letter or digit
// (event.key), with another character (one a US keyboard lacks) by the key's
// place on a US keyboard (event.code); AltGr is neither Ctrl nor Alt.
#pragma once

#include <string_view>

#include "console/model/keys.h"

namespace console {

// The event's modifier flags as the page passes them. The page learns them
// from the console at its start (by these names, WebPlatform's constructor),
// as it does the decisions below.
namespace browserFlag {
inline constexpr int shift = 1, alt = 2, ctrl = 4, meta = 8, altGraph = 16, composing = 32;
}

// What the page is told of a key event: a key of the program's is its
// keyNumber (0 and up), to queue; else one of these.
namespace browserDecision {
inline constexpr int browser = -1;   // leave the event to the browser
inline constexpr int breakKey = -2;  // the break key
inline constexpr int none = -3;      // take it from the browser; no key
}

struct BrowserKey {
    enum class Use {
        browser,    // not the program's: the browser acts on it
        program,    // the program's: `key` is its Key, empty for a character
                    // the code page lacks (taken, and no key)
        breakKey,   // the break key
    };
    Use use = Use::browser;
    Key key;
};

BrowserKey browserKey(std::string_view key, std::string_view code, int flags);

}  // namespace console
