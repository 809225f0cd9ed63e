#include "suite/command_line.h"

#include <cstdio>
#include <string>

#include "console/model/console.h"
#include "console/model/exit_status.h"
#include "suite/start.h"

namespace suite {

namespace {

constexpr std::string_view terminalText =
    "Break key:\n"
    "  Ctrl+\\ (the terminal's quit key) ends the program at the next key\n"
    "  pressed or text written. Ctrl+C and Ctrl+Z are ordinary keys.\n"
    "\n"
    "Terminal:\n"
    "  80 columns and 25 rows, UTF-8, 16 colours (the exact VGA colours\n"
    "  where COLORTERM is truecolor or 24bit). With 24 rows, 24 of the 25\n"
    "  rows are shown (a blank first or last row left out). A smaller\n"
    "  terminal shows a notice until it is enlarged; keys typed meanwhile\n"
    "  are ignored. What is sent follows the terminfo entry that TERM names.\n";

constexpr std::string_view exitStatusText =
    "Exit status:\n"
    "  0  ended as asked (by the break key, or by leaving the menu); after a\n"
    "     hand-over, the status is that of the program started\n"
    "  1  a run-time error (the line \"Error n at pgm-ctr: m\"), or the\n"
    "     program could not start (no terminal it can use) or lost its terminal\n"
    "  2  a bad argument\n";

constexpr std::string_view handOverText =
    "When left, the program starts ./" SUITE_MENU_PROGRAM ", the suite's menu program, from\n"
    "the current folder; without one it ends with the line \"Error 53\".\n"
    "Start it on its own only in a folder you trust; the command fortune-suite\n"
    "runs the programs in the suite's own folder.\n";

void put(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

}  // namespace

std::string_view suiteVersion() { return SUITE_VERSION; }

int answerCommandLine(int argc, const char* const* argv, const ProgramInfo& help) {
    if (argc <= 1) return -1;
    const std::string_view argument = argv[1];
    if (argc == 2 && argument == "--version") {
        const std::string suite = help.name == "fortune-suite" ? "" : " (fortune-suite)";
        put(stdout, std::string(help.name) + suite + " " + std::string(suiteVersion()) + "\n");
        return console::exitStatus::normal;
    }
    if (argc == 2 && argument == "--help") {
        put(stdout, "Usage: " + std::string(help.name) + " [--help | --version]\n\n");
        put(stdout, help.summary);
        put(stdout, "\n\nKeys:\n");
        put(stdout, help.keys);
        put(stdout, "\n");
        put(stdout, terminalText);
        if (help.handsOverToMenu) {
            put(stdout, "\n");
            put(stdout, handOverText);
        }
        put(stdout, "\n");
        put(stdout, exitStatusText);
        put(stdout, "\nSee the manual page " + std::string(help.name) + "(6).\n");
        return console::exitStatus::normal;
    }
    put(stderr, "Usage: " + std::string(help.name) + " [--help | --version]\n");
    return console::exitStatus::badArguments;
}

int runFromCommandLine(int argc, const char* const* argv, const ProgramInfo& info) {
    if (const int status = answerCommandLine(argc, argv, info); status >= 0) return status;
    const auto platform = startTerminalPlatform();
    console::Console con(*platform);
    info.entry(con);
    return console::exitStatus::normal;
}

}  // namespace suite
