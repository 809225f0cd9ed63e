#include "console/windows/windows_platform.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/model/exit_status.h"
#include "console/model/size_notice.h"
#include "console/sound/waveout_sound.h"
#include "console/windows/console_cells.h"
#include "console/windows/console_fit.h"
#include "console/windows/hand_over.h"
#include "console/windows/input_records.h"

namespace console {

namespace {

using windows::CellRect;
using windows::ConsoleScreen;

// ---- What the session's end restores, shared with the control handler and
// the exception filter (which run on threads of their own).
struct Session {
    HANDLE input = nullptr;
    HANDLE buffer = nullptr;       // the suite's screen buffer (the active one)
    HANDLE shellBuffer = nullptr;  // the anchor's: the buffer active before it
    DWORD shellInputMode = 0;
    CONSOLE_SCREEN_BUFFER_INFOEX shellInfo{};  // the shell's buffer as it was: size, window, colours
    bool haveShellInfo = false;
    bool anchor = false;           // the session's first program
    std::atomic<bool> restored{false};
    std::atomic<bool> waiting{false};  // the anchor waits for the session's programs
    std::atomic<bool> breakPressed{false};
    std::atomic<int> ctrlCPressed{0};
    std::atomic<bool> repaint{false};
    HANDLE wake = nullptr;         // an event: break, Ctrl+C, repaint
    std::optional<windows::SessionLink> link;  // a program of a session: where hand-overs go
    HANDLE channelRead = nullptr;  // the anchor's end of the hand-over pipe
} session;

std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The text of the suite buffer's row `row` (0-based), without trailing blanks.
std::wstring rowText(SHORT row) {
    std::array<wchar_t, screenColumns> text{};
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(session.buffer, text.data(), screenColumns, COORD{0, row}, &read)) return {};
    std::wstring line(text.data(), read);
    line.erase(line.find_last_not_of(L' ') + 1);
    return line;
}

// Gives the console back as the session found it: the shell's buffer active
// with its window and colours, the input mode as it was (QuickEdit and
// insert mode among it). After a run-time error, the last screen's line at
// the cursor (the error line) is written there too.
void restoreConsole(int status) {
    if (!session.anchor || session.restored.exchange(true)) return;
    std::wstring line;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (status == exitStatus::runtimeError && GetConsoleScreenBufferInfo(session.buffer, &info)) line = rowText(info.dwCursorPosition.Y);
    SetConsoleActiveScreenBuffer(session.shellBuffer);
    // A host that keeps one colour table for the whole console rather than
    // one per buffer has the suite's colours there now: the shell's go back. The call also
    // sets the window (one row and column short on some hosts), so the
    // window is set again after it.
    if (session.haveShellInfo) {
        CONSOLE_SCREEN_BUFFER_INFOEX now{};
        now.cbSize = sizeof now;
        if (GetConsoleScreenBufferInfoEx(session.shellBuffer, &now) &&
            !std::equal(std::begin(now.ColorTable), std::end(now.ColorTable), std::begin(session.shellInfo.ColorTable))) {
            std::copy(std::begin(session.shellInfo.ColorTable), std::end(session.shellInfo.ColorTable), std::begin(now.ColorTable));
            SetConsoleScreenBufferInfoEx(session.shellBuffer, &now);
        }
        if (GetConsoleScreenBufferInfoEx(session.shellBuffer, &now) &&
            (now.dwSize.X != session.shellInfo.dwSize.X || now.dwSize.Y != session.shellInfo.dwSize.Y))
            SetConsoleScreenBufferSize(session.shellBuffer, session.shellInfo.dwSize);
        SetConsoleWindowInfo(session.shellBuffer, TRUE, &session.shellInfo.srWindow);
    }
    SetConsoleMode(session.input, session.shellInputMode);
    if (!line.empty()) {
        line += L"\r\n";
        DWORD written = 0;
        WriteConsoleW(session.shellBuffer, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}

BOOL WINAPI onControl(DWORD event) {
    switch (event) {
    case CTRL_BREAK_EVENT:
        // The waiting anchor leaves the break to the program on the screen.
        if (!session.waiting) session.breakPressed = true, SetEvent(session.wake);
        return TRUE;
    case CTRL_C_EVENT:
        // An ordinary key; some hosts report it here all the same.
        if (!session.waiting) ++session.ctrlCPressed, SetEvent(session.wake);
        return TRUE;
    default:  // the window closed, logoff, shutdown: the process ends after this
        restoreConsole(exitStatus::normal);
        return FALSE;
    }
}

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
    restoreConsole(exitStatus::normal);
    return EXCEPTION_CONTINUE_SEARCH;
}

// abort(), std::terminate's end, raises SIGABRT before the process ends.
void onAbort(int) { restoreConsole(exitStatus::normal); }

void restoreAtExit() { restoreConsole(exitStatus::normal); }

bool isConsole(DWORD which) {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

HANDLE openActiveBuffer() {
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// The session this program belongs to, from the variable its anchor set;
// nothing where there is none, or its anchor is gone.
std::optional<windows::SessionLink> sessionOfEnvironment() {
    char value[64];
    const DWORD length = GetEnvironmentVariableA(std::string(windows::sessionVariable).c_str(), value, sizeof value);
    if (length == 0 || length >= sizeof value) return std::nullopt;
    const auto link = windows::parseSessionLink(value);
    if (!link) return std::nullopt;
    const HANDLE anchor = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(link->anchorProcess));
    // A process of this session's, still running.
    if (GetProcessId(anchor) == 0 || WaitForSingleObject(anchor, 0) != WAIT_TIMEOUT) return std::nullopt;
    return link;
}

Nanos clockNanos() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<Nanos>(c.QuadPart / frequency * 1'000'000'000 + c.QuadPart % frequency * 1'000'000'000 / frequency);
}

// The window's size and place in the buffer.
windows::ConsoleSize windowSize(const CONSOLE_SCREEN_BUFFER_INFO& info) {
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

bool placeWindow(windows::ConsoleSize size) {
    const SMALL_RECT window{0, 0, static_cast<SHORT>(size.columns - 1), static_cast<SHORT>(size.rows - 1)};
    return SetConsoleWindowInfo(session.buffer, TRUE, &window) != 0;
}

// The PC's 16 colours in the suite's buffer (console_fit.h). The call also
// sets the buffer's size and window from what it is given, which some hosts
// take one row and column short: fitConsole, after it, sets them again.
void setPcColours() {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (!GetConsoleScreenBufferInfoEx(session.buffer, &info)) return;
    const auto table = windows::pcColourTable();
    std::copy(table.begin(), table.end(), std::begin(info.ColorTable));
    SetConsoleScreenBufferInfoEx(session.buffer, &info);
}

// The suite's buffer and window as console_fit.h has them. At the start
// (`start`) the window is shrunk and grown to the screen where the host
// allows it; afterwards the window is the user's: it is only put back at
// the buffer's top-left, and the buffer made the size that goes with it, so
// a scroll (the wheel, the scroll bar) is undone and there is nothing to
// scroll to. Returns the window's size.
windows::ConsoleSize fitConsole(bool start = true) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(session.buffer, &info)) return {};
    windows::ConsoleSize window = windowSize(info);
    const auto shrunk = start ? windows::shrunkWindow(window) : std::nullopt;
    if (shrunk || info.srWindow.Left != 0 || info.srWindow.Top != 0) placeWindow(shrunk.value_or(window));
    if (!GetConsoleScreenBufferInfo(session.buffer, &info)) return {};
    window = windowSize(info);  // what the host allowed
    const windows::ConsoleSize buffer = windows::bufferFor(window);
    if (info.dwSize.X != buffer.columns || info.dwSize.Y != buffer.rows)
        SetConsoleScreenBufferSize(session.buffer, COORD{static_cast<SHORT>(buffer.columns), static_cast<SHORT>(buffer.rows)});
    if (start) {
        const COORD largest = GetLargestConsoleWindowSize(session.buffer);
        if (const auto grown = windows::grownWindow(window, {largest.X, largest.Y})) placeWindow(*grown);
    }
    if (!GetConsoleScreenBufferInfo(session.buffer, &info)) return {};
    return windowSize(info);
}

// Blanks what lies right of and below the screen in a buffer larger than
// it (a window the host keeps larger): black, as on a larger terminal,
// whatever colours the console had selected when the buffer grew.
void clearMargins() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(session.buffer, &info)) return;
    DWORD done = 0;
    if (info.dwSize.X > screenColumns)
        for (SHORT row = 0; row < std::min<SHORT>(info.dwSize.Y, screenRows); ++row) {
            const DWORD length = static_cast<DWORD>(info.dwSize.X - screenColumns);
            FillConsoleOutputCharacterW(session.buffer, L' ', length, COORD{screenColumns, row}, &done);
            FillConsoleOutputAttribute(session.buffer, 0, length, COORD{screenColumns, row}, &done);
        }
    if (info.dwSize.Y > screenRows) {
        const DWORD length = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y - screenRows);
        FillConsoleOutputCharacterW(session.buffer, L' ', length, COORD{0, screenRows}, &done);
        FillConsoleOutputAttribute(session.buffer, 0, length, COORD{0, screenRows}, &done);
    }
}

