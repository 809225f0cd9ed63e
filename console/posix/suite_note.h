// Telling a program of this suite from any other before a hand-over: every
// program built with this back end carries an ELF note of its own (name
// "fortune-suite"). The hand-over holds the console's signals back across
// execve for such a program, which takes them once it owns the terminal;
// any other program (a shell script named as the menu program, say) gets
// its signals as they come.
#pragma once

namespace console {

// The file at `path` is an ELF program with the suite's note. False for
// anything else, and when it cannot be read.
bool isSuiteProgram(const char* path);

}  // namespace console
