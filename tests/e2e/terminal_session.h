// A program of the suite running in a pseudo-terminal, its output read by a
// real terminal emulator (libvterm), so tests see what a user's terminal would
// show: glyphs, colours, blink and the cursor.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/screen.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

struct Cell {
    std::string text;  // the character as UTF-8 ("" for an empty cell)
    int foreground;    // PC colour number 0..15, -1 for the terminal's default
    int background;    // PC colour number 0..7, -1 for the terminal's default
    bool blink;
};

class TerminalSession {
public:
    // Starts `program` with `arguments` and `directory` as its current
    // directory in a terminal of columns x rows. `environment` entries are
    // added (NAME=value).
    TerminalSession(const std::string& program, const std::string& directory,
                    const std::vector<std::string>& arguments = {}, int columns = 80, int rows = 25,
                    const std::vector<std::string>& environment = {});
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    void send(std::string_view bytes);
    // Reads what the program writes until `done` holds or the time is up.
    // A failure says what was awaited (`what`: "the menu's prompt") and
    // shows the screen as it was when the time was up, so that a test's
    // ASSERT_TRUE(term.waitFor(...)) tells what went wrong.
    ::testing::AssertionResult waitFor(std::string_view what, const std::function<bool()>& done,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Until row `row` holds `utf8`.
    ::testing::AssertionResult waitForText(int row, std::string_view utf8,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Until the terminal's top 25 rows show `want` as a user sees it (every
    // glyph in its colours and blink, only the background of a blank cell)
    // with its cursor; a failure names the cells that differ.
    ::testing::AssertionResult waitForScreen(std::string_view what, const console::Screen& want,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The cells (at most `limit`) where the terminal differs from `want`,
    // one a line: "row 8 column 15: '1' white on black, expected '1'
    // bright white on black"; empty when it shows `want`.
    std::string screenDifference(const console::Screen& want, int limit = 8) const;
    // The screen as text: each row numbered, then where the cursor is.
    std::string screenText() const;
    // Reads until the program has written nothing for `quiet`.
    void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(100));

    // 1-based, as the console counts.
    Cell cell(int row, int column) const;
    std::string row(int row) const;  // UTF-8, trailing blanks kept
    std::string text(int row, int from, int to) const;  // columns from..to, UTF-8
    // The first column of `row` that is not a blank in the terminal's own
    // colours (foreground and background -1); 0 when the whole row is.
    int firstColumnNotClear(int row) const;
    int cursorRow() const;
    int cursorColumn() const;
    bool cursorVisible() const { return cursorVisible_; }

    void resize(int columns, int rows);
    void signal(int number);
    // Waits for the program to end; its exit status, 128 + n when killed by
    // signal n, or -1 when it did not end in time (and then the screen it
    // shows is printed on standard error, with the time waited).
    int waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Whether the program is still running after `time`, reading what it
    // writes meanwhile: for tests that it does not end (yet).
    bool stillRunningAfter(std::chrono::milliseconds time);
    // The terminal's modes as the program left them.
    struct termios modes() const;
    // The terminal's foreground process group.
    pid_t foregroundGroup() const;
    std::size_t bytesReceived() const { return received_; }
    const std::string& output() const { return output_; }
    pid_t pid() const { return pid_; }
    // The bytes the program has written that the terminal has not read yet.
    std::size_t unreadOutput() const;
    // As waitExit, but reading nothing: a terminal that takes no output.
    int waitExitUnread(std::chrono::milliseconds timeout);
    // Closes the terminal, as when the user closes its window.
    void hangUp();

private:
    bool pump(int timeoutMs);
    int waitForExit(std::chrono::milliseconds timeout, bool reading);

    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool cursorVisible_ = true;
    std::size_t received_ = 0;
    std::string output_;
};

// A fresh directory under /tmp, removed with its content at destruction.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    const std::string& path() const { return path_; }
    // Writes an executable shell script `name` holding `body`.
    void writeScript(const std::string& name, const std::string& body) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace e2e
