// tablets in a browser tab.
#include "tablets.h"
#include "console/web/web_platform.h"
#include "suite/kit.h"

int main() {
    console::WebPlatform platform(suite::menuProgram);
    console::Console con(platform);
    tablets::run(con);
}