// Not every host reports a window resized or scrolled (a scroll, and a
// buffer larger than its window resized, raise no event): the window is
// looked at on the wakes of a wait, at most this often, so a key wait
// without a deadline still wakes four times a second.
constexpr Nanos windowLook = 250'000'000;

}  // namespace

struct WindowsPlatform::State {
    HANDLE timer = nullptr;
    ConsoleScreen shown{};
    bool drawn = false;       // `shown` is what the buffer holds
    Screen last;
    bool presented = false;
    bool blinking = false;    // a blinking glyph is on the screen
    bool blinkShown = true;
    int columns = 0, rows = 0;  // the window
    bool tooSmall = false;
    bool sizeChanged = true;
    Key repeated;             // a key record's further presses
    int repeats = 0;
    windows::KeyReading reading;
    CONSOLE_CURSOR_INFO cursor{25, FALSE};
    COORD cursorAt{-1, -1};
    Nanos lastLook = 0;       // when the window was last looked at
};

WindowsPlatform::WindowsPlatform() : state_(std::make_unique<State>()) {
    if (!isConsole(STD_INPUT_HANDLE) || !isConsole(STD_OUTPUT_HANDLE)) {
        std::fputs("This program needs a console: run it with standard input and output on a console window.\n", stderr);
        std::exit(exitStatus::cannotStart);
    }
    session.input = GetStdHandle(STD_INPUT_HANDLE);
    session.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    session.link = sessionOfEnvironment();
    session.anchor = !session.link;
    GetConsoleMode(session.input, &session.shellInputMode);
    if (session.anchor) {
        // The shell's buffer stays as it is; the suite draws in its own.
        session.shellBuffer = openActiveBuffer();
        session.buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                   nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (session.buffer == INVALID_HANDLE_VALUE || !SetConsoleActiveScreenBuffer(session.buffer)) {
            std::fputs("This program needs a console: its screen buffer could not be made.\n", stderr);
            std::exit(exitStatus::cannotStart);
        }
        session.shellInfo.cbSize = sizeof session.shellInfo;
        session.haveShellInfo = GetConsoleScreenBufferInfoEx(session.shellBuffer, &session.shellInfo) != 0;
        setPcColours();
        fitConsole();
        std::atexit(restoreAtExit);
        SetUnhandledExceptionFilter(onCrash);
        std::signal(SIGABRT, onAbort);
    } else {
        session.buffer = openActiveBuffer();
    }
    // Key records only: no line editing, no echo, Ctrl+C a key; resize
    // events. QuickEdit off (with it a click starts a selection that holds
    // the program's output until Escape or Enter), and insert mode.
    SetConsoleMode(session.input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    SetConsoleCtrlHandler(onControl, TRUE);
    state_->timer = CreateWaitableTimerExW(nullptr, nullptr, 0x2 /* CREATE_WAITABLE_TIMER_HIGH_RESOLUTION */,
                                           TIMER_ALL_ACCESS);
    if (!state_->timer) state_->timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    GetConsoleCursorInfo(session.buffer, &state_->cursor);
    sound_ = std::make_unique<WaveOutSound>(clockNanos, [] {
        // Under wine the audio driver writes on the terminal itself.
        session.repaint = true;
        SetEvent(session.wake);
    });
}

WindowsPlatform::~WindowsPlatform() {
    sound_->close();
    restoreConsole(exitStatus::normal);
}

Nanos WindowsPlatform::now() { return clockNanos(); }

void WindowsPlatform::consoleGone() {
    sound_->close();
    ExitProcess(exitStatus::terminalLost);
}

// ---------------------------------------------------------------- display

void WindowsPlatform::redraw(bool whole) {
    State& s = *state_;
    if (!s.presented) return;
    if (s.sizeChanged) {
        s.sizeChanged = false;
        const windows::ConsoleSize window = fitConsole(false);
        if (window.columns == 0) consoleGone();
        s.columns = window.columns;
        s.rows = window.rows;
        clearMargins();
        whole = true;
    }
    std::array<CHAR_INFO, screenRows * screenColumns> cells;
    if (s.columns < screenColumns || s.rows < screenRows) {
        if (s.tooSmall && !whole) return;
        s.tooSmall = true;
        s.drawn = false;
        // The notice, alone on the window, as on a terminal.
        const int width = std::min(s.columns, screenColumns), height = std::min(s.rows, screenRows);
        for (CHAR_INFO& cell : cells) cell.Char.UnicodeChar = L' ', cell.Attributes = 7;
        const auto lines = sizeNotice(NoticeHost::windowsConsole, {screenColumns, screenRows}, {s.columns, s.rows});
        for (std::size_t row = 0; row < lines.size() && row < screenRows; ++row)
            for (std::size_t i = 0; i < lines[row].size() && i < screenColumns; ++i)
                cells[row * screenColumns + i].Char.UnicodeChar = static_cast<unsigned char>(lines[row][i]);
        SMALL_RECT region{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
        if (!WriteConsoleOutputW(session.buffer, cells.data(), COORD{screenColumns, screenRows}, COORD{0, 0}, &region))
            consoleGone();
        CONSOLE_CURSOR_INFO hidden{s.cursor.dwSize, FALSE};
        SetConsoleCursorInfo(session.buffer, &hidden);
        s.cursorAt = COORD{-1, -1};
        return;
    }
    s.tooSmall = false;
    s.blinking = windows::hasBlinkingGlyph(s.last);
    s.blinkShown = windows::blinkShownAt(now());
    ConsoleScreen next;
    windows::toConsoleCells(s.last, s.blinkShown || !s.blinking, next);
    std::vector<CellRect> rects;
    if (whole || !s.drawn)
        rects.push_back(CellRect{0, 0, screenColumns - 1, screenRows - 1});
    else
        rects = windows::changedRectangles(s.shown, next);
    if (!rects.empty()) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i].Char.UnicodeChar = static_cast<WCHAR>(next[i].character), cells[i].Attributes = next[i].attributes;
        for (const CellRect& r : rects) {
            SMALL_RECT region{static_cast<SHORT>(r.left), static_cast<SHORT>(r.top), static_cast<SHORT>(r.right),
                              static_cast<SHORT>(r.bottom)};
            if (!WriteConsoleOutputW(session.buffer, cells.data(), COORD{screenColumns, screenRows},
                                     COORD{static_cast<SHORT>(r.left), static_cast<SHORT>(r.top)}, &region))
                consoleGone();
        }
        s.shown = next;
        s.drawn = true;
    }
    // The cursor: placed where the screen has it, shown or hidden.
    const COORD at{static_cast<SHORT>(s.last.cursorColumn - 1), static_cast<SHORT>(s.last.cursorRow - 1)};
    if (whole || at.X != s.cursorAt.X || at.Y != s.cursorAt.Y) SetConsoleCursorPosition(session.buffer, at);
    s.cursorAt = at;
    CONSOLE_CURSOR_INFO cursor{s.cursor.dwSize, s.last.cursorVisible ? TRUE : FALSE};
    if (whole || cursor.bVisible != s.cursor.bVisible) SetConsoleCursorInfo(session.buffer, &cursor);
    s.cursor = cursor;
}

