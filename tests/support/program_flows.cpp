#include "program_flows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/scripted/scripted_platform.h"
#include "tests/support/screen_file.h"
#include "tests/support/suite_programs.h"

namespace support {

using namespace std::chrono_literals;

namespace {

// A screen of a program's screen files that waits for a key: the keys
// typed from the start to reach it, and where it is written.
struct KeyScreen {
    std::string keys;
    std::string what;
};

// The key-wait screens of the program's files, fewest keys first.
std::vector<KeyScreen> keyScreens(std::string_view program) {
    std::vector<KeyScreen> screens;
    for (const std::string& name : screenFilesOf(program)) {
        // Its keys only: a new file may have no screens yet.
        const ScreenFile file = readScreenFile(name, false);
        std::string keys;
        for (std::size_t step = 0; step < file.steps.size(); ++step) {
            keys += file.steps[step].keys;
            if (file.steps[step].untilWait != 0) break;  // a timed screen, and what follows it, are the flow tests'
            screens.push_back({keys, name + (file.steps.size() > 1 ? " step " + std::to_string(step + 1) : "")});
        }
    }
    std::stable_sort(screens.begin(), screens.end(),
                     [](const KeyScreen& a, const KeyScreen& b) { return a.keys.size() < b.keys.size(); });
    return screens;
}

}  // namespace

std::vector<ProgramFlow> programFlows() {
    std::vector<ProgramFlow> flows;
    for (const ListedProgram& program : suitePrograms()) {
        ProgramFlow flow{std::string(program.name), program.entry, {}};
        std::string keys;
        for (const KeyScreen& screen : keyScreens(program.name)) {
            if (!flow.steps.empty() && screen.keys.compare(0, keys.size(), keys) != 0) continue;
            if (!flow.steps.empty() && screen.keys == keys) continue;
            // The first screen may follow a program's waits of its own (the
            // ring of mindcards); the others come at once.
            flow.steps.push_back({screen.what, screen.keys.substr(keys.size()), flow.steps.empty() ? 30s : 15s});
            keys = screen.keys;
        }
        flows.push_back(std::move(flow));
    }
    return flows;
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
