// console_peek: a small Windows helper of the wine tests, attached to the
// console of a running program of the suite (found by its executable's name,
// the newest of that name), for what the terminal that wine draws on cannot
// show exactly:
//   console_peek screen NAME   the active screen buffer's top-left 80x25
//                              cells and the cursor, on standard output:
//                              "cursor VISIBLE ROW COLUMN" (1-based), then
//                              25 rows of 80 cells, each as four hex digits
//                              of the UTF-16 character and two of the
//                              attribute
//   console_peek layout NAME   the active buffer's size, its window, the
//                              console's input mode and its colour table:
//                              "buffer W H", "window L T R B", "input M"
//                              (hex), "colours" and 16 COLORREFs (hex)
//   console_peek scroll NAME   does what a wheel turn does where the host
//                              gives a tall buffer: the active buffer made
//                              9001 rows, its window moved 100 rows down;
//                              prints "scrolled buffer W H window L T R B"
//                              as it then is
//   console_peek widen NAME    does what a user's maximising does where the
//                              host keeps the window: the active buffer and
//                              window made as large as the display holds,
//                              the new cells filled with 'x' on blue, all
//                              while the program is suspended (as a host
//                              fills them before the program hears of the
//                              new size); prints "widened buffer W H"
//   console_peek margins NAME  how many cells right of and below the top-left
//                              80x25 are not a blank on black
//   console_peek alt NAME      types into the console as a keyboard does,
//                              key record by key record: Alt+x, its Alt
//                              released with the x on it (as some hosts
//                              do), then Alt and 1 3 0 on the number pad,
//                              released with the character they compose
//   console_peek count         how many processes of the suite run
//   console_peek shell LOG PROGRAM [ROWS]
//                              runs PROGRAM in this console as a shell
//                              would (its buffer first made ROWS rows tall,
//                              as Windows' consoles open with 9001), and
//                              writes to LOG whether the console came back
//                              as it was (active buffer, text, input mode,
//                              buffer size and window, colours), PROGRAM's
//                              exit status, and the row below the shell's
//                              own line
//   console_peek resources FILE
//                              the version information, icon and manifest
//                              of an executable
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

const wchar_t* const suiteNames[] = {L"horoscope.exe", L"tablets.exe", L"mindcards.exe", L"fortune-suite.exe",
                                     L"TELVA.EXE"};

// The newest process of that executable name (the highest id is no proof of
// age, so the one with the latest creation time).
DWORD findProcess(const wchar_t* name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    ULONGLONG newest = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, name) != 0) continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        FILETIME created{}, exited, kernel, user;
        if (process) GetProcessTimes(process, &created, &exited, &kernel, &user), CloseHandle(process);
        const ULONGLONG t = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        if (!found || t >= newest) found = entry.th32ProcessID, newest = t;
    }
    CloseHandle(snapshot);
    return found;
}

int countSuite() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        for (const wchar_t* name : suiteNames)
            if (_wcsicmp(entry.szExeFile, name) == 0) ++count;
    CloseHandle(snapshot);
    return count;
}

bool attach(const char* name) {
    wchar_t wide[MAX_PATH];
    std::mbstowcs(wide, name, MAX_PATH);
    const DWORD pid = findProcess(wide);
    if (!pid) {
        std::fprintf(stderr, "console_peek: no process %s\n", name);
        return false;
    }
    FreeConsole();
    if (!AttachConsole(pid)) {
        std::fprintf(stderr, "console_peek: cannot attach to %s (%lu)\n", name, GetLastError());
        return false;
    }
    return true;
}

