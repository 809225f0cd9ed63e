// The start on a POSIX terminal: the terminal back end, with SDL sound.
#include "suite/start.h"

#include "console/posix/terminal_platform.h"

namespace suite {

std::unique_ptr<console::Platform> startTerminalPlatform() { return std::make_unique<console::TerminalPlatform>(); }

}  // namespace suite
