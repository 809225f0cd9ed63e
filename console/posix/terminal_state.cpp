#include "console/posix/terminal_state.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "console/posix/foreground.h"

namespace console {

namespace {

// State the signal handlers share.
struct termios originalModes;
int inputFd = STDIN_FILENO, outputFd = STDOUT_FILENO;
volatile sig_atomic_t rawActive = 0;
bool keepOutput = false;

// What gives the terminal back, formed by the program's thread whenever the
// shell's row changes, so the signal handlers only write it: two sets, the
// one in use and the one being formed; in each, without and with the end of
// a synchronized update (sent only while one is open).
const TerminalOps* restoreOps = nullptr;
std::string titleRestored;
char restoreSequence[2][2][256];
std::size_t restoreLength[2][2] = {};
volatile sig_atomic_t restoreSet = 0;
volatile sig_atomic_t syncOpen = 0;

void formRestore(int row) {
    const int next = 1 - restoreSet;
    for (int sync = 0; sync < 2; ++sync) {
        const TerminalOps& ops = *restoreOps;
        const std::string s = (sync ? ops.endSync() : "") + restoreWithoutSync(ops, row) + titleRestored;
        restoreLength[next][sync] = std::min(s.size(), sizeof restoreSequence[next][sync]);
        std::memcpy(restoreSequence[next][sync], s.data(), restoreLength[next][sync]);
    }
    restoreSet = next;
}

long long monotonicMs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

std::size_t writeWithin(int fd, const char* bytes, std::size_t length, int milliseconds) {
    const int flags = fcntl(fd, F_GETFL);
    const bool blocking = flags >= 0 && !(flags & O_NONBLOCK);
    if (blocking) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const long long deadline = monotonicMs() + milliseconds;
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN) break;
        const long long left = deadline - monotonicMs();
        if (left <= 0) break;
        struct pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    if (blocking) fcntl(fd, F_SETFL, flags);
    return done;
}

bool saveTerminalModes(int input, int output) {
    inputFd = input, outputFd = output;
    return tcgetattr(input, &originalModes) == 0;
}

struct termios rawModes(const struct termios& original) {
    struct termios raw = original;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | IXOFF | INLCR | IGNCR);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_lflag |= ISIG | NOFLSH;
    raw.c_cc[VINTR] = _POSIX_VDISABLE;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    raw.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    raw.c_cc[VQUIT] = 0x1C;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

std::string restoreWithoutSync(const TerminalOps& ops, int row) {
    return ops.resetColours() + ops.moveTo(row, 1) + ops.profile().el + ops.showCursor();
}

void prepareBareRestore(const std::string& sequence) {
    const int next = 1 - restoreSet;
    for (int sync = 0; sync < 2; ++sync) {
        restoreLength[next][sync] = std::min(sequence.size(), sizeof restoreSequence[next][sync]);
        std::memcpy(restoreSequence[next][sync], sequence.data(), restoreLength[next][sync]);
    }
    restoreSet = next;
}

void prepareRestore(const TerminalOps& ops, std::string titleRestore) {
    restoreOps = &ops;
    titleRestored = std::move(titleRestore);
    formRestore(screenRows);
}

void setShellRow(int row) {
    if (restoreOps) formRestore(row);
}

void setSyncOpen(bool open) { syncOpen = open; }

void keepOutputProcessing() { keepOutput = true; }

bool enterRawMode() {
    struct termios raw = rawModes(originalModes);
    if (keepOutput) raw.c_oflag = originalModes.c_oflag;
    if (tcsetattr(inputFd, TCSANOW, &raw) != 0) return false;
    rawActive = 1;
    return true;
}

bool rawModeActive() { return rawActive != 0; }

void restoreTerminalForStop() {
    if (!rawActive) return;
    rawActive = 0;
    const int set = restoreSet, sync = syncOpen ? 1 : 0;
    const int saved = errno;
    writeWithin(outputFd, restoreSequence[set][sync], restoreLength[set][sync], restoreWriteLimitMs);
    errno = saved;
    syncOpen = 0;
    tcsetattr(inputFd, TCSANOW, &originalModes);
}

void restoreTerminal() {
    restoreTerminalForStop();
    giveBackForeground();
}

void giveBackModes() { tcsetattr(inputFd, TCSANOW, &originalModes); }

void restoreModes() {
    giveBackModes();
    rawActive = 0;
    giveBackForeground();
}

void forgetTerminal() { rawActive = 0; }

}  // namespace console
