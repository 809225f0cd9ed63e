#include "program_flows.h"

#include <gtest/gtest.h>

#include "console/scripted/scripted_platform.h"
#include "horoscope/horoscope.h"
#include "mindcards/mindcards.h"
#include "tablets/tablets.h"

namespace support {

using namespace std::chrono_literals;

std::vector<ProgramFlow> programFlows() {
    return {
        {"horoscope", [](console::Console& c) { horoscope::run(c); },
         {{"the menu", "", 15s}, {"Taurus, page 1", "5\r", 10s}, {"Taurus, page 2", "x", 10s}}},
        {"tablets", [](console::Console& c) { tablets::run(c); },
         {{"the title", "", 15s}, {"the tablet", " ", 10s}, {"answer 1", "m", 10s}}},
        {"mindcards", [](console::Console& c) { mindcards::run(c); },
         {{"card 1", "", 25s}, {"the verdict for 5", "YnYnnn", 30s}}},
    };
}

console::Screen modelScreen(const ProgramEntry& entry, const std::string& keys) {
    console::ScriptedPlatform platform;
    platform.addProgram("TELVA.EXE");
    console::Console con(platform);
    platform.type(keys);
    const console::Outcome outcome = console::runScripted([&] { entry(con); });
    EXPECT_EQ(outcome.kind, console::Outcome::Kind::outOfKeys) << "the model did not stop for a key after " << keys;
    return platform.shown();
}

}  // namespace support
