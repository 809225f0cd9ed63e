// The menu's own folder on Windows: GetModuleFileNameW, as UTF-8 with '/'.
#include <windows.h>

#include <vector>

#include "menu/own_folder.h"

namespace menu {

namespace {

std::wstring wide(const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring& s) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

std::string ownExecutable(const char*) {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            std::string out = utf8(std::wstring(path.data(), length));
            for (char& c : out)
                if (c == '\\') c = '/';
            return out;
        }
        path.resize(path.size() * 2);
    }
}

bool isProgramFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool enterFolder(const std::string& folder) { return SetCurrentDirectoryW(wide(folder).c_str()) != 0; }

// The zip's files stay in one folder, where the menu program is the menu
// again under the name the programs start: the message names it, in
// Windows' own path form.
std::string suiteMissingMessage(const std::string& executable, const std::string&) {
    std::string path = executable;
    for (char& c : path)
        if (c == '/') c = '\\';
    return "fortune-suite: " SUITE_MENU_PROGRAM " is missing beside " + path + "; keep the " SUITE_WINDOWS_FILES
           " files of the suite together";
}

}  // namespace menu
