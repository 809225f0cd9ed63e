// Hand-overs on Windows, which has no exec: the plain-data half, built and
// tested on every system.
//
// The session. The first program of the suite started from a shell (or from
// Explorer) is the session's anchor. When its program hands over, the
// anchor starts the next program in the same console and waits for it; from
// then on it only waits. Every later program hands over by starting the next
// one itself, suspended, passing the new process to the anchor (a duplicate
// of its handle, through a pipe the anchor's programs inherit) and ending;
// the anchor then waits for the new one. So a session of any length holds
// two processes, the anchor and the program on the screen, and the shell,
// which waits for the anchor, shows no prompt until the last program ends;
// the anchor then ends with that program's exit status. Where the anchor is
// the menu and a program hands back to it, the menu is started anew: it
// keeps nothing between runs.
//
// The programs find the anchor by an environment variable it sets for them,
// `FORTUNE_SUITE_SESSION`, holding the inherited handles' values: the
// anchor's own process and the pipe's writing end. A program that finds none
// (or one it cannot use) is an anchor itself.
//
// The program file: the name as given, in the current folder (".\NAME"),
// with ".exe" added when it has no extension (TELVA.EXE has one), started
// with CreateProcessW and an explicit application name: no search path, no
// shell, no arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console::windows {

inline constexpr std::string_view sessionVariable = "FORTUNE_SUITE_SESSION";

// Handle values, as numbers.
struct SessionLink {
    std::uint64_t anchorProcess = 0;
    std::uint64_t channel = 0;
    friend constexpr bool operator==(SessionLink, SessionLink) = default;
};

std::string formatSessionLink(SessionLink link);
// The link in the variable's value; nothing for anything else.
std::optional<SessionLink> parseSessionLink(std::string_view value);

enum class HandOverWay {
    startAndWait,  // the anchor: start the program, wait for it, then for each one after it
    passToAnchor,  // a program of a session: start it, pass it to the anchor, end
};
HandOverWay handOverWay(const std::optional<SessionLink>& link);

// The program file a name stands for, relative to the current folder.
std::string programFile(std::string_view name);

// The errno value the console's run-time errors are chosen by, for a Windows
// error code (GetLastError) of a failed start.
int errnoOfStartError(std::uint32_t windowsError);

}  // namespace console::windows
