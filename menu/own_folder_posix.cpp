// The menu's own folder on Linux: /proc/self/exe, else argv[0] made absolute
// (macOS would ask _NSGetExecutablePath instead).
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "menu/own_folder.h"

namespace menu {

std::string ownExecutable(const char* argv0) {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) return std::string(path, static_cast<std::size_t>(length));
    if (argv0 != nullptr && realpath(argv0, path) != nullptr) return path;
    return {};
}

bool isProgramFile(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

bool enterFolder(const std::string& folder) { return chdir(folder.c_str()) == 0; }

std::string suiteMissingMessage(const std::string& executable, const std::string& fromBindir) {
    return "fortune-suite: the suite folder (" + fromBindir + " beside " + executable + ") is missing";
}

}  // namespace menu
