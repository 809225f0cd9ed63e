#include "mindcards.h"
#include "suite/program_info.h"

namespace mindcards {

// The program as the suite knows it (suite/program_info.h).
extern const suite::ProgramInfo info = {
    .name = "mindcards",
    .summary = "mindcards: think of a whole number from 1 to 60, say for each of six cards\n"
               "whether it shows your number, and the program names it. A telephone rings\n"
               "on the way.",
    .keys = "  Y / N            the card shows your number / does not\n"
            "  R / M / Q        after the verdict: the cards again / the opening screen /\n"
            "                   quit (asking first whether the program was fun:\n"
            "                   Y plays again, Q leaves)\n",
    .handsOverToMenu = true,
    .entry = run,
    .keyRow = "YNRQM",
    .playsSound = true,
};

}  // namespace mindcards
