// The number-card mind reader: the user thinks of a whole number from 1 to
// 60, hears the phone ring while the program "calls up" the mind, answers six
// cards of numbers with Y or N, and is told the number, the sum of the values
// of the cards answered yes. Then R asks the cards again, M goes back to the
// opening screen, and Q asks whether the program is fun: Y asks the cards
// again, Q shows a farewell and starts the suite's menu program.
//
// Every screen but the closing ones is drawn inside a yellow double-line frame
// (rows 2 to 24, columns 2 to 79) on blue. The only value passed from screen
// to screen is the card total, kept by run and handed to the screens
// that set or read it.
#pragma once

#include <string>
#include <string_view>

#include "mindcards/card_table.h"
#include "console/model/console.h"
#include "suite/kit.h"

namespace mindcards {

using console::Console;

// The program's entry: opening, ringing, cards, verdict and the ways back,
// until the farewell hands over to the menu program. Never returns.
[[noreturn]] void run(Console& con);

// ---- Frame, opening and waiting effects
// Clears the screen, draws the yellow frame, leaves 15 on 1 selected.
void drawFrame(Console& con);
// Blanks rows 3 to 23, columns 3 to 77, in the current colours (unchanged).
void clearInterior(Console& con);
// The boxed request to think of a number, 2 seconds, then the red phone line.
// Leaves 7 on 1 selected.
void showOpening(Console& con);
// Four bursts of a two-tone ring, each followed by an idle count, then 10
// ticks of inaudible tone. Returns once the last tone is queued, while the
// queued tones still sound.
void playPhoneRing(Console& con);
// The pause after each ring burst: a count from 1 to 1500 bound to no clock.
void countIdly();
// The waiting screen shown before the verdict. Leaves 14 on 1 selected.
void showComputing(Console& con);

// ---- The cards
// Draws card `card` (1..6), waits for Y or N and adds the card's value to
// `cardTotal` on Y. Card 1 first resets the total to 0.
void askCard(Console& con, int card, int& cardTotal);
// Cards 1 to 6 in turn; `cardTotal` then holds the number.
void runCards(Console& con, int& cardTotal);
// True when the total names a number on the cards: 1 to 60.
bool isPlausibleTotal(int cardTotal);
// Written onto the waiting screen for totals 0 and 61 to 63; waits 8 seconds.
void showRangeTaunt(Console& con);

// ---- Verdict and closing choices
// The honesty warning, the taunt and the number in a red box. Leaves
// foreground 7 on blue selected.
void showVerdict(Console& con, int cardTotal);
// R (retry), Q (quit) or M (main).
char askRetryQuitMain(Console& con);
// Clears the screen, asks the question and returns Q or Y. Its last line
// scrolls the screen up by one row.
char askFunQuestion(Console& con);
// Clears the screen, shows the farewell for 8 seconds.
void showFarewell(Console& con);
// Clears the screen to black and starts the menu program.
[[noreturn]] void exitToMenu(Console& con);

}  // namespace mindcards
