// The run-time error for a program file that could not be started, from the
// operating system's error number.
#pragma once

namespace console {

int runtimeErrorForStart(int osError);

}  // namespace console