void WindowsPlatform::present(const Screen& screen) {
    state_->last = screen;
    state_->presented = true;
    redraw(session.repaint.exchange(false));
}

// ---------------------------------------------------------------- waiting

void WindowsPlatform::waitUntil(Nanos deadline, bool forInput) {
    State& s = *state_;
    for (;;) {
        if (s.presented && now() - s.lastLook >= windowLook) lookAtWindow();
        if (session.repaint.exchange(false) || s.sizeChanged) redraw(true);
        const Nanos t = now();
        if (t >= deadline) return;
        // A break is acted on at the next key: it wakes the wait, which
        // goes on waiting for that key.
        if (forInput && (session.ctrlCPressed > 0 || s.repeats > 0)) return;
        if (s.blinking && s.presented && windows::blinkShownAt(t) != s.blinkShown) {
            redraw(false);
            continue;
        }
        const Nanos wakeAt = s.blinking ? std::min(deadline, windows::nextBlinkChange(t)) : deadline;
        // Due in 100 ns units, relative, rounded up so it never ends early.
        LARGE_INTEGER due;
        due.QuadPart = -std::max<LONGLONG>(1, (wakeAt - t + 99) / 100);
        SetWaitableTimer(s.timer, &due, 0, nullptr, nullptr, FALSE);
        const HANDLE handles[3] = {session.wake, s.timer, session.input};
        const DWORD r = WaitForMultipleObjects(forInput ? 3 : 2, handles, FALSE, INFINITE);
        if (r == WAIT_OBJECT_0 + 2) return;  // input waiting
        if (r == WAIT_FAILED) consoleGone();
    }
}