HANDLE activeBuffer() {
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

int screen(const char* name) {
    if (!attach(name)) return 1;
    HANDLE out = activeBuffer();
    CONSOLE_SCREEN_BUFFER_INFO info;
    CONSOLE_CURSOR_INFO cursor;
    static CHAR_INFO cells[25 * 80];
    SMALL_RECT region{0, 0, 79, 24};
    if (!GetConsoleScreenBufferInfo(out, &info) || !GetConsoleCursorInfo(out, &cursor) ||
        !ReadConsoleOutputW(out, cells, COORD{80, 25}, COORD{0, 0}, &region)) {
        std::fprintf(stderr, "console_peek: cannot read the console (%lu)\n", GetLastError());
        return 1;
    }
    std::printf("cursor %d %d %d\n", cursor.bVisible ? 1 : 0, info.dwCursorPosition.Y + 1, info.dwCursorPosition.X + 1);
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const CHAR_INFO& c = cells[row * 80 + column];
            std::printf("%04x%02x", static_cast<unsigned>(c.Char.UnicodeChar), static_cast<unsigned>(c.Attributes & 0xFF));
        }
        std::printf("\n");
    }
    return 0;
}

CONSOLE_SCREEN_BUFFER_INFOEX infoOf(HANDLE out) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    GetConsoleScreenBufferInfoEx(out, &info);
    return info;
}

int layout(const char* name) {
    if (!attach(name)) return 1;
    const CONSOLE_SCREEN_BUFFER_INFOEX info = infoOf(activeBuffer());
    DWORD mode = 0;
    GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
    std::printf("buffer %d %d\nwindow %d %d %d %d\ninput %lx\ncolours", info.dwSize.X, info.dwSize.Y, info.srWindow.Left,
                info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom, mode);
    for (COLORREF c : info.ColorTable) std::printf(" %06lx", c);
    std::printf("\n");
    return 0;
}

int scroll(const char* name) {
    if (!attach(name)) return 1;
    HANDLE out = activeBuffer();
    const CONSOLE_SCREEN_BUFFER_INFOEX info = infoOf(out);
    const SHORT rows = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
    const SMALL_RECT down{info.srWindow.Left, 100, info.srWindow.Right, static_cast<SHORT>(100 + rows - 1)};
    if (!SetConsoleScreenBufferSize(out, COORD{info.dwSize.X, 9001}) || !SetConsoleWindowInfo(out, TRUE, &down)) {
        std::fprintf(stderr, "console_peek: cannot scroll (%lu)\n", GetLastError());
        return 1;
    }
    const CONSOLE_SCREEN_BUFFER_INFOEX after = infoOf(out);
    std::printf("scrolled buffer %d %d window %d %d %d %d\n", after.dwSize.X, after.dwSize.Y, after.srWindow.Left,
                after.srWindow.Top, after.srWindow.Right, after.srWindow.Bottom);
    return 0;
}

// Suspends (or resumes) every thread of process `pid`.
void freeze(DWORD pid, bool frozen) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != pid) continue;
        if (HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
            frozen ? SuspendThread(thread) : ResumeThread(thread);
            CloseHandle(thread);
        }
    }
    CloseHandle(snapshot);
}

int widen(const char* name) {
    wchar_t wide[MAX_PATH];
    std::mbstowcs(wide, name, MAX_PATH);
    const DWORD pid = findProcess(wide);
    if (!attach(name)) return 1;
    HANDLE out = activeBuffer();
    const COORD largest = GetLargestConsoleWindowSize(out);
    const SMALL_RECT window{0, 0, static_cast<SHORT>(largest.X - 1), static_cast<SHORT>(largest.Y - 1)};
    // As a host does it: the new cells filled (here with 'x' on blue) before
    // the program can see the new size.
    freeze(pid, true);
    const bool grown = SetConsoleScreenBufferSize(out, largest) && SetConsoleWindowInfo(out, TRUE, &window);
    DWORD done = 0;
    for (SHORT row = 0; grown && row < largest.Y; ++row) {
        const SHORT from = row < 25 ? 80 : 0;
        FillConsoleOutputCharacterW(out, L'x', static_cast<DWORD>(largest.X - from), COORD{from, row}, &done);
        FillConsoleOutputAttribute(out, 0x1F, static_cast<DWORD>(largest.X - from), COORD{from, row}, &done);
    }
    freeze(pid, false);
    if (!grown) {
        std::fprintf(stderr, "console_peek: cannot widen (%lu)\n", GetLastError());
        return 1;
    }
    const CONSOLE_SCREEN_BUFFER_INFOEX after = infoOf(out);
    std::printf("widened buffer %d %d\n", after.dwSize.X, after.dwSize.Y);
    return 0;
}

