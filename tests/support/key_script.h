// A script of keys for the scripted back end: text stands for its
// characters, one ordinary key each, and extended keys stand for themselves;
// + joins them, as in `"45" + Keys(console::key::left) + "\r"`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/keys.h"
#include "console/scripted/scripted_platform.h"

namespace support {

struct Keys {
    std::vector<console::Key> keys;

    Keys(std::string_view text) {
        for (char c : text) keys.push_back(console::Key::character(static_cast<std::uint8_t>(c)));
    }
    Keys(const char* text) : Keys(std::string_view(text)) {}
    Keys(const std::string& text) : Keys(std::string_view(text)) {}
    Keys(console::Key key) : keys{key} {}

    friend Keys operator+(Keys a, const Keys& b) {
        a.keys.insert(a.keys.end(), b.keys.begin(), b.keys.end());
        return a;
    }
};

// Presses every key of `script`, at `at` (default: at once).
inline void press(console::ScriptedPlatform& platform, const Keys& script, console::Nanos at = -1) {
    for (const console::Key key : script.keys) platform.press(key, at);
}

}  // namespace support
