#include "tablets.h"

namespace tablets {

namespace {

constexpr std::string_view tabletLetters = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz";

void writeLine(Console& con, int row, int column, std::string_view text) {
    con.moveCursor(row, column);
    con.printText(text);
    con.printNewLine();
}

// A field of `width` columns: one blank, the text, blanks to the end.
std::string field(std::string_view text, int width) {
    std::string s = " ";
    s += text;
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
}

void drawBox(Console& con, const TabletAnswer& answer) {
    const int w = answer.innerWidth;
    const int top = answer.topRow;
    const int column = answer.leftColumn;
    if (answer.foreground || answer.background) con.setColor(answer.foreground, answer.background);
    writeLine(con, top, column, " " + con.charString(218) + con.repeatChar(w, 196) + con.charString(191) + " ");
    int row = top + 1;
    for (std::string_view line : answer.lines)
        writeLine(con, row++, column, " " + con.charString(179) + field(line, w) + con.charString(179) + " ");
    writeLine(con, row, column, " " + con.charString(192) + con.repeatChar(w, 196) + con.charString(217) + " ");
}

void drawPanel(Console& con, const TabletAnswer& answer) {
    const int w = answer.innerWidth;
    const int column = answer.leftColumn;
    con.setColor(4, 4);
    writeLine(con, answer.topRow, column, con.repeatChar(w, 32));
    con.setColor(answer.foreground, answer.background);
    int row = answer.topRow + 1;
    for (std::string_view line : answer.lines) writeLine(con, row++, column, field(line, w));
    con.setColor(4, 4);
    writeLine(con, row, column, con.repeatChar(w, 32));
}

}  // namespace

// ------------------------------------------------------------------ frame

void drawFrame(Console& con) {
    con.setColor(14, 0);
    con.moveCursor(2, 2);
    con.printText(con.charString(201) + con.repeatChar(76, 205) + con.charString(187));
    for (int row = 3; row <= 23; ++row) {
        con.moveCursor(row, 79);
        con.printText(con.charString(186));
        con.moveCursor(row, 2);
        con.printText(con.charString(186));
        con.printNewLine();
    }
    con.moveCursor(24, 2);
    con.printText(con.charString(200) + con.repeatChar(76, 205) + con.charString(188));
}

void clearInterior(Console& con) {
    // Columns 77 and 78 are left alone; no screen writes there.
    for (int row = 3; row <= 23; ++row) {
        con.moveCursor(row, 3);
        con.printText(con.repeatChar(74, 255));
    }
    con.setColor(0, 7);
}

// ------------------------------------------------------------------ title

void showTitle(Console& con) {
    con.setColor(3, 0);
    writeLine(con, 3, 23, " " + con.charString(218) + con.repeatChar(32, 196) + con.charString(191) + " ");
    writeLine(con, 4, 23, " " + con.charString(179) + " F O R T U N E    T E L L I N G " + con.charString(179) + " ");
    writeLine(con, 5, 23, " " + con.charString(179) + "         T A B L E T S          " + con.charString(179) + " ");
    writeLine(con, 6, 23, " " + con.charString(192) + con.repeatChar(32, 196) + con.charString(217) + " ");
    con.setColor(7, 0);
    writeLine(con, 8, 15, " A  METHOD  OF  TELLING  FORTUNES  SUPERIOR  TO  ALL. ");
    writeLine(con, 9, 26, " USED  BY  THE  EGYPTIAN  MAGI ");
    con.setColor(6, 0);
    writeLine(con, 10, 25, " " + con.repeatChar(16, 174) + con.repeatChar(15, 175) + " ");
    con.setColor(5, 0);
    writeLine(con, 12, 6, " RULES:-");
    con.setColor(2, 0);
    writeLine(con, 12, 14, " The  person whose fortune is to be told is to close your eyes");
    writeLine(con, 13, 6, " and touch  the screen with your finger. You can also use Shift Prtsc.");
    writeLine(con, 14, 6, " to get a print out to your printer. On the print-out you do the same.");
    writeLine(con, 15, 6, " What-ever the letter that  you touch (with eyes closed)  ENTER  it on");
    writeLine(con, 16, 6, " the Keyboard, and your Fortune will be told. ");
    con.setColor(4, 0);
    writeLine(con, 19, 6, " IMPORTANT:-  NEVER USE TWICE FOR A DAY AND,  NEVER  ON  A  WEDNESDAY.");
    con.setColor(9, 0);
    writeLine(con, 20, 19, " IF  YOUR  FINGER  DO  NOT  TOUCH  A  LETTER  TRY  AGAIN. ");
    con.setColor(4, 0);
    writeLine(con, 23, 32, con.charString(174) + " TOUCH  SPACEBAR " + con.charString(175));

    while (con.readKey() != " ") {
    }
}

// ------------------------------------------------------------------ tablet

std::string readKeyFrom(Console& con, std::string_view accepted) {
    // The empty test comes first: an empty key is found at position 1.
    std::string key;
    while (key.empty() || console::findSubstring(accepted, key) == 0) key = con.readKey();
    return console::toUpper(key);
}

int showTablet(Console& con) {
    con.setColor(7, 0);
    writeLine(con, 4, 29, con.charString(201) + con.repeatChar(21, 205) + con.charString(187) + " ");
    writeLine(con, 5, 29, con.charString(199) + " T A B L E T    #  1 " + con.charString(182) + " ");
    writeLine(con, 6, 29, con.charString(200) + con.repeatChar(21, 205) + con.charString(188) + " ");
    con.setColor(2, 0);
    for (const PlacedText& row : tabletGrid) writeLine(con, row.row, row.column, row.text);
    con.setColor(0, 3);
    writeLine(con, 21, 23, " TOUCH  A  LETTER  WITH  EYES  CLOSE ");
    con.setColor(10, 0);
    writeLine(con, 23, 32, con.charString(17) + con.repeatChar(17, 32) + con.charString(16));
    con.setColor(12, 0);
    con.moveCursor(23, 34);
    con.setCursorVisible(false);
    con.printText("ENTER SELECTION");
    con.printNewLine();

    const std::string letter = readKeyFrom(con, tabletLetters);
    return letterMap[static_cast<std::size_t>(letter[0] - 'A')];
}

// ------------------------------------------------------------------ answers

std::string showAnswer(Console& con, int number) {
    const TabletAnswer* answer = findAnswer(number);
    if (answer == nullptr) con.reportRuntimeError(console::illegalFunctionCall);
    writeLine(con, 5, 31, " N U M B E R  [" + std::to_string(number) + "] ");
    if (answer->shape == AnswerShape::panel) drawPanel(con, *answer);
    else drawBox(con, *answer);
    return showChoice(con);
}

std::string showChoice(Console& con) {
    con.setColor(4, 0);
    writeLine(con, 22, 31, " Touch <E> Exit ");
    writeLine(con, 23, 31, "       <M> Main ");
    return readKeyFrom(con, "EeMm");
}

// ------------------------------------------------------------------ leaving

void showDocumentation(Console& con) {
    writeLine(con, 3, 28, " D O C U M E N T A T I O N ");
    for (const ColouredText& row : documentationRows) {
        con.setColor(row.foreground, row.background);
        writeLine(con, row.row, row.column, row.text);
    }
    con.setColor(7, 4);
    writeLine(con, 23, 34, " Touch any Key ");

    while (con.readKey().empty()) {
    }
}

void exitToMenu(Console& con) {
    con.setColor(1, 1);
    con.clearScreen();
    con.setColor(7, 0);
    con.clearScreen();
    con.runProgram("TELVA.EXE");
}

// ------------------------------------------------------------------ main

void mainSequence(Console& con) {
    con.clearScreen();
    con.setColor(1, 0);
    con.clearScreen();
    con.setColor(0, 0);
    drawFrame(con);
    for (;;) {
        showTitle(con);
        clearInterior(con);
        const int number = showTablet(con);
        clearInterior(con);
        const std::string choice = showAnswer(con, number);
        clearInterior(con);
        if (choice == "E") {
            showDocumentation(con);
            exitToMenu(con);
        }
    }
}

}  // namespace tablets