int margins(const char* name) {
    if (!attach(name)) return 1;
    HANDLE out = activeBuffer();
    const CONSOLE_SCREEN_BUFFER_INFOEX info = infoOf(out);
    int count = 0;
    for (SHORT row = 0; row < info.dwSize.Y; ++row) {
        const SHORT from = row < 25 ? 80 : 0;
        if (from >= info.dwSize.X) continue;
        static CHAR_INFO cells[1024];
        const SHORT width = static_cast<SHORT>(std::min<int>(info.dwSize.X - from, 1024));
        SMALL_RECT region{from, row, static_cast<SHORT>(from + width - 1), row};
        if (!ReadConsoleOutputW(out, cells, COORD{width, 1}, COORD{0, 0}, &region)) return 1;
        for (SHORT i = 0; i < width; ++i)
            if (cells[i].Char.UnicodeChar != L' ' || (cells[i].Attributes & 0xF0) != 0) ++count;
    }
    std::printf("%d\n", count);
    return 0;
}

INPUT_RECORD keyRecord(bool down, WORD vk, wchar_t c, DWORD state) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = down;
    r.Event.KeyEvent.wRepeatCount = 1;
    r.Event.KeyEvent.wVirtualKeyCode = vk;
    r.Event.KeyEvent.uChar.UnicodeChar = c;
    r.Event.KeyEvent.dwControlKeyState = state;
    return r;
}

int typeAlt(const char* name) {
    if (!attach(name)) return 1;
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    const DWORD alt = LEFT_ALT_PRESSED, numLock = NUMLOCK_ON;
    const INPUT_RECORD records[] = {
        keyRecord(true, VK_MENU, 0, alt), keyRecord(true, 'X', L'x', alt), keyRecord(false, 'X', L'x', alt),
        keyRecord(false, VK_MENU, L'x', 0),
        keyRecord(true, VK_MENU, 0, alt | numLock), keyRecord(true, VK_NUMPAD1, 0, alt | numLock),
        keyRecord(false, VK_NUMPAD1, 0, alt | numLock), keyRecord(true, VK_NUMPAD3, 0, alt | numLock),
        keyRecord(false, VK_NUMPAD3, 0, alt | numLock), keyRecord(true, VK_NUMPAD0, 0, alt | numLock),
        keyRecord(false, VK_NUMPAD0, 0, alt | numLock), keyRecord(false, VK_MENU, L'\u00e9', numLock),
    };
    DWORD written = 0;
    if (!WriteConsoleInputW(in, records, sizeof records / sizeof records[0], &written)) {
        std::fprintf(stderr, "console_peek: cannot type (%lu)\n", GetLastError());
        return 1;
    }
    return 0;
}

// The version information's string `what`, the icon and the manifest of `file`.
int resources(const char* file) {
    wchar_t path[MAX_PATH];
    std::mbstowcs(path, file, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    std::string data(size, '\0');
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, data.data())) {
        std::fprintf(stderr, "console_peek: no version information in %s\n", file);
        return 1;
    }
    for (const wchar_t* what : {L"ProductName", L"FileDescription", L"FileVersion", L"OriginalFilename"}) {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + what;
        if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) continue;
        std::printf("%ls: %ls\n", what, value);
    }
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 1;
    std::printf("icon %s\n", FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) ? "yes" : "no");
    if (HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
        std::printf("manifest\n%.*s\n", static_cast<int>(SizeofResource(module, manifest)), text);
    }
    return 0;
}

