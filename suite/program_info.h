// What the suite knows of one of its programs: the command, its --help, the
// hand-over, its entry on the console, the keys of a touch screen's key row
// and whether it plays sound. Each program defines its one ProgramInfo in its own folder
// (<program>/program_info.cpp, as `<program>::info`); the generic mains (the
// terminal's suite/main_terminal.cpp, the browser's suite/main_web.cpp) start
// the program whose info they are linked with.
#pragma once

#include <string_view>

namespace console {
class Console;
}

namespace suite {

struct ProgramInfo {
    std::string_view name;      // the command, e.g. "horoscope"
    std::string_view summary;   // --help: what the program is
    std::string_view keys;      // --help: the keys it reads, one per line
    bool handsOverToMenu;       // leaving starts ./TELVA.EXE of the current folder
    void (*entry)(console::Console&);
    std::string_view keyRow;    // the keys a touch screen's key row offers (characters; the page adds Escape, Enter, Space, Backspace)
    bool playsSound = false;    // --help: the sound of this system (suite/start.h)
};

}  // namespace suite
