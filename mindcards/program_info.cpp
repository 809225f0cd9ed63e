#include "mindcards/mindcards.h"
#include "suite/program_info.h"

namespace mindcards {

// The program as the suite knows it (suite/program_info.h).
extern const suite::ProgramInfo info = {
    "mindcards",
    "mindcards: think of a whole number from 1 to 60, say for each of six cards\n"
    "whether it shows your number, and the program names it. A telephone rings\n"
    "through the default audio device (SDL2) on the way; without one, and in an\n"
    "SSH session (whose player hears nothing of this machine), it is silent;\n"
    "FORTUNE_SUITE_SOUND=on or FORTUNE_SUITE_SOUND=off overrides that.",
    "  Y / N            the card shows your number / does not\n"
    "  R / M / Q        after the verdict: the cards again / the opening screen /\n"
    "                   quit (asking first whether the program was fun:\n"
    "                   Y plays again, Q leaves)\n",
    true,
    run,
    "YNRQM",
};

}  // namespace mindcards