void WindowsPlatform::sleepUntil(Nanos deadline) { waitUntil(deadline, false); }

void WindowsPlatform::waitForKey(Nanos deadline) { waitUntil(std::min(deadline, now() + windowLook), true); }

// One look (one call): the window resized, moved off the buffer's top-left,
// or the buffer not the size that goes with it (console_fit.h) makes the
// next redraw fit the console again.
void WindowsPlatform::lookAtWindow() {
    State& s = *state_;
    s.lastLook = now();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(session.buffer, &info)) return;
    const windows::ConsoleSize window = windowSize(info);
    if (window != windows::ConsoleSize{s.columns, s.rows} ||
        !windows::isPinned({info.dwSize.X, info.dwSize.Y}, info.srWindow.Left, info.srWindow.Top, window))
        s.sizeChanged = true;
}

// ---------------------------------------------------------------- keyboard

Key WindowsPlatform::takeKey() {
    State& s = *state_;
    if (s.repeats > 0) {
        --s.repeats;
        return s.repeated;
    }
    for (int pressed = session.ctrlCPressed; pressed > 0; pressed = session.ctrlCPressed)
        if (session.ctrlCPressed.compare_exchange_weak(pressed, pressed - 1)) return underNotice(Key::character(3));
    // Records are read one at a time and only until one key is complete: the
    // rest stay in the console's buffer for whatever runs next.
    for (;;) {
        DWORD count = 0;
        if (!GetNumberOfConsoleInputEvents(session.input, &count)) consoleGone();
        if (count == 0) return Key{};
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(session.input, &record, 1, &read)) consoleGone();
        if (read == 0) return Key{};
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            s.sizeChanged = true;
            redraw(true);
            continue;
        }
        if (record.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
        const windows::KeyRecord mine{k.bKeyDown != FALSE, k.wRepeatCount, k.wVirtualKeyCode,
                                      static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState};
        const Key key = underNotice(windows::keyOfRecord(mine, s.reading));
        if (key.empty()) continue;
        s.repeated = key;
        s.repeats = windows::pressesOf(mine) - 1;
        return key;
    }
}

