// Fuzz target: the line editor. Keys from the input (a zero byte and the next
// byte are one extended key), Enter at the end, at a cursor place picked by the
// first two bytes: the entry ends, the line holds only 32..126 and at most 255
// characters, and the cursor stays on the screen.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/model/console.h"
#include "console/scripted/scripted_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    console::ScriptedPlatform platform;
    console::Console con(platform);
    con.moveCursor(1 + data[0] % 25, 1 + data[1] % 80);
    std::string keys(reinterpret_cast<const char*>(data + 2), size - 2);
    platform.type(keys);
    platform.type("\r");
    std::string field;
    const console::Outcome outcome = console::runScripted([&] {
        con.inputLine(" ENTER CHOICE ==> ", data[0] & 1, data[1] & 1);
        field = con.nextInputField();
    });
    if (outcome.kind != console::Outcome::Kind::ended || outcome.status != -1) std::abort();
    if (field.size() > 255) std::abort();
    for (char c : field)
        if (c < 32 || c > 126) std::abort();
    const console::Screen& s = con.screen();
    if (s.cursorRow < 1 || s.cursorRow > 25 || s.cursorColumn < 1 || s.cursorColumn > 80) std::abort();
    if (s.cursorVisible) std::abort();
    return 0;
}
