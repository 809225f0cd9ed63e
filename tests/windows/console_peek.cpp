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
//   console_peek count         how many processes of the suite run
//   console_peek shell LOG PROGRAM
//                              runs PROGRAM in this console as a shell
//                              would, and writes to LOG whether the console
//                              came back as it was (active buffer, text,
//                              input mode), PROGRAM's exit status, and the
//                              row below the shell's own line
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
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

std::wstring rowText(HANDLE out, SHORT row) {
    wchar_t text[80];
    DWORD read = 0;
    ReadConsoleOutputCharacterW(out, text, 80, COORD{0, row}, &read);
    std::wstring s(text, read);
    s.erase(s.find_last_not_of(L' ') + 1);
    return s;
}

int shell(const char* log, const char* program) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE out = activeBuffer();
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
    const std::wstring markerRow = rowText(now, before.dwCursorPosition.Y);
    const std::wstring next = rowText(now, static_cast<SHORT>(before.dwCursorPosition.Y + 1));
    FILE* f = std::fopen(log, "wb");
    if (!f) return 1;
    std::fprintf(f, "status %lu\n", status);
    std::fprintf(f, "text %s\n", markerRow == marker ? "kept" : "lost");
    std::fprintf(f, "input mode %s (%lx, %lx)\n", modeAfter == modeBefore ? "kept" : "changed", modeBefore, modeAfter);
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
    if (command == "shell" && argc == 4) return shell(argv[2], argv[3]);
    std::fputs("Usage: console_peek screen NAME | count | shell LOG PROGRAM\n", stderr);
    return 2;
}
