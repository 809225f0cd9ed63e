#include "menu/menu.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "menu/own_folder.h"
#include "suite/program_list.h"

namespace menu {

namespace {

using suite::PlacedText;
using suite::writeLine;
namespace colour = suite::colour;

constexpr int entryCount = static_cast<int>(suite::suitePrograms.size());
constexpr MenuLayout layout = menuLayout(entryCount);
static_assert(layout.fits, "the menu has no room for the list");
constexpr int entryRow(int index) { return layout.firstRow + layout.spacing * index; }
constexpr int entryColumn = 14, titleWidth = 27, menuLineWidth = 22;
constexpr PlacedText leaveEntry = {layout.leaveRow, entryColumn, " Q.>   LEAVE THE SUITE                                 "};

char keyOf(int index) { return static_cast<char>('1' + index); }

std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

// " 1.>   HOROSCOPE                  the twelve signs      "
std::string entryLine(int index, const suite::ProgramInfo& program) {
    std::string title(program.title);
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
    return std::string(" ") + keyOf(index) + ".>   " + padded(title, titleWidth) +
           padded(std::string(program.menuLine), menuLineWidth);
}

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
    for (int index = 0; index < entryCount; ++index)
        writeLine(con, entryRow(index), entryColumn, entryLine(index, suite::suitePrograms[static_cast<std::size_t>(index)]));
    con.setColor(colour::white, colour::black);
    writeLine(con, leaveEntry);
    con.setColor(colour::lightGreen, colour::blue);
    writeLine(con, 19, 16, "Each program brings you back here when you leave it.");
    con.setColor(colour::yellow, colour::blue);
    const std::string line = menuPrompt(entryCount);
    // Centred on column 42, as the title is.
    writeLine(con, 22, 42 - static_cast<int>(line.size()) / 2, line);
}

std::optional<std::string_view> programOfKey(Key key) {
    for (int index = 0; index < entryCount; ++index)
        if (key.isChar(keyOf(index))) return suite::suitePrograms[static_cast<std::size_t>(index)].name;
    return std::nullopt;
}

// Words wrapped into lines of at most 78 characters.
std::string wrapped(std::string_view words) {
    std::string out, line;
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t end = std::min(words.find(' ', at), words.size());
        const std::string_view word = words.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > 78) out += line + "\n", line.clear();
        line += (line.empty() ? "" : " ") + std::string(word);
        at = end + 1;
    }
    return out + line;
}

MenuHelp menuHelp(std::string_view folderPlace) {
    std::string names, keys, commands;
    for (int index = 0; index < entryCount; ++index) {
        const std::string_view separator = index == 0 ? "" : index + 1 == entryCount ? " and " : ", ";
        names += std::string(separator) + std::string(suite::suitePrograms[static_cast<std::size_t>(index)].name);
        keys += std::string(index == 0 ? "" : " / ") + keyOf(index);
        commands += std::string(index == 0 ? "" : " / ") + std::string(suite::suitePrograms[static_cast<std::size_t>(index)].name);
    }
    MenuHelp help;
    help.summary = wrapped("fortune-suite: the menu of the fortune-telling suite, from which " + names +
                           (entryCount == 1 ? " is" : " are") + " started. Each runs in the suite's own folder (" +
                           std::string(folderPlace) + "), where " + std::string(suite::menuProgram) +
                           " is this menu, so leaving a program brings the menu back.");
    help.keys = "  " + padded(keys, 17) + "start " + commands + "\n" +
                "  Q or Escape      leave the menu\n"
                "  any other key    ignored\n";
    return help;
}

std::string menuPrompt(int count) {
    std::string keys(1, keyOf(0));
    for (int index = 1; index < count; ++index) keys += std::string(index + 1 == count ? " OR " : ", ") + keyOf(index);
    return " PRESS " + keys + "  -  Q OR ESC TO LEAVE ";
}

bool isLeaveKey(Key key) { return key.isChar('Q') || key.isChar('q') || key == console::key::escape; }

void run(Console& con) {
    drawMenu(con);
    for (;;) {
        const Key key = con.waitKey();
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
    if (asMenuProgram && std::all_of(suite::suitePrograms.begin(), suite::suitePrograms.end(), [&](const suite::ProgramInfo& program) {
            return isProgramFile(folder + std::string(program.name));
        }))
        return slash == 0 ? folder : executable.substr(0, slash);
    for (const std::string& candidate : {folder + std::string(fromBindir), folder + "suite"}) {
        if (isProgramFile(candidate + "/" + std::string(suite::menuProgram))) return candidate;
    }
    return std::nullopt;
}

}  // namespace menu
