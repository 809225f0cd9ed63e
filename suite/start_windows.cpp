// The start in the Windows console: the Windows console back end, with
// waveOut sound.
#include "suite/start.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "console/windows/windows_platform.h"
#include "console/model/text.h"

namespace suite {

std::string_view terminalHelpText() {
    return "Break key:\n"
           "  Ctrl+Break ends the program at the next key pressed or text written.\n"
           "  Ctrl+C is an ordinary key, except under the notice of a window too\n"
           "  small, where it ends the program.\n"
           "\n"
           "Console:\n"
           "  A console window (or Windows Terminal, cmd, PowerShell) of at least\n"
           "  80 columns and 25 rows: the console is made that size where it allows\n"
           "  it; a larger window that stays shows the screen at its top-left, a\n"
           "  smaller one a notice until it is enlarged. What the console showed\n"
           "  before comes back when the program ends.\n";
}

std::string_view soundHelpText() {
    return "Sound:\n"
           "  Through the default audio device, with waveOut (opened at the first\n"
           "  tone). Without a device, silent.\n";
}

bool asksForHelp(std::string_view argument) { return argument == "--help" || argument == "/?"; }

std::string furtherHelp(std::string_view) { return "See README.txt beside the programs.\n"; }

// No reader mode in the Windows console: its screen readers read the
// console's own buffer.
std::string_view readerHelpText() { return {}; }
void askReaderMode() {}

// The console window's title is left as it is.
std::unique_ptr<console::Platform> startTerminalPlatform(std::string_view) {
    return std::make_unique<console::WindowsPlatform>();
}

// The programs draw in a screen buffer of their own, so the console's is as
// the shell left it: the message is only wrapped. Started by a double-click,
// the window waits for a key before it closes.
void printStartMessage(std::string_view message) {
    std::string out;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) {
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        out = console::wrapAtWords(message, static_cast<std::size_t>(std::clamp(columns, 1, 80)));
    } else {
        out = std::string(message) + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
    console::holdLoneConsole();
}

}  // namespace suite
