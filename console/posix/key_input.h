// Keys from the terminal: its bytes read one at a time, and only until one
// key is complete, so keys the program has not asked for stay in the
// terminal's own input queue, where a program started by a hand-over finds
// them; decoded by the key decoder. A lone Escape is told from the start of
// a sequence by escapeTimeout of silence after it.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "console/model/keys.h"
#include "console/model/timing.h"
#include "console/terminal/key_decoder.h"

namespace console {

class KeyInput {
public:
    static constexpr Nanos escapeTimeout = 30'000'000;

    explicit KeyInput(int fd = STDIN_FILENO) : fd_(fd) {}

    // The next complete key, reading what has arrived by `now`; Key{} when
    // none is complete. `gone` is set when the terminal is gone (end of
    // file, hang-up, a read error).
    Key take(Nanos now, bool& gone);
    // A key is decoded and waiting: no need to wait for the terminal.
    bool hasKey() const { return next_ < decoded_.size(); }
    // The moment an unfinished sequence is taken as complete, or `deadline`
    // when that comes first (or nothing is pending).
    Nanos wakeBy(Nanos deadline) const;
    // Drops what was typed and not yet taken.
    void discard();
    int fd() const { return fd_; }

private:
    enum class Read { nothing, byte, gone };
    Read readOneByte(Nanos now);

    int fd_;
    KeyDecoder decoder_;
    std::vector<Key> decoded_;
    std::size_t next_ = 0;
    Nanos pendingSince_ = 0;
};

}  // namespace console
