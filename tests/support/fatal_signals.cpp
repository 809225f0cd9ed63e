#include "tests/support/fatal_signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

namespace {

// Raises `number` in a child with its default action: true when the child
// ends by it (a signal that stops it, or that it ignores, does not).
bool endsByDefault(int number) {
    const pid_t child = fork();
    if (child == 0) {
        ::signal(number, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, number);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(number);
        _exit(0);
    }
    if (child < 0) return false;
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == number;
}

}  // namespace

std::vector<int> signalsEndingByDefault() {
    std::vector<int> out;
    for (int number = 1; number <= SIGRTMAX; ++number) {
        if (number == SIGKILL || (number > SIGSYS && number < SIGRTMIN)) continue;
        if (endsByDefault(number)) out.push_back(number);
    }
    return out;
}

}  // namespace support
