#include "mindcards/mindcards.h"

namespace mindcards {

namespace colour = suite::colour;
namespace glyph = suite::glyph;
using suite::writeLine;

namespace {

constexpr int vertical = glyph::doubleVertical;

// ╔ or ╚, `width` × ═, ╗ or ╝.
std::string boxTop(Console& con, int width) {
    return suite::boxLine(con, glyph::doubleTopLeft, glyph::doubleHorizontal, width, glyph::doubleTopRight);
}
std::string boxBottom(Console& con, int width) {
    return suite::boxLine(con, glyph::doubleBottomLeft, glyph::doubleHorizontal, width, glyph::doubleBottomRight);
}

// A box row whose right side is written on a line of its own: ║ and `inside`
// at (row, column), a new line, then ║ at `rightColumn`.
void writeBoxRow(Console& con, int row, int column, std::string_view inside, int rightColumn) {
    con.moveCursor(row, column);
    con.printText(con.charString(vertical));
    con.printText(inside);
    con.printNewLine();
    writeLine(con, row, rightColumn, con.charString(vertical));
}

}  // namespace

// ------------------------------------------------------------------ flow

void run(Console& con) {
    int cardTotal = 0;
    for (;;) {
        // Opening entry.
        con.clearScreen();
        con.setColor(colour::blue, colour::blue);
        drawFrame(con);
        showOpening(con);
        playPhoneRing(con);
        for (;;) {
            // Retry entry.
            clearInterior(con);
            runCards(con, cardTotal);
            con.setColor(colour::black, colour::blue);
            clearInterior(con);
            showComputing(con);
            if (!isPlausibleTotal(cardTotal)) {
                showRangeTaunt(con);
                break;
            }
            con.delaySeconds(8);
            clearInterior(con);
            showVerdict(con, cardTotal);
            const char choice = askRetryQuitMain(con);
            if (choice == 'M') break;
            if (choice == 'Q' && askFunQuestion(con) == 'Q') {
                showFarewell(con);
                exitToMenu(con);
            }
            // R on the verdict or Y to the fun question: the cards again.
        }
    }
}

// ------------------------------------------------------------------ frame

void drawFrame(Console& con) {
    con.clearScreen();
    con.setColor(colour::yellow, colour::blue);
    suite::drawDoubleFrame(con, suite::FrameSides::newLineAfterRight);
    con.setColor(colour::brightWhite, colour::blue);
}

void clearInterior(Console& con) {
    // 75 cells from column 3: column 78, next to the frame, is never written.
    suite::fillInterior(con, 75, true);
}

// ------------------------------------------------------------------ opening

void showOpening(Console& con) {
    writeLine(con, 6, 10, boxTop(con, 60));
    writeBoxRow(con, 7, 10, "     T H I N K   O F   A N Y   N U M B E R   F R O M ", 71);
    writeLine(con, 8, 10, con.charString(vertical));
    writeLine(con, 8, 71, con.charString(vertical));
    writeBoxRow(con, 9, 10, "            O N E  ( 1 )  T O  S I X T Y  ( 60 ) ", 71);
    writeLine(con, 10, 10, boxBottom(con, 60));

    con.setColor(colour::lightGreen, colour::blue);
    writeLine(con, 15, 13, "KEEP IN YOUR MIND OR WRITE DOWN THE NUMBER YOU THINK OF.");
    writeLine(con, 17, 13, "I WILL WAIT ON YOU FOR A FEW SECONDS BEFORE I CONTINUE.");

    con.delaySeconds(2);
    con.setColor(colour::yellow, colour::red);
    writeLine(con, 23, 8, " IGNORE THE PHONE! I AM ONLY CALLING UP YOUR MIND FOR THE NUMBER. ");
    con.setColor(colour::white, colour::blue);
}

// The pause between ring bursts is real work tied to no clock, so its length
// is the machine's; while it is far shorter than the 32 queued tones (about
// 0.96 second) still to sound, the bursts follow one another without an
// audible gap. bench/idle_count_bench prints the figure for the machine it
// runs on (bench/README.md). The counter is volatile so that the compiler
// keeps every step of the count.
void countIdly() {
    for (volatile int count = 1; count <= 1500;) count = count + 1;
}

void playPhoneRing(Console& con) {
    for (int burst = 1; burst <= 4; ++burst) {
        for (int pair = 1; pair <= 25; ++pair) {
            con.playTone(540, 0.6);
            con.playTone(650, 0.5);
        }
        countIdly();
    }
    con.playTone(32767, 10);  // far above hearing: 10 ticks of silence
}

void showComputing(Console& con) {
    con.setColor(colour::lightRed, colour::blue);
    writeLine(con, 4, 19, " C O M P U T E R   V E R S U S   H U M A N ");
    writeLine(con, 5, 18, " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ ");
    con.setColor(colour::yellow, colour::blue);
    writeLine(con, 8, 8, " MY  MY!  PLEASE YOU WILL HAVE TO WAIT A FEW SECONDS, LET ME TAKE THE ");
    writeLine(con, 9, 8, " ANSWER FROM MY MICROPROCESSOR AND CALCULATE IT WITH YOUR BRAIN WAVES ");
}

// ------------------------------------------------------------------ cards

void askCard(Console& con, int card, int& cardTotal) {
    const CardRecord& record = cardTable[card - 1];
    // Every card has the same texts in the same places, so each one simply
    // overwrites the one before.
    con.setColor(colour::white, colour::blue);
    writeLine(con, 6, 26, record.title);
    writeLine(con, 9, 25, boxTop(con, 30));
    for (int r = 0; r < 5; ++r) {
        con.moveCursor(10 + r, 25);
        con.printText(con.charString(vertical));
        con.printText(record.rows[r]);
        con.printText(con.charString(vertical));
        con.printNewLine();
    }
    writeLine(con, 15, 25, boxBottom(con, 30));
    writeLine(con, 20, 25, " SEE YOUR NUMBER ON THIS CARD ?");
    con.setColor(colour::black, colour::white);
    con.moveCursor(23, 26);
    con.printText(con.charString(glyph::pointerLeft));
    con.printText("=== ENTER [Y] YES [N] NO ===");
    con.printText(con.charString(glyph::pointerRight));
    con.printNewLine();

    const char key = suite::readKeyFrom(con, "YyNn");
    if (card == 1) cardTotal = 0;
    if (key == 'Y') cardTotal += record.value;
}

void runCards(Console& con, int& cardTotal) {
    for (int card = 1; card <= 6; ++card) askCard(con, card, cardTotal);
}

bool isPlausibleTotal(int cardTotal) { return cardTotal >= 1 && cardTotal <= 60; }

void showRangeTaunt(Console& con) {
    con.setColor(colour::lightRed);
    con.moveCursor(13, 25);
    con.printText(" DO  NOT  THINK  I  AM  STUPID ");
    writeLine(con, 15, 15, " TRY  AGAIN  I  AM  RETURNING  TO  THE  MAIN  MENU ");
    con.delaySeconds(8);
}

// ------------------------------------------------------------------ verdict

void showVerdict(Console& con, int cardTotal) {
    con.setColor(colour::white, colour::blue);
    writeLine(con, 3, 9, " IF YOU TRY NOT TO PLAY HONEST WITH ME YOU WILL RECEIVE THE WRONG ");
    writeLine(con, 4, 9, " ANSWER. PLEASE LOOK  AT  THE  CARDS CAREFULLY FOR THE NUMBER YOU ");
    writeLine(con, 5, 9, " SELECTED AND ENTER <Y> FOR YES AND <N> FOR NO. AND I WILL BE  OK ");
    con.setColor(colour::yellow);
    writeLine(con, 7, 9, " M Y   F R I E N D    I F    M Y    A N S W E R   I S   W R O N G ");
    con.setColor(colour::lightGreen, colour::blue);
    writeLine(con, 8, 37, " Y O U ");
    con.setColor(colour::yellow, colour::blue);
    writeLine(con, 9, 9, " * T R I E D  TO   O U T S M A R T    T H I S    C O M P U T E R * ");
    con.setColor(colour::lightRed);
    writeLine(con, 11, 25, " THIS IS THE NUMBER YOU THOUGHT ");
    con.setColor(colour::brightWhite);
    writeLine(con, 14, 38, " OF ");

    // The number fills columns 38 to 41 from 10 on; a one-digit number leaves
    // column 41 as the blanked interior, blue inside the red box.
    con.setColor(colour::yellow, colour::red);
    writeLine(con, 16, 37, boxTop(con, 4));
    writeBoxRow(con, 17, 37, console::formatNumber(cardTotal), 42);
    writeLine(con, 18, 37, boxBottom(con, 4));

    con.setColor(colour::yellow, colour::blue);
    writeLine(con, 21, 28, "         { R }   RETRY ");
    writeLine(con, 22, 28, " TYPE    { Q }   QUIT  ");
    writeLine(con, 23, 28, "         { M }   MAIN  ");
    con.setColor(colour::white);
}

char askRetryQuitMain(Console& con) { return suite::readKeyFrom(con, "RrQqMm"); }

char askFunQuestion(Console& con) {
    con.clearScreen();
    con.setColor(colour::green, colour::green);
    writeLine(con, 12, 19, con.repeatChar(44, ' '));
    con.setColor(colour::blue, colour::white);
    writeLine(con, 13, 19, " D O   Y O U    T H I N K   I   A M   F U N ");
    con.setColor(colour::green, colour::green);
    writeLine(con, 14, 19, con.repeatChar(44, ' '));
    con.setColor(colour::white, colour::blue);
    writeLine(con, 23, 28, " ENTER   { Q } QUIT ");
    // The new line on row 24 scrolls the screen: everything settles one row
    // higher and row 24 is left blank.
    writeLine(con, 24, 28, "         { Y } YES  ");
    return suite::readKeyFrom(con, "QqYy");
}

void showFarewell(Console& con) {
    con.clearScreen();
    con.setColor(colour::yellow, colour::black);
    writeLine(con, 13, 18, " YOU ARE SATISFIED YOU CAN'T BEAT THE COMPUTER ");
    con.delaySeconds(8);
}

void exitToMenu(Console& con) {
    con.clearScreen();
    con.setColor(colour::black, colour::black);
    suite::handOverToMenu(con);
}

}  // namespace mindcards
