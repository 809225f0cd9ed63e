// The run-time error numbers the console reports, in one table: those of its
// own operations and those of a program file that could not be started.
#pragma once

namespace console {

enum RuntimeError : int {
    illegalFunctionCall = 5,  // an argument out of range
    overflow = 6,
    outOfMemory = 7,
    otherStartError = 51,  // a start failure with no number of its own
    fileNotFound = 53,
    deviceUnavailable = 57,
    tooManyFiles = 67,
    writeProtected = 70,
    mediaError = 72,
    accessDenied = 75,
    pathNotFound = 76,
    notAProgram = 206,       // a file this console cannot start
    programTooLarge = 258,  // reported without a location
};

// The run-time error for a program file that could not be started, from the
// operating system's error number.
RuntimeError runtimeErrorForStart(int osError);

}  // namespace console
