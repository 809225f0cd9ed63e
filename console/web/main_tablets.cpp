// tablets in a browser tab.
#include "tablets.h"
#include "console/web/web_platform.h"

int main() {
    console::WebPlatform platform;
    console::Console con(platform);
    tablets::mainSequence(con);
}
