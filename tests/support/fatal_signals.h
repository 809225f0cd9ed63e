// The signals whose default action ends a process, as this system takes
// them: the table the tests of the programs' ways out go through.
#pragma once

#include <vector>

namespace support {

// Each signal from 1 to SIGRTMAX that, raised in a child with its default
// action, ends it (SIGKILL left out: nothing can catch it; the numbers the
// C library keeps for itself below SIGRTMIN too).
std::vector<int> signalsEndingByDefault();

}  // namespace support
