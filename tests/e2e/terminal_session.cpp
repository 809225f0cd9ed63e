#include "terminal_session.h"

#include "console/codec/cp437.h"
#include "console/codec/palette.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// The PC colour of a terminal colour: an ANSI index through the console's
// colour map, a direct colour through its VGA palette.
int pcColour(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        const int i = c.indexed.idx;
        if (i < 16) return console::pcColour(i & 7) + (i >= 8 ? 8 : 0);
        return -2;
    }
    for (int i = 0; i < 16; ++i)
        if (console::vgaColour(i) == console::Rgb{c.rgb.red, c.rgb.green, c.rgb.blue}) return i;
    return -2;
}

int onTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean != 0;
    return 1;
}

VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = onTermProp;
    return cb;
}();

}  // namespace

TerminalSession::TerminalSession(const std::string& program, const std::string& directory,
                                 const std::vector<std::string>& arguments, int columns, int rows,
                                 const std::vector<std::string>& environment) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        if (chdir(directory.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        unsetenv("COLORTERM");
        for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &callbacks, &cursorVisible_);
    vterm_screen_reset(screen_, 1);
}

TerminalSession::~TerminalSession() {
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (vt_) vterm_free(vt_);
}

void TerminalSession::send(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pump(5);  // let the program read; keep its output flowing
        } else {
            return;
        }
    }
}

bool TerminalSession::pump(int timeoutMs) {
    struct pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    received_ += static_cast<std::size_t>(n);
    output_.append(buffer, static_cast<std::size_t>(n));
    vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
    return true;
}

::testing::AssertionResult TerminalSession::waitFor(std::string_view what, const std::function<bool()>& done,
                                                    std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return ::testing::AssertionFailure() << "waited " << timeout.count() << " ms for " << what
                                                 << "; the screen then:\n" << screenText();
        pump(static_cast<int>(std::min<long>(left.count(), 20)));
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TerminalSession::waitForText(int r, std::string_view utf8, std::chrono::milliseconds timeout) {
    return waitFor("row " + std::to_string(r) + " to show \"" + std::string(utf8) + "\"",
                   [&] { return row(r).find(utf8) != std::string::npos; }, timeout);
}

::testing::AssertionResult TerminalSession::waitForScreen(std::string_view what, const console::Screen& want,
                                                          std::chrono::milliseconds timeout) {
    ::testing::AssertionResult shown = waitFor(what, [&] { return screenDifference(want, 1).empty(); }, timeout);
    if (!shown) shown << "\nthe cells that differ:\n" << screenDifference(want);
    return shown;
}

namespace {

std::string colourName(int colour) { return colour < 0 ? "default" : std::string(console::colourName(colour)); }

std::string describe(const std::string& glyph, int foreground, int background, bool blink) {
    return "'" + glyph + "' " + colourName(foreground) + " on " + colourName(background) + (blink ? " blink" : "");
}

}  // namespace

std::string TerminalSession::screenDifference(const console::Screen& want, int limit) const {
    std::string out;
    int count = 0;
    for (int r = 1; r <= console::screenRows; ++r)
        for (int c = 1; c <= console::screenColumns; ++c) {
            const console::ScreenCell expected = want.at(r, c);
            const Cell got = cell(r, c);
            const bool blank = console::isBlankGlyph(expected.code);
            std::string glyph;
            if (!blank) console::appendUtf8(glyph, console::cp437ToUnicode(expected.code));
            const std::string gotGlyph = got.text.empty() ? " " : got.text;
            const bool same = blank ? (gotGlyph == " " || gotGlyph == "\u00A0") && got.background == expected.attribute.background()
                                    : gotGlyph == glyph && got.foreground == expected.attribute.foreground() &&
                                          got.background == expected.attribute.background() &&
                                          got.blink == expected.attribute.blink();
            if (same || ++count > limit) continue;
            out += "row " + std::to_string(r) + " column " + std::to_string(c) + ": " +
                   describe(gotGlyph, got.foreground, got.background, got.blink) + ", expected " +
                   describe(blank ? " " : glyph, expected.attribute.foreground(), expected.attribute.background(),
                            expected.attribute.blink()) + "\n";
        }
    if (want.cursorVisible != cursorVisible_ ||
        (want.cursorVisible && (want.cursorRow != cursorRow() || want.cursorColumn != cursorColumn())))
        out += "the cursor at row " + std::to_string(cursorRow()) + ", column " + std::to_string(cursorColumn()) +
               (cursorVisible_ ? ", shown" : ", hidden") + "; expected row " + std::to_string(want.cursorRow) +
               ", column " + std::to_string(want.cursorColumn) + (want.cursorVisible ? ", shown\n" : ", hidden\n");
    return out;
}

std::string TerminalSession::screenText() const {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::string out;
    for (int r = 1; r <= rows; ++r) {
        char number[16];
        std::snprintf(number, sizeof number, "%3d|", r);
        out += number + row(r) + "|\n";
    }
    return out + "cursor at row " + std::to_string(cursorRow()) + ", column " + std::to_string(cursorColumn()) +
           (cursorVisible_ ? ", shown" : ", hidden");
}

void TerminalSession::settle(std::chrono::milliseconds quiet) {
    while (pump(static_cast<int>(quiet.count()))) {
    }
}

int TerminalSession::firstColumnNotClear(int row) const {
    int columns = 0, rows = 0;
    vterm_get_size(vt_, &rows, &columns);
    for (int c = 1; c <= columns; ++c) {
        const Cell here = cell(row, c);
        if (!(here.text.empty() || here.text == " ") || here.foreground != -1 || here.background != -1) return c;
    }
    return 0;
}

Cell TerminalSession::cell(int r, int c) const {
    VTermScreenCell cell;
    VTermPos pos{r - 1, c - 1};
    vterm_screen_get_cell(screen_, pos, &cell);
    Cell out;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) console::appendUtf8(out.text, cell.chars[i]);
    out.foreground = pcColour(cell.fg, true);
    out.background = pcColour(cell.bg, false);
    out.blink = cell.attrs.blink != 0;
    return out;
}

