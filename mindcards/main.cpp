#include "mindcards.h"
#include "console/posix/terminal_platform.h"

int main() {
    console::TerminalPlatform platform;
    console::Console con(platform);
    mindcards::mainSequence(con);
}
