// A terminal's byte stream cut into its pieces, for tests that read what the
// renderer sends or what a terminal hands back: characters (UTF-8), C0
// controls, CSI sequences with their parameters and final byte, operating
// system commands (OSC: a window title), and the other escape sequences (ESC and one byte, or a character-set designation
// such as ESC ( B). The one reader of escape sequences in the tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace support {

struct Token {
    enum class Kind { text, control, csi, osc, escape } kind = Kind::text;
    std::string bytes;       // the token as it stands in the stream
    char32_t character = 0;  // text: the character; control: the byte
    // csi: the final byte; escape: the byte after ESC (for a character-set
    // designation, the '(' or ')').
    char final = 0;
    bool privateMarker = false;   // csi: the parameters start with < = > or ?
    bool intermediate = false;    // csi: intermediate bytes (0x20..0x2F) came before the final byte
    std::vector<int> parameters;  // csi: the numbers between ';' (or ':'), a missing one as 0; osc: its number
    std::string text;             // osc: what follows the number and ';', up to BEL or ST
    bool complete = true;         // false for a sequence cut off by the end of the stream
};

// The token at `i`; `i` moves past it.
Token nextToken(std::string_view stream, std::size_t& i);
// Every token of `stream`, in order.
std::vector<Token> tokenize(std::string_view stream);

// The window title a terminal with a stack of titles (xterm's) shows after
// `stream`, starting from `before`: OSC 0 and 2 set it, CSI 22 ; 0 or 2 t
// saves it, CSI 23 ; 0 or 2 t restores the last saved (nothing where none
// is saved).
std::string windowTitle(std::string_view stream, const std::string& before);

}  // namespace support
