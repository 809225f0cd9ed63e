#include "suite/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/model/console.h"
#include "console/model/exit_status.h"
#include "suite/start.h"

namespace suite {

namespace {

constexpr std::string_view exitStatusText =
    "Exit status:\n"
    "  0  ended as asked (by the break key, or by leaving the menu); after a\n"
    "     hand-over, the status is that of the program started\n"
    "  1  a run-time error (the line \"Error n at pgm-ctr: m\"), or the\n"
    "     program could not start (no terminal it can use) or lost its terminal,\n"
    "     or the help or version could not be written\n"
    "  2  a bad argument\n";

constexpr std::string_view handOverText =
    "When left, the program starts ./" SUITE_MENU_PROGRAM ", the suite's menu program, from\n"
    "the current folder; without one it ends with the line \"Error 53\".\n"
    "Start it on its own only in a folder you trust; the command fortune-suite\n"
    "runs the programs in the suite's own folder.\n";

void put(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

// The answer written to standard output, all of it: where it could not be
// (a full disk, a closed standard output, any write error) one line on
// standard error and the write-error status, since a script that reads the
// answer would otherwise take a part of it, or nothing, for all of it.
int answered(std::string_view program, const char* what) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return console::exitStatus::normal;
    const int error = errno;
    std::fprintf(stderr, "%.*s: cannot write the %s: %s\n", static_cast<int>(program.size()), program.data(), what,
                 error != 0 ? std::strerror(error) : "write error");
    return console::exitStatus::writeError;
}

}  // namespace

std::string_view suiteVersion() { return SUITE_VERSION; }

int answerCommandLine(int argc, const char* const* argv, const ProgramInfo& help) {
    if (argc <= 1) return -1;
    const std::string_view argument = argv[1];
    const bool reader = !readerHelpText().empty();
    const std::string usage =
        "Usage: " + std::string(help.name) + (reader ? " [--reader | --help | --version]\n" : " [--help | --version]\n");
    if (argc == 2 && argument == "--reader" && reader) {
        askReaderMode();
        return -1;
    }
    if (argc == 2 && argument == "--version") {
        const std::string suite = help.name == "fortune-suite" ? "" : " (fortune-suite)";
        errno = 0;
        put(stdout, std::string(help.name) + suite + " " + std::string(suiteVersion()) + "\n");
        return answered(help.name, "version");
    }
    if (argc == 2 && asksForHelp(argument)) {
        errno = 0;
        put(stdout, usage + "\n");
        put(stdout, help.summary);
        put(stdout, "\n\nKeys:\n");
        put(stdout, help.keys);
        put(stdout, "\n");
        put(stdout, terminalHelpText());
        if (reader) {
            put(stdout, "\n");
            put(stdout, readerHelpText());
        }
        if (help.playsSound) {
            put(stdout, "\n");
            put(stdout, soundHelpText());
        }
        if (help.handsOverToMenu) {
            put(stdout, "\n");
            put(stdout, handOverText);
        }
        put(stdout, "\n");
        put(stdout, exitStatusText);
        put(stdout, "\n" + furtherHelp(help.name));
        return answered(help.name, "help");
    }
    put(stderr, usage);
    return console::exitStatus::badArguments;
}

int runFromCommandLine(int argc, const char* const* argv, const ProgramInfo& info, void (*entry)(console::Console&)) {
    if (const int status = answerCommandLine(argc, argv, info); status >= 0) return status;
    const auto platform = startTerminalPlatform(info.name);
    console::Console con(*platform);
    entry(con);
    return console::exitStatus::normal;
}

}  // namespace suite
