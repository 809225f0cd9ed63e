// fortune-suite: the suite's menu. It finds the suite folder from its own
// executable (so it works from any current folder, installed or in the build
// tree), makes it the current folder and shows the menu; the programs it
// starts run there, and their hand-over to ./TELVA.EXE (the menu program,
// SUITE_MENU_PROGRAM) starts it again.
#include <string>

#include "console/model/console.h"
#include "console/model/exit_status.h"
#include "menu/menu.h"
#include "menu/own_folder.h"
#include "suite/command_line.h"
#include "suite/start.h"

int main(int argc, char** argv) {
    const menu::MenuHelp help = menu::menuHelp(SUITE_FOLDER_PLACE);
    // The menu as the suite knows it (suite/program_info.h); it is no
    // program of the list, and has no page on the web, where the index page
    // stands in for it.
    const suite::ProgramInfo info = {
        .name = "fortune-suite",
        .title = "The Fortune Suite",
        .menuLine = "",
        .about = "the suite's menu",
        .summary = help.summary,
        .keys = help.keys,
        .manName = "the menu of the fortune-telling suite",
        .package = "shows the suite's menu",
        .handsOverToMenu = false,
        .keyRow = "",
    };
    if (const int status = suite::answerCommandLine(argc, argv, info); status >= 0) return status;
    const std::string executable = menu::ownExecutable(argc > 0 ? argv[0] : nullptr);
    const auto folder = menu::findSuiteFolder(executable, SUITE_FOLDER_FROM_BINDIR);
    if (!folder || !menu::enterFolder(*folder)) {
        suite::printStartMessage(menu::suiteMissingMessage(executable, SUITE_FOLDER_FROM_BINDIR));
        return console::exitStatus::cannotStart;
    }
    const auto platform = suite::startTerminalPlatform(info.name);
    console::Console con(*platform);
    menu::run(con);
}
