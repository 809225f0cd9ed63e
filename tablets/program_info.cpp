#include "tablets/tablets.h"
#include "suite/program_info.h"

namespace tablets {

// The program as the suite knows it (suite/program_info.h).
extern const suite::ProgramInfo info = {
    "tablets",
    "tablets: a tablet of letters to touch with closed eyes; type the letter\n"
    "touched and read the answer it gives.",
    "  Space            on the title screen: show the tablet\n"
    "  a letter         the letter touched on the tablet (others are ignored)\n"
    "  M / E            after an answer: consult again / leave (through a page\n"
    "                   of notes, which any key closes)\n",
    true,
    run,
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
};

}  // namespace tablets
