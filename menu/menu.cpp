#include "menu/menu.h"

#include <algorithm>
#include <array>

#include "menu/own_folder.h"

namespace menu {

namespace {

using suite::PlacedText;
using suite::writeLine;
namespace colour = suite::colour;

// The menu's entries: the key, the line that offers it, the program it
// starts (a command of the suite's list of programs).
struct Entry {
    char key;
    PlacedText line;
    std::string_view program;
};
constexpr std::array<Entry, 3> entries = {{
    {'1', {8, 14, " 1.>   HOROSCOPE                  the twelve signs      "}, "horoscope"},
    {'2', {10, 14, " 2.>   FORTUNE TELLING TABLETS    touch a letter        "}, "tablets"},
    {'3', {12, 14, " 3.>   MIND CARDS                 your number, guessed  "}, "mindcards"},
}};
constexpr PlacedText leaveEntry = {15, 14, " Q.>   LEAVE THE SUITE                                 "};

// The screen the shell or a program finds: cleared to white on black.
void clearForTheNext(Console& con) {
    con.setColor(colour::white, colour::black);
    con.clearScreen();
}

}  // namespace

void drawMenu(Console& con) {
    con.setColor(colour::white, colour::blue);
    con.clearScreen();
    con.setColor(colour::yellow, colour::blue);
    suite::drawDoubleFrame(con, suite::FrameSides::newLineAfterRight);
    con.setColor(colour::brightWhite, colour::red);
    writeLine(con, 4, 22, "   T H E   F O R T U N E   S U I T E   ");
    con.setColor(colour::lightCyan, colour::blue);
    writeLine(con, 5, 25, con.repeatChar(33, suite::glyph::singleHorizontal));
    con.setColor(colour::brightWhite, colour::black);
    for (const Entry& entry : entries) writeLine(con, entry.line);
    con.setColor(colour::white, colour::black);
    writeLine(con, leaveEntry);
    con.setColor(colour::lightGreen, colour::blue);
    writeLine(con, 19, 16, "Each program brings you back here when you leave it.");
    con.setColor(colour::yellow, colour::blue);
    writeLine(con, 22, 23, " PRESS 1, 2 OR 3  -  Q OR ESC TO LEAVE ");
}

std::optional<std::string_view> programOfKey(Key key) {
    for (const Entry& entry : entries)
        if (key.isChar(entry.key)) return entry.program;
    return std::nullopt;
}

bool isLeaveKey(Key key) { return key.isChar('Q') || key.isChar('q') || key == console::key::escape; }

void run(Console& con) {
    drawMenu(con);
    for (;;) {
        const Key key = suite::waitAnyKey(con);
        if (const auto program = programOfKey(key)) {
            clearForTheNext(con);
            con.runProgram(*program);
        }
        if (isLeaveKey(key)) {
            clearForTheNext(con);
            con.endProgram();
        }
    }
}

std::optional<std::string> findSuiteFolder(const std::string& executable, std::string_view fromBindir) {
    const std::size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string folder = executable.substr(0, slash + 1);
    const bool asMenuProgram = std::string_view(executable).substr(slash + 1) == suite::menuProgram;
    if (asMenuProgram && std::all_of(entries.begin(), entries.end(), [&](const Entry& entry) {
            return isProgramFile(folder + std::string(entry.program));
        }))
        return slash == 0 ? folder : executable.substr(0, slash);
    for (const std::string& candidate : {folder + std::string(fromBindir), folder + "suite"}) {
        if (isProgramFile(candidate + "/" + std::string(suite::menuProgram))) return candidate;
    }
    return std::nullopt;
}

}  // namespace menu
