#include "console/posix/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace console {

namespace {

#ifdef __APPLE__
// macOS has neither ppoll nor clock_nanosleep: poll in milliseconds (rounded
// up), and sleep by relative steps.
int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t*) {
    const long long ms = timeout ? timeout->tv_sec * 1000LL + (timeout->tv_nsec + 999999) / 1000000 : -1;
    return poll(fds, count, static_cast<int>(ms));
}
#endif

// A lone Escape is told from the start of a sequence by this much silence.
constexpr Nanos escapeTimeout = 30'000'000;

// ---- State the signal handlers share. Everything they do is async-signal-safe.
struct termios originalModes;
volatile sig_atomic_t rawActive = 0;
volatile sig_atomic_t breakFlag = 0;
volatile sig_atomic_t resizeFlag = 0;
volatile sig_atomic_t continuedFlag = 0;
int wakeRead = -1, wakeWrite = -1;

// The row the shell continues on: below the 25 rows where the terminal is
// taller, else the last row, so the screen never scrolls away.
volatile sig_atomic_t shellRow = 25;

// What brings the terminal back as the shell expects it (synchronized output
// ended, colours reset, cursor shown at the start of the shell's row), for
// each shell row (25, 26), formed at start-up so the signal handlers only
// write it.
char restoreSequence[2][128];
std::size_t restoreLength[2] = {0, 0};

void prepareRestore(const TerminalOps& ops) {
    for (int k = 0; k < 2; ++k) {
        const std::string s = ops.endSync() + ops.resetColours() + ops.showCursor() + ops.moveTo(screenRows + k, 1);
        restoreLength[k] = std::min(s.size(), sizeof restoreSequence[k]);
        std::memcpy(restoreSequence[k], s.data(), restoreLength[k]);
    }
}

// Brings the terminal back as the shell expects it, modes restored.
void restoreTerminal() {
    if (!rawActive) return;
    rawActive = 0;
    const int k = shellRow == 26 ? 1 : 0;
    [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, restoreSequence[k], restoreLength[k]);
    tcsetattr(STDIN_FILENO, TCSANOW, &originalModes);
}

void wake() {
    const int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, "", 1);
    errno = saved;
}

void onBreak(int) {
    breakFlag = 1;
    wake();
}

void onResize(int) {
    resizeFlag = 1;
    wake();
}

// Puts the terminal in the console's modes; false when the terminal refused.
bool enterRawMode() {
    struct termios raw = originalModes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | IXOFF | INLCR | IGNCR);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    // Signals stay on for the quit key alone (Ctrl+\, the break key); Ctrl+C
    // and Ctrl+Z are ordinary keys. NOFLSH keeps the kernel from dropping
    // typed-ahead keys and pending output when the break key is pressed.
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
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
    rawActive = 1;
    return true;
}

bool inForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

void onFatal(int signal) {
    const int saved = errno;
    restoreTerminal();
    ::signal(signal, SIG_DFL);
    raise(signal);  // taken with the default action as the handler returns
    errno = saved;
}

void install(int signal, void (*handler)(int), int flags = SA_RESTART) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

// Job control. A stop (SIGTSTP from outside: the suspend key itself is off)
// gives the terminal back as the shell expects it, then stops the process for
// real: the signal's default action, taken with the signal unblocked. The
// handler goes on once the process is continued; SIGCONT's own handler has
// taken the terminal back by then where the process is in the foreground.
void onStop(int) {
    const int saved = errno;
    // In the background the terminal is the shell's: nothing is written.
    if (inForeground()) restoreTerminal();
    rawActive = 0;
    install(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);  // pending while this handler blocks it
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here
    install(SIGTSTP, onStop);
    errno = saved;
}

// Continued: in the foreground the terminal is taken back at once, and the
// program's thread draws the whole screen again. Continued in the background
// (the shell's `bg`), the program's thread asks for the terminal when it next
// needs it, and the system stops the process again (SIGTTOU) until it is
// brought to the foreground.
void onContinue(int) {
    const int saved = errno;
    if (!rawActive && inForeground()) enterRawMode();
    continuedFlag = 1;
    wake();
    errno = saved;
}

