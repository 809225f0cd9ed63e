// The programs on a POSIX terminal: the terminal back end, and what --help
// says of the terminal and the break key.
#include "console/posix/terminal_platform.h"
#include "console/model/exit_status.h"
#include "suite/command_line.h"

namespace suite {

std::string_view consoleHelpText() {
    return
        "Break key:\n"
        "  Ctrl+\\ (the terminal's quit key) ends the program at the next key\n"
        "  pressed or text written. Ctrl+C and Ctrl+Z are ordinary keys.\n"
        "\n"
        "Terminal:\n"
        "  At least 80 columns and 25 rows, UTF-8, 16 colours (the exact VGA\n"
        "  colours where COLORTERM is truecolor or 24bit). A smaller terminal\n"
        "  shows a notice until it is enlarged. What is sent follows the\n"
        "  terminfo entry that TERM names.\n";
}

int runOnConsole(void (*entry)(console::Console&)) {
    console::TerminalPlatform platform;
    console::Console con(platform);
    entry(con);
    return console::exitStatus::normal;
}

int runFromCommandLine(int argc, const char* const* argv, const ProgramHelp& help, void (*entry)(console::Console&)) {
    if (const int status = answerCommandLine(argc, argv, help); status >= 0) return status;
    return runOnConsole(entry);
}

}  // namespace suite
