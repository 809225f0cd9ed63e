// The suite's menu on the terminal: one 80 x 25 screen listing the programs
// of the suite's list (suite::suitePrograms). 1, 2, ... start them, in the
// list's order, from the current folder (the suite folder, where TELVA.EXE
// is this menu, so leaving a program brings the menu back); Q, q or Escape
// leave; every other key is ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "suite/kit.h"

namespace menu {

using console::Console;
using console::Key;

// The menu's entry: the screen, then keys until a program is started or the
// menu is left. Never returns.
[[noreturn]] void run(Console& con);

void drawMenu(Console& con);

// Where the entries of `count` programs go: two rows apart from row 8 where
// they fit above the note on row 19 (up to four programs), else one row
// apart; the leave entry below the last after one blank row more, no lower
// than row 17. Keys 1 to 9: at most eight programs fit.
struct MenuLayout {
    int firstRow, spacing, leaveRow;
    bool fits;
};
constexpr MenuLayout menuLayout(int count) {
    constexpr int firstRow = 8, lastLeaveRow = 17;
    const int spacing = firstRow + 2 * (count - 1) + 3 <= lastLeaveRow ? 2 : 1;
    const int leaveRow = firstRow + spacing * (count - 1) + spacing + 1;
    return {firstRow, spacing, leaveRow, count >= 1 && count <= 9 && leaveRow <= lastLeaveRow};
}
// The prompt for `count` programs: " PRESS 1, 2 OR 3  -  Q OR ESC TO LEAVE ".
std::string menuPrompt(int count);
// The program file of a menu key ("horoscope" for "1", ...), or nothing.
std::optional<std::string_view> programOfKey(Key key);
bool isLeaveKey(Key key);

// The menu's --help words, from the list: what it is (the programs named,
// `folderPlace` saying where the suite folder is) and its keys.
struct MenuHelp {
    std::string summary, keys;
};
MenuHelp menuHelp(std::string_view folderPlace);

// The suite folder of the menu executable at `executable`: its own folder
// where it is the menu program, TELVA.EXE, with every program of the menu
// beside it (a suite folder copied whole), else the first of <its
// folder>/<fromBindir> (the installed layout) and <its folder>/suite (the
// build tree) that holds an executable TELVA.EXE.
std::optional<std::string> findSuiteFolder(const std::string& executable, std::string_view fromBindir);

}  // namespace menu
