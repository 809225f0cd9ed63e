// What a terminal left by a program of the suite must be back to: the
// line-by-line mode a shell expects, with echo and the carriage return read
// as a new line.
#pragma once

#include <termios.h>

namespace support {

inline bool restored(const struct termios& t) {
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_iflag & ICRNL);
}

}  // namespace support
