#include "console/posix/terminal_state.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/terminal/terminal_profile.h"
#include "tests/support/test_terminfo.h"

namespace console {
namespace {

std::string readAll(int fd) {
    std::string s;
    char buffer[256];
    struct pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 50) > 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        s.append(buffer, static_cast<std::size_t>(n));
    }
    return s;
}

TerminalOps xtermOps() {
    ProfileEnvironment environment;
    environment.term = "xterm-256color";
    return TerminalOps(makeProfile(environment));
}

TEST(TerminalState, ModesOfWhatIsNoTerminalCannotBeSaved) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    errno = 0;
    EXPECT_FALSE(saveTerminalModes(fds[0], fds[1]));
    EXPECT_EQ(errno, ENOTTY);
    ::close(fds[0]), ::close(fds[1]);
}

TEST(TerminalState, RawModeAndBackToTheSavedModes) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    struct termios before;
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    ASSERT_TRUE(saveTerminalModes(slave, slave));
    const TerminalOps ops = xtermOps();
    prepareRestore(ops);
    setShellRow(26);

    ASSERT_TRUE(enterRawMode());
    EXPECT_TRUE(rawModeActive());
    struct termios raw;
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | IEXTEN));
    EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
    EXPECT_FALSE(raw.c_oflag & OPOST);
    // Signals for the quit key (the break key) alone.
    EXPECT_TRUE(raw.c_lflag & ISIG);
    EXPECT_EQ(raw.c_cc[VQUIT], 0x1C);
    EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);

    restoreTerminal();
    EXPECT_FALSE(rawModeActive());
    const std::string restore = readAll(master);
    // Colours reset, the shell's row erased in them, the cursor shown at its
    // start; no end of a synchronized update that was never begun.
    EXPECT_EQ(restore, restoreWithoutSync(ops, 26));
    EXPECT_EQ(restore, ops.resetColours() + ops.moveTo(26, 1) + ops.profile().el + ops.showCursor());
    struct termios after;
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cc[VINTR], before.c_cc[VINTR]);

    // Given back already: a second restore writes nothing.
    restoreTerminal();
    EXPECT_EQ(readAll(master), "");
    ::close(master), ::close(slave);
}

// A synchronized update cut short (a signal in the middle of its write) is
// ended by the restore; one that was ended is not ended again.
TEST(TerminalState, RestoreEndsOnlyTheSynchronizedUpdateBegun) {
    support::useTestTerminfo();
    ProfileEnvironment environment;
    environment.term = support::syncTerm;
    const TerminalOps ops(makeProfile(environment));
    ASSERT_FALSE(ops.endSync().empty());
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_TRUE(saveTerminalModes(slave, slave));
    prepareRestore(ops);
    for (const bool open : {false, true}) {
        ASSERT_TRUE(enterRawMode());
        setSyncOpen(open);
        restoreTerminal();
        EXPECT_EQ(readAll(master), (open ? ops.endSync() : "") + restoreWithoutSync(ops, 25)) << open;
    }
    ::close(master), ::close(slave);
}

}  // namespace
}  // namespace console