// The profile of the terminal $TERM names. Without a terminal, or on one
// that cannot address the cursor, the program cannot show its screen: one
// line on standard error and status 1.
TerminalProfile checkedProfile() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs("This program needs a terminal: run it with standard input and output on a terminal.\n", stderr);
        std::exit(1);
    }
    TerminalProfile profile = makeProfile(ProfileEnvironment::fromProcess());
    if (!profile.cursorAddressing) {
        std::fputs("This program needs a terminal that can place the cursor: set TERM to the terminal's type.\n", stderr);
        std::exit(1);
    }
    return profile;
}

Nanos monotonicNanos() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct timespec toTimespec(Nanos n) {
    if (n < 0) n = 0;
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(n / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(n % 1'000'000'000);
    return ts;
}

void drainWakePipe() {
    char buffer[64];
    while (::read(wakeRead, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

TerminalPlatform::TerminalPlatform() : renderer_(checkedProfile()), sound_(monotonicNanos) {
    prepareRestore(renderer_.ops());
    tcgetattr(STDIN_FILENO, &originalModes);
    int fds[2];
    if (pipe(fds) == 0) {
        wakeRead = fds[0], wakeWrite = fds[1];
        for (int fd : fds) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    install(SIGQUIT, onBreak);
    install(SIGINT, onBreak);
    install(SIGWINCH, onResize);
    install(SIGTSTP, onStop);
    install(SIGCONT, onContinue);
    for (int s : {SIGTERM, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) install(s, onFatal, SA_RESETHAND);
    ::signal(SIGPIPE, SIG_IGN);
    std::atexit(restoreTerminal);
    enterRawMode();
    resizeFlag = 1;  // read the size before the first screen
}

TerminalPlatform::~TerminalPlatform() { restoreTerminal(); }

Nanos TerminalPlatform::now() { return monotonicNanos(); }

void TerminalPlatform::terminalGone() {
    rawActive = 0;  // nothing can be restored on a terminal that is gone
    sound_.close();
    std::_Exit(0);
}

void TerminalPlatform::write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            struct pollfd p{STDOUT_FILENO, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            terminalGone();
        }
    }
}

bool TerminalPlatform::haveTerminal() {
    if (rawActive) return true;
    // Given back at a stop. In the foreground this takes it again; in the
    // background the system stops the process (SIGTTOU) until the shell
    // brings it to the foreground, and the call then goes through.
    if (enterRawMode()) return true;
    if (errno == EIO) terminalGone();  // the shell is gone: nobody can bring us back
    return false;
}

bool TerminalPlatform::handleSignals() {
    if (!haveTerminal()) return false;
    if (continuedFlag) {
        // Back from a stop: the sound goes on where the schedule is now, and
        // the whole screen is drawn again (the size may have changed too).
        continuedFlag = 0;
        sound_.resync();
        resizeFlag = 1;
    }
    if (!resizeFlag) return false;
    resizeFlag = 0;
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        columns_ = size.ws_col, rows_ = size.ws_row;
        shellRow = rows_ > screenRows ? screenRows + 1 : screenRows;
    } else {
        columns_ = screenColumns, rows_ = screenRows;  // size unknown: assume it fits
    }
    // Erasing whole lines is safe only where the terminal is exactly 80x25.
    const bool known = size.ws_col > 0;
    renderer_.setTerminalSize(known ? columns_ : 0, known ? rows_ : 0);
    renderer_.invalidate();
    tooSmall_ = false;
    // Once, at start-up: a window smaller than the screen is asked to grow
    // (never to shrink), where the profile allows the request (not inside a
    // multiplexer). Its answer, if any, is a resize like the user's.
    if (!growAsked_) {
        growAsked_ = true;
        if (known && (columns_ < screenColumns || rows_ < screenRows))
            write(renderer_.ops().resizeWindow(std::max(rows_, screenRows), std::max(columns_, screenColumns)));
    }
    if (!havePresented_) return false;
    redraw();
    return true;
}

void TerminalPlatform::redraw() {
    if (!rawActive) return;  // the terminal is the shell's until we are continued
    out_.clear();
    if (columns_ < screenColumns || rows_ < screenRows) {
        if (!tooSmall_) {
            std::string notice = "Please enlarge this terminal to at least 80 x 25 (it is " + std::to_string(columns_) +
                                 " x " + std::to_string(rows_) + ").";
            if (columns_ > 0 && notice.size() > static_cast<std::size_t>(columns_)) notice.resize(static_cast<std::size_t>(columns_));
            const TerminalOps& ops = renderer_.ops();
            out_ = ops.resetColours() + ops.hideCursor() + ops.clearScreen() + notice;
            tooSmall_ = true;
            renderer_.invalidate();
        }
    } else {
        tooSmall_ = false;
        renderer_.render(last_, out_);
    }
    if (!out_.empty()) write(out_);
}

void TerminalPlatform::present(const Screen& screen) {
    last_ = screen;
    havePresented_ = true;
    if (!handleSignals()) redraw();
}

bool TerminalPlatform::readOneByte() {
    if (!rawActive) return false;  // what is typed now is the shell's
    struct pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready <= 0) return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL) && !(p.revents & POLLIN)) terminalGone();
    unsigned char byte;
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 0) terminalGone();
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) return false;
        terminalGone();
    }
    const bool wasPending = decoder_.pending();
    decoder_.feed(byte, decoded_);
    if (decoder_.pending() && !wasPending) pendingSince_ = now();
    return true;
}