std::string TerminalSession::row(int r) const {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    return text(r, 1, columns);
}

std::string TerminalSession::text(int r, int from, int to) const {
    std::string out;
    for (int c = from; c <= to; ++c) {
        const std::string t = cell(r, c).text;
        out += t.empty() ? " " : t;
    }
    return out;
}

int TerminalSession::cursorRow() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

int TerminalSession::cursorColumn() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

void TerminalSession::resize(int columns, int rows) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
    vterm_set_size(vt_, rows, columns);
}

void TerminalSession::signal(int number) { kill(pid_, number); }

int TerminalSession::waitExit(std::chrono::milliseconds timeout) {
    const int status = waitForExit(timeout, true);
    if (status < 0)
        std::cerr << "waited " << timeout.count() << " ms for the program to end; it runs on, showing:\n"
                  << screenText() << "\n";
    return status;
}

bool TerminalSession::stillRunningAfter(std::chrono::milliseconds time) { return waitForExit(time, true) < 0; }

int TerminalSession::waitExitUnread(std::chrono::milliseconds timeout) { return waitForExit(timeout, false); }

int TerminalSession::waitForExit(std::chrono::milliseconds timeout, bool reading) {
    if (status_ >= 0) return status_;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            if (reading) settle(std::chrono::milliseconds(20));
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return status_;
        }
        if (reading) pump(10);
        else usleep(5000);
    }
    return -1;
}

std::size_t TerminalSession::unreadOutput() const {
    int n = 0;
    return ioctl(master_, FIONREAD, &n) == 0 ? static_cast<std::size_t>(n) : 0;
}

struct termios TerminalSession::modes() const {
    struct termios t {};
    tcgetattr(master_, &t);
    return t;
}

pid_t TerminalSession::foregroundGroup() const { return tcgetpgrp(master_); }

void TerminalSession::hangUp() {
    close(master_);
    master_ = -1;
}

TempDirectory::TempDirectory() {
    char pattern[] = "/tmp/suite-e2e-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDirectory::writeScript(const std::string& name, const std::string& body) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file) << body;
    chmod(file.c_str(), 0755);
}

std::string TempDirectory::read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace e2e
