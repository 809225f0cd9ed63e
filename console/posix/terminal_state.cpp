#include "console/posix/terminal_state.h"

#include <signal.h>

#include <algorithm>
#include <cstring>

namespace console {

namespace {

// State the signal handlers share.
struct termios originalModes;
int inputFd = STDIN_FILENO, outputFd = STDOUT_FILENO;
volatile sig_atomic_t rawActive = 0;
volatile sig_atomic_t shellRow = 25;

// The restore sequence for each shell row (25, 26).
char restoreSequence[2][128];
std::size_t restoreLength[2] = {0, 0};

}  // namespace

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

void prepareRestore(const TerminalOps& ops) {
    for (int k = 0; k < 2; ++k) {
        const std::string s = ops.endSync() + ops.resetColours() + ops.showCursor() + ops.moveTo(screenRows + k, 1);
        restoreLength[k] = std::min(s.size(), sizeof restoreSequence[k]);
        std::memcpy(restoreSequence[k], s.data(), restoreLength[k]);
    }
}

void setShellRow(int row) { shellRow = row; }

bool enterRawMode() {
    const struct termios raw = rawModes(originalModes);
    if (tcsetattr(inputFd, TCSANOW, &raw) != 0) return false;
    rawActive = 1;
    return true;
}

bool rawModeActive() { return rawActive != 0; }

void restoreTerminal() {
    if (!rawActive) return;
    rawActive = 0;
    const int k = shellRow == 26 ? 1 : 0;
    [[maybe_unused]] ssize_t n = ::write(outputFd, restoreSequence[k], restoreLength[k]);
    tcsetattr(inputFd, TCSANOW, &originalModes);
}

void restoreModes() {
    tcsetattr(inputFd, TCSANOW, &originalModes);
    rawActive = 0;
}

void forgetTerminal() { rawActive = 0; }

}  // namespace console
