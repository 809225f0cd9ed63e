// The suite's programs as the build lists them (SUITE_PROGRAMS in the top
// CMakeLists.txt), each with its info (suite::suitePrograms) and its entry:
// for the tests that take every program. Defined by a source the build
// writes from the list.
#pragma once

#include <span>
#include <string_view>

#include "suite/program_info.h"

namespace console {
class Console;
}

namespace support {

struct ListedProgram {
    std::string_view name;  // as the list names it
    const suite::ProgramInfo* info;
    void (*entry)(console::Console&);
};

std::span<const ListedProgram> suitePrograms();

}  // namespace support
