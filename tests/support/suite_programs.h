// The suite's programs as the build lists them (SUITE_PROGRAMS in the top
// CMakeLists.txt), each with its info: for the tests that take every
// program. Defined by a source the build writes from the list.
#pragma once

#include <span>
#include <string_view>

#include "suite/program_info.h"

namespace support {

struct ListedProgram {
    std::string_view name;  // as the list names it
    const suite::ProgramInfo* info;
};

std::span<const ListedProgram> suitePrograms();

}  // namespace support
