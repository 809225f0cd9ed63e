#include "tablets/tablets.h"

namespace tablets {

namespace colour = suite::colour;
namespace glyph = suite::glyph;
using suite::boxLine;
using suite::boxRow;
using suite::writeLine;

namespace {

constexpr std::string_view tabletLetters = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz";

// A single-line box line or row with one blank on each side.
std::string singleTop(Console& con, int width) {
    return " " + boxLine(con, glyph::singleTopLeft, glyph::singleHorizontal, width, glyph::singleTopRight) + " ";
}
std::string singleRow(Console& con, std::string_view inside) {
    return " " + boxRow(con, glyph::singleVertical, inside, glyph::singleVertical) + " ";
}
std::string singleBottom(Console& con, int width) {
    return " " + boxLine(con, glyph::singleBottomLeft, glyph::singleHorizontal, width, glyph::singleBottomRight) + " ";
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
    writeLine(con, top, column, singleTop(con, w));
    int row = top + 1;
    for (std::string_view line : answer.lines) writeLine(con, row++, column, singleRow(con, field(line, w)));
    writeLine(con, row, column, singleBottom(con, w));
}

void drawPanel(Console& con, const TabletAnswer& answer) {
    const int w = answer.innerWidth;
    const int column = answer.leftColumn;
    con.setColor(colour::red, colour::red);
    writeLine(con, answer.topRow, column, con.repeatChar(w, ' '));
    con.setColor(answer.foreground, answer.background);
    int row = answer.topRow + 1;
    for (std::string_view line : answer.lines) writeLine(con, row++, column, field(line, w));
    con.setColor(colour::red, colour::red);
    writeLine(con, row, column, con.repeatChar(w, ' '));
}

}  // namespace

// ------------------------------------------------------------------ frame

void drawFrame(Console& con) {
    con.setColor(colour::yellow, colour::black);
    suite::drawDoubleFrame(con, suite::FrameSides::newLineAfterLeft);
}

void clearInterior(Console& con) {
    // Columns 77 and 78 are left alone; no screen writes there.
    suite::fillInterior(con, 74, false);
    con.setColor(colour::black, colour::white);
}

// ------------------------------------------------------------------ title

void showTitle(Console& con) {
    con.setColor(colour::cyan, colour::black);
    writeLine(con, 3, 23, singleTop(con, 32));
    writeLine(con, 4, 23, singleRow(con, " F O R T U N E    T E L L I N G "));
    writeLine(con, 5, 23, singleRow(con, "         T A B L E T S          "));
    writeLine(con, 6, 23, singleBottom(con, 32));
    con.setColor(colour::white, colour::black);
    writeLine(con, 8, 15, " A  METHOD  OF  TELLING  FORTUNES  SUPERIOR  TO  ALL. ");
    writeLine(con, 9, 26, " USED  BY  THE  EGYPTIAN  MAGI ");
    con.setColor(colour::brown, colour::black);
    writeLine(con, 10, 25, " " + con.repeatChar(16, glyph::guillemetLeft) + con.repeatChar(15, glyph::guillemetRight) + " ");
    con.setColor(colour::magenta, colour::black);
    writeLine(con, 12, 6, " RULES:-");
    con.setColor(colour::green, colour::black);
    writeLine(con, 12, 14, " The  person whose fortune is to be told is to close your eyes");
    writeLine(con, 13, 6, " and touch  the screen with your finger. You can also use Shift Prtsc.");
    writeLine(con, 14, 6, " to get a print out to your printer. On the print-out you do the same.");
    writeLine(con, 15, 6, " What-ever the letter that  you touch (with eyes closed)  ENTER  it on");
    writeLine(con, 16, 6, " the Keyboard, and your Fortune will be told. ");
    con.setColor(colour::red, colour::black);
    writeLine(con, 19, 6, " IMPORTANT:-  NEVER USE TWICE FOR A DAY AND,  NEVER  ON  A  WEDNESDAY.");
    con.setColor(colour::lightBlue, colour::black);
    writeLine(con, 20, 19, " IF  YOUR  FINGER  DO  NOT  TOUCH  A  LETTER  TRY  AGAIN. ");
    con.setColor(colour::red, colour::black);
    writeLine(con, 23, 32, boxRow(con, glyph::guillemetLeft, " TOUCH  SPACEBAR ", glyph::guillemetRight));

    suite::readKeyFrom(con, " ");
}

// ------------------------------------------------------------------ tablet

int showTablet(Console& con) {
    con.setColor(colour::white, colour::black);
    writeLine(con, 4, 29, boxLine(con, glyph::doubleTopLeft, glyph::doubleHorizontal, 21, glyph::doubleTopRight) + " ");
    writeLine(con, 5, 29, boxRow(con, glyph::doubleVerticalRightTee, " T A B L E T    #  1 ", glyph::doubleVerticalLeftTee) + " ");
    writeLine(con, 6, 29, boxLine(con, glyph::doubleBottomLeft, glyph::doubleHorizontal, 21, glyph::doubleBottomRight) + " ");
    con.setColor(colour::green, colour::black);
    for (const suite::PlacedText& row : tabletGrid) writeLine(con, row);
    con.setColor(colour::black, colour::cyan);
    writeLine(con, 21, 23, " TOUCH  A  LETTER  WITH  EYES  CLOSE ");
    con.setColor(colour::lightGreen, colour::black);
    writeLine(con, 23, 32, boxLine(con, glyph::pointerLeft, ' ', 17, glyph::pointerRight));
    con.setColor(colour::lightRed, colour::black);
    con.moveCursor(23, 34);
    con.setCursorVisible(false);
    con.printText("ENTER SELECTION");
    con.printNewLine();

    const char letter = suite::readKeyFrom(con, tabletLetters);
    return letterMap[static_cast<std::size_t>(letter - 'A')];
}

// ------------------------------------------------------------------ answers

char showAnswer(Console& con, int number) {
    const TabletAnswer* answer = findAnswer(number);
    if (answer == nullptr) con.reportRuntimeError(console::illegalFunctionCall);
    writeLine(con, 5, 31, " N U M B E R  [" + std::to_string(number) + "] ");
    if (answer->shape == AnswerShape::panel) drawPanel(con, *answer);
    else drawBox(con, *answer);
    return showChoice(con);
}

char showChoice(Console& con) {
    con.setColor(colour::red, colour::black);
    writeLine(con, 22, 31, " Touch <E> Exit ");
    writeLine(con, 23, 31, "       <M> Main ");
    return suite::readKeyFrom(con, "EeMm");
}

// ------------------------------------------------------------------ leaving

void showDocumentation(Console& con) {
    writeLine(con, 3, 28, " D O C U M E N T A T I O N ");
    for (const ColouredText& row : documentationRows) {
        con.setColor(row.foreground, row.background);
        writeLine(con, row.row, row.column, row.text);
    }
    con.setColor(colour::white, colour::red);
    writeLine(con, 23, 34, " Touch any Key ");

    con.waitKey();
}

void exitToMenu(Console& con) {
    con.setColor(colour::blue, colour::blue);
    con.clearScreen();
    con.setColor(colour::white, colour::black);
    con.clearScreen();
    suite::handOverToMenu(con);
}

// ------------------------------------------------------------------ main

void run(Console& con) {
    con.clearScreen();
    con.setColor(colour::blue, colour::black);
    con.clearScreen();
    con.setColor(colour::black, colour::black);
    drawFrame(con);
    for (;;) {
        showTitle(con);
        clearInterior(con);
        const int number = showTablet(con);
        clearInterior(con);
        const char choice = showAnswer(con, number);
        clearInterior(con);
        if (choice == 'E') {
            showDocumentation(con);
            exitToMenu(con);
        }
    }
}

}  // namespace tablets
