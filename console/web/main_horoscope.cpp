// horoscope in a browser tab.
#include "horoscope.h"
#include "console/web/web_platform.h"

int main() {
    console::WebPlatform platform;
    console::Console con(platform);
    horoscope::mainLoop(con);
}
