#include "tablets.h"
#include "suite/command_line.h"

namespace {

constexpr suite::ProgramHelp help = {
    "tablets",
    "tablets: a tablet of letters to touch with closed eyes; type the letter\n"
    "touched and read the answer it gives.",
    "  Space            on the title screen: show the tablet\n"
    "  a letter         the letter touched on the tablet (others are ignored)\n"
    "  M / E            after an answer: consult again / leave (through a page\n"
    "                   of notes, which any key closes)\n",
    true,
};

}  // namespace

int main(int argc, char** argv) { return suite::runFromCommandLine(argc, argv, help, tablets::run); }
