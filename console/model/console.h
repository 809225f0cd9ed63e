// The console: the one text screen, keyboard, clock, tone player and program
// life that a program of the suite talks to. Programs call these operations in
// order from one thread; each failing operation ends the program with the
// run-time error line "Error n at pgm-ctr: location" and exit status
// exitStatus::runtimeError, where the location names the place of the
// program's call (errorLocation below).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/model/exec_errors.h"
#include "console/model/exit_status.h"
#include "console/model/keys.h"
#include "console/model/platform.h"
#include "console/model/screen.h"
#include "console/model/text.h"
#include "console/model/tone_queue.h"

namespace console {

// The place of a program's call, for the run-time error line: the source file
// and the function that made the call, taken by the default argument at the
// call site.
struct Here {
    const char* file = "";
    const char* function = "";
    static constexpr Here current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION()) {
        return Here{file, function};
    }
};

// The location number of the run-time error line, 1 to 65535, for an error
// that console operation `operation` (its name, "moveCursor") raised when
// called from `here`: a 32-bit FNV-1a hash of the calling file's name without
// its folders, the calling function's plain name and the operation's name,
// each followed by a zero byte, taken modulo 65535, plus 1. It names the
// place of the error and stays the same as long as that file, function and
// operation keep their names: editing other lines, or moving the file to
// another folder, leaves it alone. Two failing calls of one operation in one
// function share their number.
unsigned errorLocation(Here here, std::string_view operation);

class Console {
public:
    explicit Console(Platform& platform);

    // ---- Screen output
    void clearScreen();
    // An omitted part (std::nullopt) leaves its bits of the attribute alone.
    void setColor(std::optional<int> foreground, std::optional<int> background = std::nullopt, Here here = Here::current());
    void moveCursor(std::optional<int> row, std::optional<int> column, Here here = Here::current());
    void setCursorVisible(bool visible);
    void printText(std::string_view text);
    // The new line: the cursor to column 1 of the next row (advanceLine).
    void printNewLine() { advanceLine(); }
    std::string charString(int code, Here here = Here::current());
    std::string repeatChar(int count, int code, Here here = Here::current());
    // Ends the program with the run-time error line (status exitStatus::runtimeError).
    [[noreturn]] void reportRuntimeError(int number, Here here = Here::current());
    // The program's end: waits for the last tone, ends with status
    // exitStatus::normal (the break key ends a program this way too).
    [[noreturn]] void endProgram();

    // The character writer under every output operation: control codes act,
    // any other code goes into the cell at the cursor and the cursor moves
    // right, to the next row (advanceLine) after column 80.
    void writeChar(std::uint8_t code);

    // ---- Keyboard and line input
    // The oldest waiting key, or no key (Key::empty) after a short wait for
    // one. Never waits longer than that.
    Key readKey();
    // Waits until a key comes, with no time limit: the back end sleeps until
    // a key, a signal or a resize wakes it.
    Key waitKey();
    void inputLine(std::string_view prompt, bool showQuestionMark, bool breakAfter);
    std::string nextInputField();

    // ---- Numbers: single precision, integers rounded halves to even
    float storeSingle(double value, Here here = Here::current());
    int toInteger(double value, Here here = Here::current());

    // ---- Time, sound and hand-over
    void delaySeconds(double seconds, Here here = Here::current());
    void playTone(double frequency, double duration, Here here = Here::current());
    [[noreturn]] void runProgram(std::string_view name, Here here = Here::current());

    // ---- State, for the back ends and the tests
    const Screen& screen() const { return screen_; }
    TextAttribute attribute() const { return attribute_; }
    const ToneQueue& toneQueue() const { return tones_; }
    // Shows the screen if anything changed since it was last shown.
    void flush();

private:
    // The next-line step of printNewLine, writeChar, printText's fit rule and
    // the error line: column 1 of the next row; on row 24 or 25, row 24 and
    // rows 1 to 24 scrolled up by one.
    void advanceLine();
    // Writes every byte with writeChar: no fit test, no break check.
    void writeText(std::string_view text);
    void scrollWindow();
    [[noreturn]] void fail(int number, Here here, std::string_view operation);
    [[noreturn]] void finish(int status);
    void checkBreak();
    // The oldest waiting key; where none is waiting, the screen shown and a
    // wait for one until `deadline` (no key when none came).
    Key readKeyBy(Nanos deadline);
    void queueTone(std::uint32_t divisor, std::uint32_t playerTicks);
    void waitForRoomInQueue();
    void erase();

    Platform& platform_;
    Screen screen_;
    Screen shown_;
    bool everShown_ = false;
    TextAttribute attribute_{7};
    std::string line_;
    std::size_t linePos_ = 0;
    ToneQueue tones_;
    Nanos origin_;
};

}  // namespace console