// Keys typed while the notice hides the screen are dropped, as on a
// terminal: the user cannot see what they would answer. Only the break ends
// the program there: Ctrl+Break, acted on at this key, and Ctrl+C, a break
// of its own while nothing else can be done.
Key WindowsPlatform::underNotice(Key key) {
    if (!state_->tooSmall || key.empty()) return key;
    if (key.isChar(3)) session.breakPressed = true;
    return session.breakPressed ? key : Key{};
}

void WindowsPlatform::discardKeys() {
    FlushConsoleInputBuffer(session.input);
    state_->repeats = 0;
    session.ctrlCPressed = 0;
}

bool WindowsPlatform::takeBreak() { return session.breakPressed.exchange(false); }

// ---------------------------------------------------------------- sound

void WindowsPlatform::playSchedule(std::span<const ScheduledTone> tones) { sound_->play(tones); }

// ---------------------------------------------------------------- a console of its own

void holdLoneConsole() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = openActiveBuffer();
    DWORD mode = 0;
    if (output == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return;
    const std::wstring prompt = L"Press any key to close this window.";
    DWORD done = 0;
    WriteConsoleW(output, prompt.data(), static_cast<DWORD>(prompt.size()), &done, nullptr);
    // Keys typed before the message are not the answer to it. Ctrl+C is a
    // key like the others here.
    FlushConsoleInputBuffer(input);
    SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    for (bool pressed = false; !pressed;) {
        const HANDLE handles[2] = {input, session.wake};
        const DWORD woken = WaitForMultipleObjects(session.wake ? 2 : 1, handles, FALSE, INFINITE);
        if (woken != WAIT_OBJECT_0) break;  // the break key, or the console gone
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read)) break;
        if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
            windows::KeyReading fresh;
            const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
            const windows::KeyRecord mine{true, k.wRepeatCount, k.wVirtualKeyCode,
                                          static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState};
            pressed = !windows::keyOfRecord(mine, fresh).empty() || k.wVirtualKeyCode == windows::vk::cancel;
        }
    }
    WriteConsoleW(output, L"\r\n", 2, &done, nullptr);
    SetConsoleMode(input, mode);
}

