/*
 * Checks KeyInput against real descriptors but with made-up times, so the Escape timeout is tested
 * without waiting for it. A pipe serves where only poll and read matter. The discard case opens a
 * pseudo-terminal instead, because tcflush works on terminals alone.
 */
#include "console/posix/key_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string_view>

namespace console {
namespace {

// A pipe standing in for the terminal: the test writes, KeyInput reads.
struct Pipe {
    // -1 marks an end that is not open; a test that closes the write end itself sets it back, so
    // the destructor does not close it twice.
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        read = fds[0], write = fds[1];
    }
    ~Pipe() {
        ::close(read);
        if (write >= 0) ::close(write);
    }
    void send(std::string_view bytes) const { ASSERT_EQ(::write(write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
};

TEST(KeyInput, TakesOneKeyAtATimeAndLeavesTheRestUnread) {
    Pipe terminal;
    KeyInput input(terminal.read);
    terminal.send("a\x1b[A" "bc");
    bool gone = false;
    EXPECT_EQ(input.take(0, gone), Key::character('a'));
    EXPECT_EQ(input.take(0, gone), key::up);
    EXPECT_EQ(input.take(0, gone), Key::character('b'));
    EXPECT_FALSE(gone);
    // What was not asked for is still the terminal's, for a program started
    // by a hand-over.
    char rest[8];
    // The buffer has room for eight bytes, so a result of 1 shows that just the `c` was left.
    ASSERT_EQ(::read(terminal.read, rest, sizeof rest), 1);
    EXPECT_EQ(rest[0], 'c');
    // The pipe is empty but its writer is still open, which counts as no key rather than a gone
    // terminal.
    EXPECT_TRUE(input.take(0, gone).empty());
    EXPECT_FALSE(gone);
}

TEST(KeyInput, LoneEscapeAfterItsPause) {
    Pipe terminal;
    KeyInput input(terminal.read);
    terminal.send("\x1b");
    bool gone = false;
    const Nanos start = 1'000'000'000;
    EXPECT_TRUE(input.take(start, gone).empty());
    // The earlier moment wins: 30 ms after the Escape here, the caller's own deadline in the next
    // check.
    EXPECT_EQ(input.wakeBy(start + 5'000'000'000), start + KeyInput::escapeTimeout);
    EXPECT_EQ(input.wakeBy(start + 1), start + 1);
    // One nanosecond short of the timeout the Escape is still held.
    EXPECT_TRUE(input.take(start + KeyInput::escapeTimeout - 1, gone).empty());
    EXPECT_EQ(input.take(start + KeyInput::escapeTimeout, gone), key::escape);
    EXPECT_EQ(input.wakeBy(start + 5), start + 5);  // nothing pending
    // A sequence completed within the pause is its key.
    terminal.send("\x1b");
    // The clock is set back to `start`, which works because this new Escape stamps its own pending
    // time.
    EXPECT_TRUE(input.take(start, gone).empty());
    terminal.send("[B");
    EXPECT_EQ(input.take(start + 1, gone), key::down);
    EXPECT_FALSE(gone);
}

TEST(KeyInput, EndOfInputIsAGoneTerminal) {
    Pipe terminal;
    KeyInput input(terminal.read);
    terminal.send("x");
    ::close(terminal.write), terminal.write = -1;
    bool gone = false;
    // The byte written before the close is still readable, so it arrives as a key; the end of
    // input shows at the next take.
    EXPECT_EQ(input.take(0, gone), Key::character('x'));
    EXPECT_FALSE(gone);
    EXPECT_TRUE(input.take(0, gone).empty());
    EXPECT_TRUE(gone);
}

TEST(KeyInput, DiscardDropsTypedAheadKeysAndAHeldSequence) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    struct termios modes;
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    // In line mode the terminal would hold the bytes back until a line end, and take would see
    // nothing.
    cfmakeraw(&modes);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
    KeyInput input(slave);
    ASSERT_EQ(::write(master, "\x1b[", 2), 2);
    usleep(20000);
    bool gone = false;
    EXPECT_TRUE(input.take(0, gone).empty());  // a sequence begun and held
    ASSERT_EQ(::write(master, "xyz", 3), 3);
    usleep(20000);
    // Has to drop both the unread `xyz` and the held start of a sequence, or the `k` below would
    // reach the decoder in mid-sequence.
    input.discard();
    ASSERT_EQ(::write(master, "k", 1), 1);
    Key key;
    // Tries up to 100 times, 1 ms apart, since the byte may take a moment to cross the
    // pseudo-terminal.
    for (int i = 0; i < 100 && key.empty(); ++i) {
        key = input.take(0, gone);
        if (key.empty()) usleep(1000);
    }
    EXPECT_EQ(key, Key::character('k'));
    ::close(master), ::close(slave);
}

}  // namespace
}  // namespace console
