#include "horoscope/horoscope.h"

namespace horoscope {

namespace colour = suite::colour;
using suite::PlacedText;
using suite::writeLine;

namespace {

// The thirteen choices, in the order they are written (white on black; END
// in bright white).
constexpr std::array<PlacedText, 12> signEntries = {{
    {5, 17, " 1.>   CAPRICORN              "},
    {6, 17, " 2.>   AQUARIUS               "},
    {7, 17, " 3.>   PISCES                 "},
    {8, 17, " 4.>   ARIES                 "},
    {9, 17, " 5.>   TAURUS                "},
    {10, 17, " 6.>   GEMINI                "},
    {5, 47, " 7.>   CANCER      "},
    {6, 47, " 8.>   LEO         "},
    {7, 47, " 9.>   VIRGO       "},
    {8, 46, " 10.>   LIBRA       "},
    {9, 46, " 11.>   SCORPIO     "},
    {10, 46, " 12.>   SAGITTARIUS "},
}};
constexpr PlacedText endEntry = {12, 35, " 13.>  END "};

// The birth-date table, left column first (light green on black).
constexpr std::array<PlacedText, 12> birthDates = {{
    {17, 5, " AQUARIUS....(Jan.20 to Feb.18)         "},
    {18, 5, " PISCES......(Feb.19 to Mar.20)         "},
    {19, 5, " ARIES......(Mar.21 to Apr. 19)         "},
    {20, 5, " TAURUS......(Apr.20 to May 20)         "},
    {21, 5, " GEMINI.....(May 21 to June 21)         "},
    {22, 5, " CANCER....(June 22 to July 22)         "},
    {17, 45, " LEO........(July 23 to Aug.22) "},
    {18, 45, " VIRGO......(Aug.23 to Sept.22) "},
    {19, 45, " LIBRA......(Sept.23 to Oct.23) "},
    {20, 45, " SCORPIO.....(Oct.24 to Nov.21) "},
    {21, 45, " SAGITTARIUS.(Nov.22 to Dec.21) "},
    {22, 45, " CAPRICORN...(Dec.22 to Jan 18) "},
}};

void writePrompt(Console& con, const KeyPrompt& prompt) {
    con.moveCursor(prompt.row, prompt.column);
    con.printText(prompt.text);
    for (int i = 0; i < prompt.newLines; ++i) con.printNewLine();
}

void writeSection(Console& con, const SignSection& section) {
    con.setColor(colour::yellow);
    writeLine(con, section.row, 1, section.heading);
    con.setColor(colour::green);
    for (std::size_t k = 0; k < section.lines.size(); ++k)
        writeLine(con, section.row + static_cast<int>(k), k == 0 ? section.bodyColumn : 1, section.lines[k]);
}

}  // namespace

const std::array<SignPrompts, 12> promptTable = {{
    {{" Hit any key for Next Page ", 24, 27, 1}, {"Hit M = MAIN E = END ", 24, 30, 0}},
    {{"Hit any key to continue! ", 24, 28, 2}, {"Hit <M> Main <E> END ", 24, 30, 0}},
    {{"Press any key for next ", 24, 29, 1}, {"Hit <M> Main <E> End ", 24, 30, 1}},
    {{"Hit any key ", 24, 34, 1}, {"ENTER <M> MAIN <E> END", 24, 29, 0}},
    {{"Hit any key ", 24, 35, 1}, {"ENTER <M> Main <E> End ", 24, 29, 0}},
    {{"Hit any Key ", 24, 34, 1}, {"ENTER <M> Main <E> End ", 24, 29, 1}},
    {{"Hit any Key ", 24, 34, 1}, {"ENTER <M> Menu <E> Exit ", 24, 27, 1}},
    {{"Hit any Key ", 25, 35, 0}, {"PRESS <M> Menu <E> Exit ", 24, 28, 1}},
    {{"Press Any Key ", 25, 34, 1}, {"ENTER <M> Menu <E> Exit ", 24, 28, 1}},
    {{"Press Any Key ", 25, 34, 0}, {"ENTER <M> MAIN <E> EXIT ", 24, 28, 0}},
    {{"Tap Any Key ", 25, 32, 0}, {"ENTER <M> Menu <E> End ", 24, 30, 0}},
    {{"Touch Any Key ", 24, 33, 0}, {"ENTER <M> Main <E> End ", 25, 29, 0}},
}};

// ------------------------------------------------------------------ menu

void drawFrame(Console& con) {
    con.clearScreen();
    con.setColor(colour::yellow);
    suite::drawDoubleFrame(con, suite::FrameSides::newLineAfterRight);
}

int runMenu(Console& con) {
    con.clearScreen();
    con.setColor(colour::black, colour::cyan);
    drawFrame(con);
    con.setColor(colour::red, colour::cyan);
    writeLine(con, 3, 19, "   **************  M E N U  **************   ");
    con.printNewLine();
    con.setColor(colour::white, colour::black);
    for (const PlacedText& entry : signEntries) writeLine(con, entry);
    con.setColor(colour::brightWhite);
    writeLine(con, endEntry);
    con.setColor(colour::yellow);
    writeLine(con, {16, 23, " ****** CHECK YOUR BIRTH DATE ****** "});
    con.setColor(colour::lightGreen);
    for (const PlacedText& line : birthDates) writeLine(con, line);
    con.setColor(colour::blink(colour::red));

    for (;;) {
        con.moveCursor(14, 32);
        con.inputLine(" ENTER CHOICE ==> ", false, true);
        const float choice = con.storeSingle(console::parseNumber(con.nextInputField()));
        if (choice < 1 || choice > 13) continue;
        return con.toInteger(choice);
    }
}

// ------------------------------------------------------------------ readings

void drawSignPage(Console& con, const SignRecord& record, const SignPrompts& prompts, int page) {
    con.clearScreen();
    if (page == 1) {
        con.setColor(colour::brightWhite, colour::black);
        writeLine(con, record.title);
        writeLine(con, record.tildeLine);
        for (int s = 0; s < 3; ++s) writeSection(con, record.sections[s]);
        con.setColor(colour::lightCyan);
        writePrompt(con, prompts.page);
        return;
    }
    for (int s = 3; s < 6; ++s) writeSection(con, record.sections[s]);
    const LuckyLine& lucky = record.lucky;
    con.setColor(lucky.baseColour);
    writeLine(con, lucky.row, 1, lucky.baseText);
    for (const ColourWord& word : lucky.words) {
        con.setColor(word.colour);
        writeLine(con, lucky.row, word.column, word.text);
    }
    con.setColor(colour::brightWhite);
    writePrompt(con, prompts.end);
}

char showSign(Console& con, int sign) {
    const SignRecord& record = signCatalogue[sign - 1];
    const SignPrompts& prompts = promptTable[sign - 1];
    drawSignPage(con, record, prompts, 1);
    con.waitKey();
    drawSignPage(con, record, prompts, 2);
    return suite::readKeyFrom(con, "MmEe");
}

void exitToMenu(Console& con) {
    con.clearScreen();
    con.setColor(colour::white, colour::black);
    con.clearScreen();
    suite::handOverToMenu(con);
}

void run(Console& con) {
    for (;;) {
        const int choice = runMenu(con);
        if (choice == 13) exitToMenu(con);
        if (showSign(con, choice) == 'E') exitToMenu(con);
    }
}

}  // namespace horoscope
