// The notice a back end shows in place of the screen while its window is
// too small for it: one text for every back end, given the sizes, wrapped at
// words to the width it has and cut to the rows it has. It asks for the size
// the back end needs, says the size it got, gives the way to get there that
// works on that kind of host (a terminal's font is made smaller with
// Ctrl+minus in most emulators, several of which open smaller than 80x25;
// a Windows console takes a smaller font or a larger window from its
// properties), says that keys typed meanwhile are ignored and names the key
// that still ends the program.
#pragma once

#include <string>
#include <vector>

namespace console {

enum class NoticeHost { terminal, windowsConsole };

struct CellSize {
    int columns = 0, rows = 0;
};

// The notice's lines, at most `got.columns` wide (one column at least) and
// at most `got.rows` of them (one at least).
std::vector<std::string> sizeNotice(NoticeHost host, CellSize needed, CellSize got);

}  // namespace console
