#include "mindcards.h"
#include "terminal_platform.h"

int main() {
    console::TerminalPlatform platform;
    console::Console con(platform);
    mindcards::mainSequence(con);
}
