// One run of a program on the scripted platform, with the menu program
// present so that the hand-over succeeds, and every key the program takes
// recorded with the time and the screen as the program had drawn it then.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/model/console.h"
#include "console/scripted/scripted_platform.h"
#include "suite/kit.h"

namespace support {

template <class Platform = console::ScriptedPlatform>
struct ScriptedSession {
    struct Taken {
        console::Nanos at;
        console::Key key;
        console::Screen screen;  // as the program had drawn it when it took the key
    };

    Platform platform;
    console::Console con{platform};
    console::Nanos start = platform.now();
    std::vector<Taken> taken;
    // Called after each key is recorded.
    std::function<void(console::Key key)> react;

    ScriptedSession() {
        platform.addProgram(std::string(suite::menuProgram));
        platform.onKey = [this](console::Key key) {
            taken.push_back({platform.now(), key, con.screen()});
            if (react) react(key);
        };
    }
    ScriptedSession(const ScriptedSession&) = delete;
    ScriptedSession& operator=(const ScriptedSession&) = delete;

    // Runs `program` on this session's console.
    console::Outcome run(const std::function<void(console::Console&)>& program) {
        return console::runScripted([&] { program(con); });
    }
    const console::Screen& screen() const { return con.screen(); }
};

}  // namespace support
