#include "horoscope/horoscope.h"
#include "suite/program_info.h"

namespace horoscope {

// The program as the suite knows it (suite/program_info.h).
extern const suite::ProgramInfo info = {
    "horoscope",
    "horoscope: the twelve signs of the zodiac, each with two pages of character\n"
    "reading, chosen from a menu that also lists the birth dates of each sign.",
    "  1 to 12, Enter   read the sign of that number (the menu lists them)\n"
    "  13, Enter        leave\n"
    "  Backspace        take back the last digit typed; Escape clears the reply\n"
    "  any key          on the first page of a reading: the second page\n"
    "  M / E            on the second page: back to the menu / leave\n",
    true,
    run,
    "0123456789ME",
};

}  // namespace horoscope
