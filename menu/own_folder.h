// Where the menu finds its own folder, and what counts as a program file
// there: one file per system (own_folder_posix.cpp, own_folder_windows.cpp).
// Paths are UTF-8 with '/' between folders on every system (Windows takes
// '/' as well as '\').
#pragma once

#include <string>

namespace menu {

// The full path of this menu's own executable; empty where it cannot be told.
std::string ownExecutable(const char* argv0);
// True when `path` is a program file the system can start.
bool isProgramFile(const std::string& path);
// Makes `folder` the current folder; false where it cannot.
bool enterFolder(const std::string& folder);
// The start-up message where the menu finds no suite folder at `fromBindir`
// from its own executable `executable`, in this system's words and paths.
std::string suiteMissingMessage(const std::string& executable, const std::string& fromBindir);

}  // namespace menu
