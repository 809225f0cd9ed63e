// The tablet oracle: a title screen with the rules of use, a tablet of
// letters to touch with closed eyes, the numbered answer of the letter typed,
// and the way back to the suite's menu program through the documentation.
#pragma once

#include <string>
#include <string_view>

#include "tablets/answer_catalogue.h"
#include "console/model/console.h"
#include "tablets/screen_texts.h"
#include "suite/kit.h"

namespace tablets {

using console::Console;

// The program's entry: frame, then consultations until E. Never returns.
[[noreturn]] void run(Console& con);

// The double-line frame on rows 2 to 24, columns 2 to 79; drawn once.
void drawFrame(Console& con);
// Blanks rows 3 to 23, columns 3 to 76, and selects black on white.
void clearInterior(Console& con);
// Returns when the space bar has been read.
void showTitle(Console& con);
// Returns the answer number of the letter typed.
int showTablet(Console& con);
// Draws the answer, then returns the choice of showChoice: E or M.
char showAnswer(Console& con, int number);
char showChoice(Console& con);
// Returns when any key has been read.
void showDocumentation(Console& con);
[[noreturn]] void exitToMenu(Console& con);

}  // namespace tablets
