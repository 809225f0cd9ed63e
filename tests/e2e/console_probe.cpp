// A program for end-to-end tests of the console on a real terminal. Its one
// argument picks what it does:
//   handover NAME [SECONDS]  clears to black on black, waits SECONDS (none
//                  without), then hands over to NAME
//   ring           plays a short two-tone ring ending in a silent tail, then
//                  prints "done" and waits for a key
//   keys           echoes every key as hex (an extended key as 00 and its
//                  code) on its own row until "q"
//   crash          writes a screen, waits for a key, then takes the signal
//                  of a memory fault
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/model/console.h"
#include "console/posix/terminal_platform.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    console::TerminalPlatform platform;
    console::Console con(platform);
    con.clearScreen();
    if (mode == "handover" && argc > 2) {
        con.setColor(0, 0);
        con.clearScreen();
        if (argc > 3) con.delaySeconds(std::atof(argv[3]));
        con.runProgram(argv[2]);
    }
    if (mode == "ring") {
        for (int i = 0; i < 4; ++i) con.playTone(540, 0.6), con.playTone(650, 0.5);
        con.playTone(32767, 10);
        con.printText("done");
        con.waitKey();
        con.endProgram();
    }
    if (mode == "keys") {
        int row = 1;
        for (;;) {
            const console::Key key = con.readKey();
            if (key.empty()) continue;
            if (key.isChar('q')) con.endProgram();
            // As the PC keyboard service hands the key over: an extended
            // key as a zero byte and its code.
            char hex[8];
            std::snprintf(hex, sizeof hex, key.isExtended() ? "00 %02X " : "%02X ", key.code());
            con.moveCursor(row, 1);
            con.printText(std::string(hex) + "      ");
            row = row % 24 + 1;
        }
    }
    if (mode == "crash") {
        con.setColor(14, 1);
        con.printText("about to crash");
        con.readKey();
        raise(SIGSEGV);
    }
    con.endProgram();
}
