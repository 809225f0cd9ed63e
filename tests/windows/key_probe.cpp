// key_probe: a program of the console's own for the wine tests, showing each
// key it reads on a line of its own ("character 97" or "extended 59") until
// it reads a '|', then ending (status 0).
#include <string>

#include "console/model/console.h"
#include "suite/start.h"

int main() {
    const auto platform = suite::startTerminalPlatform("key_probe");
    console::Console con(*platform);
    con.setColor(7, 0);
    con.clearScreen();
    con.printText("keys:");
    con.printNewLine();
    for (;;) {
        const console::Key key = con.waitKey();
        if (key.isChar('|')) con.endProgram();
        con.printText((key.isChar() ? "character " : "extended ") + std::to_string(key.code()));
        con.printNewLine();
    }
}
