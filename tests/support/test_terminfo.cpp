#include "tests/support/test_terminfo.h"

#include <stdlib.h>

#include "console/terminal/terminal_profile.h"

namespace support {

namespace {
std::string directories() {
    const char* old = getenv("TERMINFO_DIRS");
    return std::string(SUITE_TEST_TERMINFO_DIR) + ":" + (old ? old : "");
}
}  // namespace

std::string testTerminfoEnvironment() { return "TERMINFO_DIRS=" + directories(); }

void useTestTerminfo() {
    static const bool done = [] { return setenv("TERMINFO_DIRS", directories().c_str(), 1) == 0; }();
    (void)done;
}

bool terminfoHas(const std::string& term) {
    console::ProfileEnvironment environment;
    environment.term = term;
    return console::makeProfile(environment).fromTerminfo;
}

}  // namespace support