Key TerminalPlatform::takeKey() {
    handleSignals();
    // Bytes are read one at a time and only until one key is complete, so
    // keys the program has not asked for stay in the terminal's own buffer,
    // where a program started by a hand-over finds them.
    while (decodedNext_ >= decoded_.size()) {
        decoded_.clear(), decodedNext_ = 0;
        if (!readOneByte()) {
            if (!decoder_.pending() || now() - pendingSince_ < escapeTimeout) return Key{};
            decoder_.expire(decoded_);
            if (decoded_.empty()) return Key{};
        }
    }
    return decoded_[decodedNext_++];
}

void TerminalPlatform::waitForKey(Nanos deadline) {
    if (decodedNext_ < decoded_.size()) return;
    Nanos until = deadline;
    if (decoder_.pending()) until = std::min(until, pendingSince_ + escapeTimeout);
    // Without the terminal (continued in the background) only a signal wakes.
    struct pollfd fds[2] = {{wakeRead, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const struct timespec timeout = toTimespec(until - now());
    ppoll(fds, rawActive ? 2 : 1, &timeout, nullptr);
    if (fds[0].revents & POLLIN) drainWakePipe();
    handleSignals();
}

void TerminalPlatform::sleepUntil(Nanos deadline) {
    // The kernel lets a poll's timeout run late by up to 0.1 % of it (8 ms on
    // an 8-second wait), so the long part of the wait is a poll that ends
    // early enough, still woken by a resize, and the last few milliseconds
    // an exact sleep to the deadline.
    constexpr Nanos exactPart = 5'000'000;
    for (;;) {
        const Nanos left = deadline - now();
        if (left <= exactPart) break;
        struct pollfd p{wakeRead, POLLIN, 0};
        const struct timespec timeout = toTimespec(left - left / 100 - exactPart / 2);
        if (ppoll(&p, 1, &timeout, nullptr) > 0) drainWakePipe();
        handleSignals();
    }
#ifdef __APPLE__
    for (Nanos left = deadline - now(); left > 0; left = deadline - now()) {
        const struct timespec step = toTimespec(left);
        nanosleep(&step, nullptr);
    }
#else
    const struct timespec until = toTimespec(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
#endif
}

void TerminalPlatform::discardKeys() {
    tcflush(STDIN_FILENO, TCIFLUSH);
    decoder_.reset();
    decoded_.clear(), decodedNext_ = 0;
}

bool TerminalPlatform::takeBreak() {
    if (!breakFlag) return false;
    breakFlag = 0;
    return true;
}

int TerminalPlatform::startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) {
    present(screen);
    out_.clear();
    renderer_.settle(screen, attribute, out_);
    write(out_);
    sound_.close();
    tcsetattr(STDIN_FILENO, TCSANOW, &originalModes);
    rawActive = 0;
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGCONT, SIG_DFL);
    char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
    execve(name.c_str(), argv, environ);
    int error = errno;
    // A missing directory on the way is "path not found", not "file not found".
    if (error == ENOENT) {
        const auto slash = name.rfind('/');
        struct stat st;
        if (slash != std::string::npos && slash > 0 && stat(name.substr(0, slash).c_str(), &st) != 0) error = ENOTDIR;
    }
    ::signal(SIGPIPE, SIG_IGN);
    install(SIGCONT, onContinue);
    enterRawMode();
    return error;
}

void TerminalPlatform::exitProgram(int status, const Screen& screen) {
    present(screen);
    sound_.close();
    restoreTerminal();
    std::exit(status);
}

}  // namespace console
