#include "horoscope.h"
#include "suite/command_line.h"

namespace {

constexpr suite::ProgramHelp help = {
    "horoscope",
    "horoscope: the twelve signs of the zodiac, each with two pages of character\n"
    "reading, chosen from a menu that also lists the birth dates of each sign.",
    "  1 to 12, Enter   read the sign of that number (the menu lists them)\n"
    "  13, Enter        leave\n"
    "  Backspace        take back the last digit typed; Escape clears the reply\n"
    "  any key          on the first page of a reading: the second page\n"
    "  M / E            on the second page: back to the menu / leave\n",
    true,
};

}  // namespace

int main(int argc, char** argv) { return suite::runFromCommandLine(argc, argv, help, horoscope::run); }
