// mindcards in a browser tab.
#include "mindcards.h"
#include "console/web/web_platform.h"
#include "suite/kit.h"

int main() {
    console::WebPlatform platform(suite::menuProgram);
    console::Console con(platform);
    mindcards::run(con);
}
