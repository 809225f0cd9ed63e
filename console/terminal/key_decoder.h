// The key decoder: bytes a terminal sends (xterm-style, VT220, SS3 and Linux
// console sequences, UTF-8) turned into the console's Keys: ordinary keys
// with their code page 437 byte, extended keys with their PC extended key
// code. A sequence names a key and its modifiers; the PC key table
// (key_table.h) gives the Key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/model/keys.h"

namespace console {

class KeyDecoder {
public:
    // Feeds one byte; keys it completes are appended to `out`.
    void feed(std::uint8_t byte, std::vector<Key>& out);
    // True while the bytes of an unfinished sequence are held.
    bool pending() const { return state_ != State::ground; }
    // The rest of a sequence did not come in time: a lone Escape becomes key
    // 27, anything else held is dropped.
    void expire(std::vector<Key>& out);
    void reset();

private:
    enum class State { ground, escape, csi, csiLinux, ss3, utf8 };
    void ground(std::uint8_t byte, std::vector<Key>& out);
    void finishCsi(std::uint8_t final, std::vector<Key>& out);
    void finishSs3(std::uint8_t final, std::vector<Key>& out);

    State state_ = State::ground;
    std::string params_;
    bool intermediate_ = false;
    char32_t codePoint_ = 0;
    int continuation_ = 0;
    char32_t minimum_ = 0;
};

}  // namespace console
