// fortune-suite: the suite's menu. It finds the suite folder from its own
// executable (so it works from any current folder, installed or in the build
// tree), makes it the current folder and shows the menu; the programs it
// starts run there, and their hand-over to ./TELVA.EXE (the menu program,
// SUITE_MENU_PROGRAM) starts it again.
#include <string>

#include "console/model/console.h"
#include "console/model/exit_status.h"
#include "own_folder.h"
#include "suite/command_line.h"
#include "suite/start.h"
#include "menu.h"

namespace menu {

// The menu as the suite knows it (suite/program_info.h).
extern const suite::ProgramInfo info = {
    "fortune-suite",
    "fortune-suite: the menu of the fortune-telling suite, from which horoscope,\n"
    "tablets and mindcards are started. Each runs in the suite's own folder\n"
    "(" SUITE_FOLDER_PLACE "), where\n"
    SUITE_MENU_PROGRAM " is this menu, so leaving a program brings the menu back.",
    "  1 / 2 / 3        start horoscope / tablets / mindcards\n"
    "  Q or Escape      leave the menu\n"
    "  any other key    ignored\n",
    false,
    run,
    "123Q",
};

}  // namespace menu

int main(int argc, char** argv) {
    if (const int status = suite::answerCommandLine(argc, argv, menu::info); status >= 0) return status;
    const std::string executable = menu::ownExecutable(argc > 0 ? argv[0] : nullptr);
    const auto folder = menu::findSuiteFolder(executable, SUITE_FOLDER_FROM_BINDIR);
    if (!folder || !menu::enterFolder(*folder)) {
        suite::printStartMessage(menu::suiteMissingMessage(executable, SUITE_FOLDER_FROM_BINDIR));
        return console::exitStatus::cannotStart;
    }
    const auto platform = suite::startTerminalPlatform();
    console::Console con(*platform);
    menu::info.entry(con);
}
