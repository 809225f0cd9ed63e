/*
 * Feeds terminal bytes to the decoder one by one and hands out the keys that result. take empties
 * decoded_ before it reads again, and a byte that completes no key sends it round the loop once
 * more. pendingSince_ links the reading to the timeout that take and wakeBy apply.
 */
#include "console/posix/key_input.h"

#include <poll.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>

namespace console {

KeyInput::Read KeyInput::readOneByte(Nanos now) {
    struct pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready <= 0) return Read::nothing;
    // A hang-up with bytes still readable goes on to the read, so the last keys are delivered
    // first.
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL) && !(p.revents & POLLIN)) return Read::gone;
    unsigned char byte;
    const ssize_t n = ::read(fd_, &byte, 1);
    if (n == 0) return Read::gone;
    if (n < 0) return errno == EINTR || errno == EAGAIN ? Read::nothing : Read::gone;
    const bool wasPending = decoder_.pending();
    decoder_.feed(byte, decoded_);
    // Stamped only when the decoder begins to hold bytes; later bytes of the same sequence leave
    // the time as it was.
    if (decoder_.pending() && !wasPending) pendingSince_ = now;
    return Read::byte;
}

Key KeyInput::take(Nanos now, bool& gone) {
    while (next_ >= decoded_.size()) {
        decoded_.clear(), next_ = 0;
        const Read read = readOneByte(now);
        if (read == Read::gone) {
            gone = true;
            return Key{};
        }
        if (read == Read::nothing) {
            if (!decoder_.pending() || now - pendingSince_ < escapeTimeout) return Key{};
            decoder_.expire(decoded_);
            if (decoded_.empty()) return Key{};
        }
    }
    return decoded_[next_++];
}

Nanos KeyInput::wakeBy(Nanos deadline) const {
    return decoder_.pending() ? std::min(deadline, pendingSince_ + escapeTimeout) : deadline;
}

void KeyInput::discard() {
    // Input can wait in three places, the terminal's queue, the decoder and decoded_, and each is
    // emptied.
    tcflush(fd_, TCIFLUSH);
    decoder_.reset();
    decoded_.clear(), next_ = 0;
}

}  // namespace console