std::wstring rowText(HANDLE out, SHORT row) {
    wchar_t text[80];
    DWORD read = 0;
    ReadConsoleOutputCharacterW(out, text, 80, COORD{0, row}, &read);
    std::wstring s(text, read);
    s.erase(s.find_last_not_of(L' ') + 1);
    return s;
}

int shell(const char* log, const char* program, int rows) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE out = activeBuffer();
    if (rows > 0) {
        const CONSOLE_SCREEN_BUFFER_INFOEX info = infoOf(out);
        SetConsoleScreenBufferSize(out, COORD{info.dwSize.X, static_cast<SHORT>(rows)});
    }
    const CONSOLE_SCREEN_BUFFER_INFOEX layoutBefore = infoOf(out);
    const wchar_t marker[] = L"shell line before the program";
    DWORD written = 0, modeBefore = 0, modeAfter = 0;
    WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO before;
    GetConsoleScreenBufferInfo(out, &before);
    WriteConsoleW(out, marker, static_cast<DWORD>(wcslen(marker)), &written, nullptr);
    WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
    GetConsoleMode(in, &modeBefore);
    wchar_t command[MAX_PATH];
    std::mbstowcs(command, program, MAX_PATH);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) return 1;
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    GetConsoleMode(in, &modeAfter);
    HANDLE now = activeBuffer();
    const CONSOLE_SCREEN_BUFFER_INFOEX layoutAfter = infoOf(now);
    const auto sameRect = [](SMALL_RECT a, SMALL_RECT b) {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    };
    const std::wstring markerRow = rowText(now, before.dwCursorPosition.Y);
    const std::wstring next = rowText(now, static_cast<SHORT>(before.dwCursorPosition.Y + 1));
    FILE* f = std::fopen(log, "wb");
    if (!f) return 1;
    std::fprintf(f, "status %lu\n", status);
    std::fprintf(f, "text %s\n", markerRow == marker ? "kept" : "lost");
    std::fprintf(f, "input mode %s (%lx, %lx)\n", modeAfter == modeBefore ? "kept" : "changed", modeBefore, modeAfter);
    const bool layoutKept = layoutAfter.dwSize.X == layoutBefore.dwSize.X && layoutAfter.dwSize.Y == layoutBefore.dwSize.Y &&
                            sameRect(layoutAfter.srWindow, layoutBefore.srWindow);
    std::fprintf(f, "layout %s (buffer %dx%d, window %d,%d-%d,%d)\n", layoutKept ? "kept" : "changed", layoutAfter.dwSize.X,
                 layoutAfter.dwSize.Y, layoutAfter.srWindow.Left, layoutAfter.srWindow.Top, layoutAfter.srWindow.Right,
                 layoutAfter.srWindow.Bottom);
    const bool coloursKept = std::memcmp(layoutAfter.ColorTable, layoutBefore.ColorTable, sizeof layoutAfter.ColorTable) == 0;
    std::fprintf(f, "colours %s\n", coloursKept ? "kept" : "changed");
    std::string nextRow(next.begin(), next.end());
    std::fprintf(f, "next row %s\n", nextRow.c_str());
    std::fclose(f);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "screen" && argc == 3) return screen(argv[2]);
    if (command == "count" && argc == 2) return std::printf("%d\n", countSuite()) < 0;
    if (command == "layout" && argc == 3) return layout(argv[2]);
    if (command == "scroll" && argc == 3) return scroll(argv[2]);
    if (command == "alt" && argc == 3) return typeAlt(argv[2]);
    if (command == "widen" && argc == 3) return widen(argv[2]);
    if (command == "margins" && argc == 3) return margins(argv[2]);
    if (command == "shell" && (argc == 4 || argc == 5)) return shell(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 0);
    if (command == "resources" && argc == 3) return resources(argv[2]);
    std::fputs("Usage: console_peek screen NAME | layout NAME | scroll NAME | widen NAME | margins NAME | alt NAME | count |"
               " shell LOG PROGRAM [ROWS] |"
               " resources FILE\n", stderr);
    return 2;
}
