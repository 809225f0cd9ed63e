// horoscope in a browser tab.
#include "horoscope.h"
#include "console/web/web_platform.h"
#include "suite/kit.h"

int main() {
    console::WebPlatform platform(suite::menuProgram);
    console::Console con(platform);
    horoscope::run(con);
}