// ---------------------------------------------------------------- programs

namespace {

// The anchor's part once its own program has handed over: it waits for the
// program on the screen, and for each one that program hands over to, and
// ends with the last one's status.
[[noreturn]] void waitForTheSession(HANDLE program) {
    for (;;) {
        WaitForSingleObject(program, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(program, &status);
        CloseHandle(program);
        DWORD available = 0;
        std::uint64_t next = 0;
        DWORD read = 0;
        if (PeekNamedPipe(session.channelRead, nullptr, 0, nullptr, &available, nullptr) && available >= sizeof next &&
            ReadFile(session.channelRead, &next, sizeof next, &read, nullptr) && read == sizeof next) {
            program = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(next));
            continue;
        }
        restoreConsole(static_cast<int>(status));
        if (status == static_cast<DWORD>(exitStatus::runtimeError)) holdLoneConsole();
        ExitProcess(status);
    }
}

// Makes this anchor's session: the hand-over pipe and the variable that tells
// the programs it starts where to pass theirs.
bool openSession() {
    if (session.channelRead) return true;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr, self = nullptr;
    if (!CreatePipe(&read, &write, &inherited, 0)) return false;
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                         PROCESS_DUP_HANDLE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0)) {
        CloseHandle(read), CloseHandle(write);
        return false;
    }
    const windows::SessionLink link{reinterpret_cast<std::uintptr_t>(self), reinterpret_cast<std::uintptr_t>(write)};
    SetEnvironmentVariableA(std::string(windows::sessionVariable).c_str(), windows::formatSessionLink(link).c_str());
    session.channelRead = read;
    return true;
}

// Passes a started, still suspended program to the anchor; false where the
// anchor cannot take it.
bool passToAnchor(const PROCESS_INFORMATION& started) {
    const HANDLE anchor = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(session.link->anchorProcess));
    const HANDLE channel = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(session.link->channel));
    HANDLE inAnchor = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), started.hProcess, anchor, &inAnchor,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0))
        return false;
    const std::uint64_t value = reinterpret_cast<std::uintptr_t>(inAnchor);
    DWORD written = 0;
    if (WriteFile(channel, &value, sizeof value, &written, nullptr) && written == sizeof value) return true;
    DuplicateHandle(anchor, inAnchor, nullptr, nullptr, 0, FALSE, DUPLICATE_CLOSE_SOURCE);
    return false;
}

}  // namespace

int WindowsPlatform::startProgram(const std::string& name, const Screen& screen, TextAttribute attribute) {
    present(screen);
    // The colours the next program finds: what the console has selected.
    SetConsoleTextAttribute(session.buffer, static_cast<WORD>(attribute.value & 0x7F));
    const bool member = windows::handOverWay(session.link) == windows::HandOverWay::passToAnchor;
    if (!member && !openSession()) return windows::errnoOfStartError(GetLastError());
    std::wstring file = widen(windows::programFile(name));
    std::wstring commandLine = L"\"" + widen(name) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, TRUE, member ? CREATE_SUSPENDED : 0,
                        nullptr, nullptr, &startup, &started))
        return windows::errnoOfStartError(GetLastError());
    // A tone still sounding is cut off as the next program begins.
    sound_->close();
    if (member) {
        if (passToAnchor(started)) {
            ResumeThread(started.hThread);
            ExitProcess(exitStatus::normal);
        }
        // No anchor to take it: this program waits for it instead.
        ResumeThread(started.hThread);
    }
    CloseHandle(started.hThread);
    session.waiting = true;
    if (!member) waitForTheSession(started.hProcess);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    ExitProcess(status);
}

void WindowsPlatform::exitProgram(int status, const Screen& screen) {
    present(screen);
    sound_->close();
    restoreConsole(status);
    if (session.anchor && status == exitStatus::runtimeError) holdLoneConsole();
    ExitProcess(static_cast<UINT>(status));
}

}  // namespace console
