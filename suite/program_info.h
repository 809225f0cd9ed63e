// What the suite knows of one of its programs, apart from its screens: the
// words of its command line, the menu, the manual page, the package and the
// web pages, whether leaving it hands over to the menu program, and the keys
// of a touch screen's key row. The programs' infos come from their
// program.json files, through the build: suite::suitePrograms
// (suite/program_list.h, written by cmake/programs.cmake). The menu's own
// info is its main's (menu/main.cpp). A program's entry is its `run`
// (<name>/<name>.h), which the generic mains (suite/main_terminal.cpp,
// suite/main_web.cpp) start.
#pragma once

#include <string_view>

namespace suite {

struct ProgramInfo {
    std::string_view name;      // the command, e.g. "horoscope"
    std::string_view title;     // "Mind Cards": the web page's title; the menu's entry in capitals
    std::string_view menuLine;  // the menu's words after the title ("the twelve signs")
    std::string_view about;     // a line of what it is, after the title (the web's index page, the Windows README)
    std::string_view summary;   // --help: what the program is, lines of at most 79 characters
    std::string_view keys;      // --help: the keys it reads, one per line
    std::string_view manName;   // the manual page's NAME line, after "name - "
    std::string_view package;   // its words in the package description, after its name
    bool handsOverToMenu = false;  // leaving starts ./TELVA.EXE of the current folder
    std::string_view keyRow;    // the keys a touch screen's key row offers (characters; the page adds Escape, Enter, Space, Backspace)
    bool playsSound = false;    // --help: the sound of this system (suite/start.h)
};

}  // namespace suite
