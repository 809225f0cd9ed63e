// The zodiac readings: a menu of the twelve signs, two reading pages for the
// chosen sign, and the way back to the suite's menu program.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/model/console.h"
#include "horoscope/sign_catalogue.h"
#include "suite/kit.h"

namespace horoscope {

using console::Console;

// A prompt at the foot of a reading page and the new lines written after it.
struct KeyPrompt {
    std::string_view text;
    int row;
    int column;
    int newLines;
};

struct SignPrompts {
    KeyPrompt page;  // light cyan, after page 1
    KeyPrompt end;   // bright white, after page 2
};

// Indexed by sign number - 1.
extern const std::array<SignPrompts, 12> promptTable;

// The program's entry: menu, readings, hand-over. Never returns.
[[noreturn]] void run(Console& con);

int runMenu(Console& con);
void drawFrame(Console& con);
char showSign(Console& con, int sign);
void drawSignPage(Console& con, const SignRecord& record, const SignPrompts& prompts, int page);
[[noreturn]] void exitToMenu(Console& con);

}  // namespace horoscope
