// mindcards in a browser tab.
#include "mindcards.h"
#include "console/web/web_platform.h"

int main() {
    console::WebPlatform platform;
    console::Console con(platform);
    mindcards::mainSequence(con);
}
