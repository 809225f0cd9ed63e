#include "console/posix/foreground.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace console {

namespace {

// The group to give the foreground back to (0: none), shared with the
// signal handlers; and, between a hand-over to another program and its
// start, the group rejoined.
volatile sig_atomic_t startingGroup = 0;
volatile sig_atomic_t rejoinedGroup = 0;

// tcsetpgrp from a process outside the foreground would stop it (SIGTTOU):
// held for the call. Async-signal-safe.
bool setForeground(pid_t group) {
    sigset_t ttou, before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &before);
    const bool done = tcsetpgrp(STDIN_FILENO, group) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return done;
}

bool ownsForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

bool parsePositive(const char*& at, const char* end, pid_t& into) {
    const auto [next, error] = std::from_chars(at, end, into);
    if (error != std::errc{} || next == at || into <= 0) return false;
    at = next;
    return true;
}

}  // namespace

std::optional<pid_t> handedOverGroup(const char* value, pid_t self) {
    const char* at = value;
    const char* end = value + std::strlen(value);
    pid_t pid = 0, group = 0;
    if (!parsePositive(at, end, pid) || at == end || *at++ != ' ' || !parsePositive(at, end, group) || at != end)
        return std::nullopt;
    if (pid != self) return std::nullopt;
    return group;
}

void takeForeground() {
    const pid_t self = getpid();
    const char* note = std::getenv(groupVariable);
    const std::optional<pid_t> handed = note ? handedOverGroup(note, self) : std::nullopt;
    unsetenv(groupVariable);
    if (getsid(0) == self) return;
    const pid_t group = getpgrp();
    if (group == self) {
        if (handed) startingGroup = *handed;
        return;
    }
    if (tcgetpgrp(STDIN_FILENO) != group) return;
    if (setpgid(0, 0) != 0) return;
    if (!setForeground(self)) {
        setpgid(0, group);
        return;
    }
    startingGroup = group;
}

void giveBackForeground() {
    const pid_t group = startingGroup;
    if (group <= 0) return;
    startingGroup = 0;
    const int saved = errno;
    if (tcgetpgrp(STDIN_FILENO) == getpgrp()) setForeground(group);
    errno = saved;
}

std::string foregroundForHandOver() {
    if (startingGroup <= 0) return "";
    return std::string(groupVariable) + "=" + std::to_string(getpid()) + " " + std::to_string(startingGroup);
}

void rejoinStartingGroup() {
    const pid_t group = startingGroup;
    if (group <= 0) return;
    giveBackForeground();
    if (setpgid(0, group) == 0) rejoinedGroup = group;
}

void rejoinOutsideForeground() {
    const pid_t group = startingGroup;
    if (group <= 0 || ownsForeground()) return;
    const int saved = errno;
    if (setpgid(0, group) == 0) {
        startingGroup = 0;
        rejoinedGroup = group;
    }
    errno = saved;
}

void retakeInForeground() {
    if (rejoinedGroup <= 0 || !ownsForeground()) return;
    const int saved = errno;
    retakeForeground();
    errno = saved;
}

void retakeForeground() {
    const pid_t group = rejoinedGroup;
    if (group <= 0) return;
    rejoinedGroup = 0;
    if (setpgid(0, 0) != 0) return;
    if (tcgetpgrp(STDIN_FILENO) == group && setForeground(getpid())) {
        startingGroup = group;
    } else {
        setpgid(0, group);
    }
}

}  // namespace console
