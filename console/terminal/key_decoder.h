// The key decoder: bytes a terminal sends (xterm-style, VT220, SS3 and Linux
// console sequences, UTF-8) turned into the console's key strings: one byte
// for an ordinary key, or a zero byte and the PC extended key code. A
// sequence names a key and its modifiers; the PC key table (key_table.h)
// gives the key string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/model/keys.h"

namespace console {

class KeyDecoder {
public:
    // Feeds one byte; keys it completes are appended to `out`.
    void feed(std::uint8_t byte, std::vector<std::string>& out);
    // True while the bytes of an unfinished sequence are held.
    bool pending() const { return state_ != State::ground; }
    // The rest of a sequence did not come in time: a lone Escape becomes key
    // 27, anything else held is dropped.
    void expire(std::vector<std::string>& out);
    void reset();

private:
    enum class State { ground, escape, csi, csiLinux, ss3, utf8 };
    void ground(std::uint8_t byte, std::vector<std::string>& out);
    void finishCsi(std::uint8_t final, std::vector<std::string>& out);
    void finishSs3(std::uint8_t final, std::vector<std::string>& out);

    State state_ = State::ground;
    std::string params_;
    bool intermediate_ = false;
    char32_t codePoint_ = 0;
    int continuation_ = 0;
    char32_t minimum_ = 0;
};

}  // namespace console
