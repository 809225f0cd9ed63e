// Room on the stack, checked at start-up.
//
// The main thread's stack may grow as far as the stack limit (RLIMIT_STACK,
// `ulimit -s`), and glibc gives threads started without a stack size of
// their own a stack of the limit's size as it was at exec. Under a small
// limit (64 KB, say) the start overflows it: libtinfo's entry reader keeps
// its buffers on the stack (some 100 KB in ncurses 6.4), and so do the
// renderer and, under the sanitizers, every instrumented frame. So at
// start-up:
// - a soft limit below `neededStackBytes` is raised to it where the hard
//   limit allows; where it does not, the program cannot start (one line on
//   standard error, the cannot-start status) rather than crash later;
// - threads started afterwards (the sound thread, SDL's, the audio
//   libraries') get a stack of at least `neededStackBytes` whatever the
//   limit was at exec.
#pragma once

#include <cstddef>

namespace console {

inline constexpr std::size_t neededStackBytes = std::size_t{256} << 10;

// Whether the main thread's stack may grow to `bytes`, raising the soft
// limit to it where it is lower and the hard limit allows.
bool makeStackRoom(std::size_t bytes);

// Threads started from now on without a stack size of their own get at
// least `bytes`. Only glibc takes its threads' default from the limit; other
// C libraries have a fixed one, left as it is.
void raiseDefaultThreadStack(std::size_t bytes);

}  // namespace console
