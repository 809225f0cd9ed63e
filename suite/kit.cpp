#include "suite/kit.h"

#include <algorithm>

namespace suite {

namespace {

constexpr int frameTop = 2, frameBottom = 24, frameLeft = 2, frameRight = 79;
constexpr int frameWidth = frameRight - frameLeft - 1;  // horizontals between the corners
constexpr int interiorTop = frameTop + 1, interiorBottom = frameBottom - 1, interiorLeft = frameLeft + 1;

}  // namespace

void writeLine(Console& con, int row, int column, std::string_view text) {
    con.moveCursor(row, column);
    con.printText(text);
    con.printNewLine();
}

void writeLine(Console& con, const PlacedText& line) { writeLine(con, line.row, line.column, line.text); }

std::string boxLine(Console& con, int left, int middle, int width, int right) {
    return con.charString(left) + con.repeatChar(width, middle) + con.charString(right);
}

std::string boxRow(Console& con, int left, std::string_view inside, int right) {
    std::string row = con.charString(left);
    row += inside;
    return row + con.charString(right);
}

void drawDoubleFrame(Console& con, FrameSides sides) {
    con.moveCursor(frameTop, frameLeft);
    con.printText(boxLine(con, glyph::doubleTopLeft, glyph::doubleHorizontal, frameWidth, glyph::doubleTopRight));
    for (int row = interiorTop; row <= interiorBottom; ++row) {
        con.moveCursor(row, frameRight);
        con.printText(con.charString(glyph::doubleVertical));
        if (sides == FrameSides::newLineAfterRight) con.printNewLine();
        con.moveCursor(row, frameLeft);
        con.printText(con.charString(glyph::doubleVertical));
        if (sides == FrameSides::newLineAfterLeft) con.printNewLine();
    }
    con.moveCursor(frameBottom, frameLeft);
    con.printText(boxLine(con, glyph::doubleBottomLeft, glyph::doubleHorizontal, frameWidth, glyph::doubleBottomRight));
}

void fillInterior(Console& con, int width, bool newLines) {
    for (int row = interiorTop; row <= interiorBottom; ++row) {
        con.moveCursor(row, interiorLeft);
        con.printText(con.repeatChar(width, glyph::fillBlank));
        if (newLines) con.printNewLine();
    }
}

char readKeyFrom(Console& con, std::string_view accepted) {
    for (;;) {
        const Key key = con.waitKey();
        const char c = static_cast<char>(key.code());
        if (key.isChar() && accepted.find(c) != std::string_view::npos) return console::toUpper(std::string(1, c))[0];
    }
}

void handOverToMenu(Console& con) { con.runProgram(menuProgram); }

}  // namespace suite
