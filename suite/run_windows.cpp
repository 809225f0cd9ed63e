// The programs in the Windows console: the Windows back end, and what --help
// says of the console and the break key.
#include "console/windows/windows_platform.h"
#include "suite/command_line.h"

namespace suite {

std::string_view consoleHelpText() {
    return
        "Break key:\n"
        "  Ctrl+Break ends the program at the next key pressed or text written.\n"
        "  Ctrl+C is an ordinary key.\n"
        "\n"
        "Console:\n"
        "  A console window (or Windows Terminal, cmd, PowerShell) of at least\n"
        "  80 columns and 25 rows; a smaller one is grown where the console\n"
        "  allows it, else shows a notice until it is enlarged. The screen it\n"
        "  had comes back when the program ends.\n";
}

std::unique_ptr<console::Platform> makeConsolePlatform() { return std::make_unique<console::WindowsPlatform>(); }

}  // namespace suite
