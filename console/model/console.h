// The console: the one text screen, keyboard, clock, tone player and program
// life that a program of the suite talks to. Programs call these operations in
// order from one thread; each failing operation ends the program with the
// run-time error line "Error n at pgm-ctr: location", where the location is
// the source line of the program's call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/model/exec_errors.h"
#include "console/model/keys.h"
#include "console/model/platform.h"
#include "console/model/screen.h"
#include "console/model/text.h"
#include "console/model/tone_queue.h"

namespace console {

// The place of a program's call, for the run-time error line: the source line
// of the call, taken by the default argument at the call site.
struct Here {
    unsigned lineNumber = 0;
    static constexpr Here current(unsigned line = __builtin_LINE()) { return Here{line}; }
    constexpr unsigned line() const { return lineNumber; }
};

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
    [[noreturn]] void reportRuntimeError(int number, Here here = Here::current());
    [[noreturn]] void endProgram();

    // The character writer under every output operation: control codes act,
    // any other code goes into the cell at the cursor and the cursor moves
    // right, to the next row (advanceLine) after column 80.
    void writeChar(std::uint8_t code);

    // ---- Keyboard and line input
    // The oldest waiting key, or no key (Key::empty) after a short wait for
    // one. Never waits longer than that.
    Key readKey();
    // Polls readKey until a key comes.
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
    void checkBreak();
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
