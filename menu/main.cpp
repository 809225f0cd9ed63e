// fortune-suite: the suite's menu. It finds the suite folder from its own
// executable (so it works from any current folder, installed or in the build
// tree), makes it the current folder and shows the menu; the programs it
// starts run there, and their hand-over to ./TELVA.EXE (the menu program,
// SUITE_MENU_PROGRAM) starts it again.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/model/console.h"
#include "suite/command_line.h"
#include "suite/start.h"
#include "menu.h"

namespace menu {

// The menu as the suite knows it (suite/program_info.h).
extern const suite::ProgramInfo info = {
    "fortune-suite",
    "fortune-suite: the menu of the fortune-telling suite, from which horoscope,\n"
    "tablets and mindcards are started. Each runs in the suite's own folder\n"
    "(" SUITE_FOLDER_FROM_BINDIR " from the folder of this command), where\n"
    SUITE_MENU_PROGRAM " is this menu, so leaving a program brings the menu back.",
    "  1 / 2 / 3        start horoscope / tablets / mindcards\n"
    "  Q or Escape      leave the menu\n"
    "  any other key    ignored\n",
    false,
    run,
    "123Q",
};

}  // namespace menu

namespace {

std::string ownExecutable(const char* argv0) {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) return std::string(path, static_cast<std::size_t>(length));
    if (argv0 != nullptr && realpath(argv0, path) != nullptr) return path;
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = suite::answerCommandLine(argc, argv, menu::info); status >= 0) return status;
    const std::string executable = ownExecutable(argc > 0 ? argv[0] : nullptr);
    const auto folder = menu::findSuiteFolder(executable, SUITE_FOLDER_FROM_BINDIR);
    if (!folder || chdir(folder->c_str()) != 0) {
        std::fprintf(stderr, "fortune-suite: the suite folder (%s beside %s) is missing\n", SUITE_FOLDER_FROM_BINDIR,
                     executable.c_str());
        return 1;
    }
    const auto platform = suite::startTerminalPlatform();
    console::Console con(*platform);
    menu::info.entry(con);
}
