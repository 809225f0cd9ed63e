#include "horoscope.h"
#include "console/posix/terminal_platform.h"

int main() {
    console::TerminalPlatform platform;
    console::Console con(platform);
    horoscope::mainLoop(con);
}
