// The console's 16 colours for the web site's build (web/site.mjs): its
// stylesheet's colours and its icons are drawn in them. Built with the
// programs, run by node at the site's assembly; prints the palette as JSON,
// one "#rrggbb" a colour, PC colour 0 first.
#include <cstdio>

#include "console/codec/palette.h"

int main() {
    std::printf("[");
    for (int c = 0; c < 16; ++c) {
        const console::Rgb rgb = console::vgaColour(c);
        std::printf("%s\"#%02x%02x%02x\"", c ? ", " : "", rgb.r, rgb.g, rgb.b);
    }
    std::printf("]\n");
    return 0;
}
