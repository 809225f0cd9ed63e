// What the two back ends of a POSIX terminal share, the drawn screen's
// (terminal_platform.h) and the reader mode's (console/reader/): the
// monotonic clock, the exact sleep to a deadline, output that a break cannot
// hang, and the hand-over by execve with the signals held across it.
#pragma once

#include <poll.h>
#include <time.h>

#include <cstddef>
#include <functional>
#include <string>

#include "console/model/platform.h"

namespace console {

Nanos monotonicNanos();
struct timespec toTimespec(Nanos n);
// poll for at most `timeout` (none: noDeadline), to the nanosecond where
// the system has ppoll.
int pollFor(struct pollfd* fds, nfds_t count, Nanos timeout);

// Returns at `deadline` on monotonicNanos()'s clock, not before and within
// a fraction of a millisecond after (the kernel lets a poll's timeout run
// late by up to 0.1 % of it, so the long part of the wait is a poll that
// ends early, the last few milliseconds an exact sleep). `onWake` runs after
// each signal that woke the wait (a resize, a continue).
void sleepToDeadline(Nanos deadline, const std::function<void()>& onWake);

// How a write to standard output ended.
enum class WriteEnd {
    done,      // every byte went out
    gone,      // the output is gone (a write error other than a full buffer)
    breakKey,  // a break is pending, the output takes nothing and a key came
};
// Writes `bytes` to standard output, waiting while it is full. Once a break
// is pending (its signal cut the write short) the rest goes out as the
// output takes it, never blocking, and where it takes none (a frozen
// connection: its buffer full) a key on `keyFd`, the one the break acts at,
// ends the write with WriteEnd::breakKey.
WriteEnd writeOutput(const char* bytes, std::size_t length, int keyFd);

// Starts the program file `name` in place of this process: no shell, no
// search path, no arguments, the environment as it is. From here to the new
// program's start no signal may find the terminal half given back: for a
// program of the suite the signals are held across execve (it releases them
// once it owns the terminal) and a pending break is passed on; for any other
// the restore stays armed up to execve, and a break that came meanwhile calls
// `endAtBreak`. The terminal's foreground goes with a program of the suite
// and back to the wrapper's group for any other (foreground.h). Returns only
// when the program could not start, with the terminal in the console's modes
// (and its foreground) again and the error number (ENOTDIR for a folder
// missing on the way).
// `failedStart` runs then, the terminal taken back and the signals still held.
int startInPlace(const std::string& name, const std::function<void()>& endAtBreak,
                 const std::function<void()>& failedStart = {});

}  // namespace console
