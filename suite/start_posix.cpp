// The start on a POSIX terminal: the terminal back end, with SDL sound, or
// the reader mode's back end.
#include "suite/start.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/posix/terminal_platform.h"
#include "console/reader/reader_platform.h"
#include "console/terminal/terminal_ops.h"
#include "console/model/text.h"

namespace suite {

std::string_view terminalHelpText() {
    return "Break key:\n"
           "  Ctrl+\\ (the terminal's quit key) ends the program at the next key\n"
           "  pressed or text written. Ctrl+C and Ctrl+Z are ordinary keys.\n"
           "\n"
           "Terminal:\n"
           "  80 columns and 25 rows, UTF-8, 16 colours (the exact VGA colours\n"
           "  where COLORTERM is truecolor or 24bit). With 24 rows, 24 of the 25\n"
           "  rows are shown (a blank first or last row left out). A smaller\n"
           "  terminal shows a notice until it is enlarged; keys typed meanwhile\n"
           "  are ignored (Ctrl+C ends the program there). What is sent follows the\n"
           "  terminfo entry that TERM names; where it gives the terminal a title,\n"
           "  the title names the program.\n";
}

std::string_view soundHelpText() {
    return "Sound:\n"
           "  Through the default audio device, with the SDL2 library (loaded at the\n"
           "  first tone). Without a device, and in an SSH session (whose player hears\n"
           "  nothing of this machine), silent; FORTUNE_SUITE_SOUND=on or\n"
           "  FORTUNE_SUITE_SOUND=off overrides that.\n";
}

bool asksForHelp(std::string_view argument) { return argument == "--help"; }

std::string furtherHelp(std::string_view program) { return "See the manual page " + std::string(program) + "(6).\n"; }

namespace {
constexpr const char* readerVariable = "FORTUNE_SUITE_READER";
}

std::string_view readerHelpText() {
    return "Reader mode (--reader, or FORTUNE_SUITE_READER=1 in the environment):\n"
           "  For a screen reader or a braille line: instead of drawing the screen,\n"
           "  each new screen is written as plain lines of what it says (only what\n"
           "  changed where most of the screen stays), the prompt last. Keys, timing\n"
           "  and sound are as always; the programs started from it read the same.\n"
           "  Any terminal will do (TERM=dumb too), and standard output may be a\n"
           "  pipe to a speech or braille tool; the keys come from the terminal.\n";
}

void askReaderMode() { setenv(readerVariable, "1", 1); }

std::unique_ptr<console::Platform> startTerminalPlatform(std::string_view name) {
    const char* reader = std::getenv(readerVariable);
    if (reader != nullptr && std::strcmp(reader, "1") == 0) return std::make_unique<console::ReaderPlatform>(name);
    return std::make_unique<console::TerminalPlatform>(name);
}

void printStartMessage(std::string_view message) {
    std::string out;
    if (isatty(STDERR_FILENO)) {
        struct winsize size{};
        const int columns = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
        const console::TerminalOps ops(console::makeProfile(console::ProfileEnvironment::fromProcess()));
        out = ops.resetColours() + ops.showCursor() + console::wrapAtWords(message, static_cast<std::size_t>(std::min(columns, 80)));
    } else {
        out = std::string(message) + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace suite
