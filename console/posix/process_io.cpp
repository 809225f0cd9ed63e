#include "console/posix/process_io.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "console/posix/foreground.h"
#include "console/posix/signals.h"
#include "console/posix/suite_note.h"
#include "console/posix/terminal_state.h"

extern char** environ;

namespace console {

#ifdef __APPLE__
namespace {
// macOS has no ppoll: poll in milliseconds (rounded up).
int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t*) {
    const long long ms = timeout ? timeout->tv_sec * 1000LL + (timeout->tv_nsec + 999999) / 1000000 : -1;
    return poll(fds, count, static_cast<int>(ms));
}
}  // namespace
#endif

Nanos monotonicNanos() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int pollFor(struct pollfd* fds, nfds_t count, Nanos timeout) {
    const struct timespec limit = toTimespec(timeout);
    return ppoll(fds, count, timeout == noDeadline ? nullptr : &limit, nullptr);
}

struct timespec toTimespec(Nanos n) {
    if (n < 0) n = 0;
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(n / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(n % 1'000'000'000);
    return ts;
}

void sleepToDeadline(Nanos deadline, const std::function<void()>& onWake) {
    constexpr Nanos exactPart = 5'000'000;
    for (;;) {
        const Nanos left = deadline - monotonicNanos();
        if (left <= exactPart) break;
        struct pollfd p{wakeFd(), POLLIN, 0};
        if (pollFor(&p, 1, left - left / 100 - exactPart / 2) > 0) drainWakePipe();
        onWake();
    }
#ifdef __APPLE__
    // No clock_nanosleep: relative steps.
    for (Nanos left = deadline - monotonicNanos(); left > 0; left = deadline - monotonicNanos()) {
        const struct timespec step = toTimespec(left);
        nanosleep(&step, nullptr);
    }
#else
    const struct timespec until = toTimespec(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
#endif
}

namespace {

WriteEnd writeAfterBreak(const char* bytes, std::size_t length, int keyFd) {
    while (length > 0) {
        struct pollfd fds[2] = {{STDOUT_FILENO, POLLOUT, 0}, {keyFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;  // another signal
        if (fds[0].revents & POLLOUT) {
            const std::size_t n = writeWithin(STDOUT_FILENO, bytes, length, 0);
            bytes += n, length -= n;
        } else if ((fds[0].revents | fds[1].revents) & (POLLERR | POLLHUP | POLLNVAL)) {
            return WriteEnd::gone;
        } else if (fds[1].revents & POLLIN) {
            return WriteEnd::breakKey;
        }
    }
    return WriteEnd::done;
}

}  // namespace

WriteEnd writeOutput(const char* bytes, std::size_t length, int keyFd) {
    std::size_t done = 0;
    while (done < length) {
        if (breakPending()) return writeAfterBreak(bytes + done, length - done, keyFd);
        const ssize_t n = ::write(STDOUT_FILENO, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            struct pollfd p{STDOUT_FILENO, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return WriteEnd::gone;
        }
    }
    return WriteEnd::done;
}

int startInPlace(const std::string& name, const std::function<void()>& endAtBreak,
                 const std::function<void()>& failedStart) {
    // A program of the suite goes on in this process group as the
    // terminal's foreground, told whom to give it back to; any other is
    // started in the group the terminal had before, as a shell would start
    // it (foreground.h).
    const bool suite = isSuiteProgram(name.c_str());
    holdSignals();
    if (suite) passBreakOn();
    giveBackModes();
    signalsForHandOver();
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.push_back(*entry);
    std::string group;
    if (suite) {
        group = foregroundForHandOver();
        if (!group.empty()) environment.push_back(group.data());
    } else {
        rejoinStartingGroup();
        releaseSignals();
        if (breakPending()) endAtBreak();
    }
    environment.push_back(nullptr);
    char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
    execve(name.c_str(), argv, environment.data());
    int error = errno;
    // A missing directory on the way is "path not found", not "file not found".
    if (error == ENOENT) {
        const auto slash = name.rfind('/');
        struct stat st;
        if (slash != std::string::npos && slash > 0 && stat(name.substr(0, slash).c_str(), &st) != 0) error = ENOTDIR;
    }
    signalsAfterFailedHandOver();
    if (!suite) holdSignals();
    retakeForeground();
    enterRawMode();
    if (failedStart) failedStart();
    releaseSignals();
    return error;
}

}  // namespace console
