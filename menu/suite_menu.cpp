#include "suite_menu.h"

#include <unistd.h>

#include <array>

namespace suite_menu {

namespace {

struct MenuText {
    int row;
    int column;
    std::string_view text;
};

constexpr std::array<MenuText, 3> entries = {{
    {8, 14, " 1.>   HOROSCOPE                  the twelve signs      "},
    {10, 14, " 2.>   FORTUNE TELLING TABLETS    touch a letter        "},
    {12, 14, " 3.>   MIND CARDS                 your number, guessed  "},
}};
constexpr MenuText leaveEntry = {15, 14, " Q.>   LEAVE THE SUITE                                 "};

void writeAt(Console& con, const MenuText& item) {
    con.moveCursor(item.row, item.column);
    con.printText(item.text);
    con.printNewLine();
}

void drawFrame(Console& con) {
    con.setColor(14, 1);
    con.moveCursor(2, 2);
    con.printText(con.charString(201) + con.repeatChar(76, 205) + con.charString(187));
    for (int row = 3; row <= 23; ++row) {
        con.moveCursor(row, 79);
        con.printText(con.charString(186));
        con.printNewLine();
        con.moveCursor(row, 2);
        con.printText(con.charString(186));
    }
    con.moveCursor(24, 2);
    con.printText(con.charString(200) + con.repeatChar(76, 205) + con.charString(188));
}

[[noreturn]] void startProgram(Console& con, std::string_view program) {
    con.setColor(7, 0);
    con.clearScreen();
    con.runProgram(program);
}

[[noreturn]] void leave(Console& con) {
    con.setColor(7, 0);
    con.clearScreen();
    con.endProgram();
}

}  // namespace

void drawMenu(Console& con) {
    con.setColor(7, 1);
    con.clearScreen();
    drawFrame(con);
    con.setColor(15, 4);
    con.moveCursor(4, 22);
    con.printText("   T H E   F O R T U N E   S U I T E   ");
    con.printNewLine();
    con.setColor(11, 1);
    con.moveCursor(5, 25);
    con.printText(con.repeatChar(33, 196));
    con.printNewLine();
    con.setColor(15, 0);
    for (const MenuText& entry : entries) writeAt(con, entry);
    con.setColor(7, 0);
    writeAt(con, leaveEntry);
    con.setColor(10, 1);
    con.moveCursor(19, 16);
    con.printText("Each program brings you back here when you leave it.");
    con.printNewLine();
    con.setColor(14, 1);
    con.moveCursor(22, 23);
    con.printText(" PRESS 1, 2 OR 3  -  Q OR ESC TO LEAVE ");
    con.printNewLine();
}

std::optional<std::string_view> programOfKey(std::string_view key) {
    if (key == "1") return "horoscope";
    if (key == "2") return "tablets";
    if (key == "3") return "mindcards";
    return std::nullopt;
}

bool isLeaveKey(std::string_view key) { return key == "Q" || key == "q" || key == "\x1b"; }

void mainLoop(Console& con) {
    drawMenu(con);
    for (;;) {
        const std::string key = con.readKey();
        if (const auto program = programOfKey(key)) startProgram(con, *program);
        if (isLeaveKey(key)) leave(con);
    }
}

std::optional<std::string> findSuiteFolder(const std::string& executable, std::string_view fromBindir) {
    const std::size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string folder = executable.substr(0, slash + 1);
    for (const std::string& candidate : {folder + std::string(fromBindir), folder + "suite"}) {
        if (access((candidate + "/TELVA.EXE").c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace suite_menu
