#include "console/model/console.h"

#include <cmath>
#include <cstdlib>

#include "console/model/exec_errors.h"
#include "console/model/timing.h"

namespace console {

namespace {

// How long one readKey that finds nothing may sleep in the back end. A key
// that arrives meanwhile wakes it at once; this only bounds the time readKey
// takes when nothing happens.
constexpr Nanos idlePollNanos = 250'000'000;

constexpr std::uint32_t bellDivisor = 1492;
constexpr std::uint32_t bellPlayerTicks = 144;

}  // namespace

Console::Console(Platform& platform) : platform_(platform), origin_(platform.now()) {
    // Start state: light grey on black, cursor hidden, no tones. The screen is
    // not cleared: it is whatever the previous program left.
    screen_.cursorVisible = false;
}

// ---------------------------------------------------------------- screen

void Console::scrollWindow() {
    for (int row = 1; row < windowRows; ++row)
        for (int column = 1; column <= screenColumns; ++column)
            screen_.at(row, column) = screen_.at(row + 1, column);
    for (int column = 1; column <= screenColumns; ++column) screen_.at(windowRows, column) = ScreenCell{32, attribute_};
}

void Console::advanceLine() {
    screen_.cursorColumn = 1;
    if (screen_.cursorRow < windowRows) {
        ++screen_.cursorRow;
    } else {
        screen_.cursorRow = windowRows;
        scrollWindow();
    }
}

void Console::writeChar(std::uint8_t code) {
    Screen& s = screen_;
    switch (code) {
    case 7:
        queueTone(bellDivisor, bellPlayerTicks);
        return;
    case 9:
        do writeChar(' ');
        while ((s.cursorColumn - 1) % 8 != 0);
        return;
    case 10:
    case 13:
        advanceLine();
        return;
    case 11:
        s.cursorRow = 1, s.cursorColumn = 1;
        return;
    case 12:
        clearScreen();
        return;
    case 28:
        // At column 80 the cursor cannot move further right and stays.
        if (s.cursorColumn < screenColumns) ++s.cursorColumn;
        return;
    case 29:
        if (s.cursorColumn > 1) {
            --s.cursorColumn;
        } else if (s.cursorRow > 1) {
            --s.cursorRow;
            s.cursorColumn = screenColumns;
        }
        return;
    case 30:
        if (s.cursorRow > 1) --s.cursorRow;
        return;
    case 31:
        if (s.cursorRow < windowRows) ++s.cursorRow;
        return;
    default:
        s.at(s.cursorRow, s.cursorColumn) = ScreenCell{code, attribute_};
        if (s.cursorColumn == screenColumns)
            advanceLine();
        else
            ++s.cursorColumn;
    }
}

void Console::clearScreen() {
    screen_.cells.fill(ScreenCell{32, attribute_});
    screen_.cursorRow = 1;
    screen_.cursorColumn = 1;
}

void Console::setColor(std::optional<int> foreground, std::optional<int> background, Here here) {
    if (foreground) {
        const int f = *foreground;
        if (f < 0 || f > 31) fail(illegalFunctionCall, here, "setColor");
        attribute_.value = static_cast<std::uint8_t>((attribute_.value & 0x70) | (f & 15) | (f >= 16 ? 0x80 : 0));
    }
    if (background) {
        const int b = *background;
        if (b < 0 || b > 15) fail(illegalFunctionCall, here, "setColor");
        attribute_.value = static_cast<std::uint8_t>((attribute_.value & 0x8F) | ((b % 8) << 4));
    }
}

void Console::moveCursor(std::optional<int> row, std::optional<int> column, Here here) {
    if (row && (*row < 1 || *row > screenRows)) fail(illegalFunctionCall, here, "moveCursor");
    if (column && (*column < 1 || *column > screenColumns)) fail(illegalFunctionCall, here, "moveCursor");
    if (row) screen_.cursorRow = *row;
    if (column) screen_.cursorColumn = *column;
}

void Console::setCursorVisible(bool visible) { screen_.cursorVisible = visible; }

void Console::writeText(std::string_view text) {
    for (char c : text) writeChar(static_cast<std::uint8_t>(c));
}

void Console::printText(std::string_view text) {
    checkBreak();
    if (text.empty()) return;
    if (static_cast<std::size_t>(screen_.cursorColumn - 1) + text.size() > screenColumns) advanceLine();
    writeText(text);
}

std::string Console::charString(int code, Here here) {
    if (code < 0 || code > 255) fail(illegalFunctionCall, here, "charString");
    return std::string(1, static_cast<char>(code));
}

std::string Console::repeatChar(int count, int code, Here here) {
    if (count < 0 || count > 32767 || code < 0 || code > 255) fail(illegalFunctionCall, here, "repeatChar");
    return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

unsigned errorLocation(Here here, std::string_view operation) {
    std::string_view file = here.file;
    if (const auto slash = file.find_last_of("/\\"); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;
    for (const std::string_view part : {file, std::string_view(here.function), operation}) {
        for (const char c : part) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
        hash *= 16777619u;  // the zero byte after each part
    }
    return hash % 65535 + 1;
}

void Console::reportRuntimeError(int number, Here here) { fail(number, here, "reportRuntimeError"); }

void Console::fail(int number, Here here, std::string_view operation) {
    attribute_ = TextAttribute{7};
    advanceLine();
    std::string message = "Error" + formatNumber(number);
    if (number != programTooLarge) message += " at pgm-ctr:" + formatNumber(errorLocation(here, operation));
    writeText(message);
    finish(exitStatus::runtimeError);
}

void Console::endProgram() { finish(exitStatus::normal); }

void Console::finish(int status) {
    // The last tone is heard out before the program ends.
    while (!tones_.idle(platform_.now())) {
        flush();
        platform_.sleepUntil(tones_.idleAt());
    }
    // The cursor is left on view for whatever runs next in the terminal.
    screen_.cursorVisible = true;
    platform_.exitProgram(status, screen_);
    std::abort();  // a back end's exitProgram never returns
}

void Console::flush() {
    if (everShown_ && shown_ == screen_) return;
    platform_.present(screen_);
    shown_ = screen_;
    everShown_ = true;
}

// ---------------------------------------------------------------- keyboard

void Console::checkBreak() {
    if (!platform_.takeBreak()) return;
    platform_.discardKeys();
    endProgram();
}

Key Console::readKeyBy(Nanos deadline) {
    Key key = platform_.takeKey();
    if (key.empty()) {
        // Nothing waiting: the program is about to wait, so show the screen,
        // then let the back end sleep until a key may be there (or the
        // deadline).
        flush();
        platform_.waitForKey(deadline);
        key = platform_.takeKey();
        if (key.empty()) return key;
    }
    checkBreak();
    return key;
}

Key Console::readKey() { return readKeyBy(platform_.now() + idlePollNanos); }

Key Console::waitKey() {
    for (;;) {
        const Key key = readKeyBy(noDeadline);
        if (!key.empty()) return key;
    }
}

void Console::erase() {
    writeChar(29);
    writeChar(' ');
    writeChar(29);
}

void Console::inputLine(std::string_view prompt, bool showQuestionMark, bool breakAfter) {
    constexpr std::size_t maxLine = 255;
    writeText(prompt);
    if (showQuestionMark) writeText("? ");

    const bool wasVisible = screen_.cursorVisible;
    screen_.cursorVisible = true;
    line_.clear();
    for (;;) {
        const Key key = waitKey();
        if (key == key::enter) break;
        if (key.isChar() && key.code() >= 32 && key.code() <= 126) {
            if (line_.size() < maxLine) {
                line_ += static_cast<char>(key.code());
                writeChar(key.code());
            }
        } else if (key == key::backspace || key == key::left) {
            if (!line_.empty()) line_.pop_back(), erase();
        } else if (key == key::escape) {
            while (!line_.empty()) line_.pop_back(), erase();
        }
    }
    screen_.cursorVisible = wasVisible;
    if (breakAfter) advanceLine();
    linePos_ = 0;
}

std::string Console::nextInputField() { return takeInputField(line_, linePos_); }

// ---------------------------------------------------------------- numbers

float Console::storeSingle(double value, Here here) {
    if (std::isnan(value)) fail(illegalFunctionCall, here, "storeSingle");
    const float stored = static_cast<float>(value);
    if (std::isinf(stored)) fail(overflow, here, "storeSingle");
    return stored;
}

int Console::toInteger(double value, Here here) {
    const double rounded = roundHalfEven(value);
    if (!(rounded >= -32768 && rounded <= 32767)) fail(overflow, here, "toInteger");
    return static_cast<int>(rounded);
}

// ---------------------------------------------------------------- time and sound

void Console::delaySeconds(double seconds, Here here) {
    if (!(seconds >= 0 && seconds <= 86400)) fail(illegalFunctionCall, here, "delaySeconds");
    const auto ticks = static_cast<std::int64_t>(roundHalfEven(seconds * ticksPerSecond));
    if (ticks == 0) return;
    flush();
    // The wait ends at the n-th change of the tick counter after the call.
    const std::int64_t current = clockTickAt(platform_.now() - origin_);
    platform_.sleepUntil(origin_ + clockTickStart(current + ticks));
}

void Console::waitForRoomInQueue() {
    for (;;) {
        const Nanos now = platform_.now();
        tones_.advance(now);
        if (tones_.waiting(now) < ToneQueue::capacity) return;
        flush();
        platform_.sleepUntil(tones_.nextStart(now));
    }
}

void Console::queueTone(std::uint32_t divisor, std::uint32_t playerTicks) {
    waitForRoomInQueue();
    tones_.append(divisor, playerTicks, platform_.now());
    platform_.playSchedule(tones_.tones());
}

void Console::playTone(double frequency, double duration, Here here) {
    if (!(frequency >= 37 && frequency <= 32767)) fail(illegalFunctionCall, here, "playTone");
    if (!(duration >= 0 && duration <= 67108864)) fail(illegalFunctionCall, here, "playTone");
    const int hz = toInteger(frequency, here);
    if (duration == 0) {
        if (tones_.cutCurrent(platform_.now())) platform_.playSchedule(tones_.tones());
        return;
    }
    const auto ticks = static_cast<std::uint32_t>(std::max(1.0, roundHalfEven(duration * 32)));
    queueTone(static_cast<std::uint32_t>(timerHz / hz), ticks);
}

// ---------------------------------------------------------------- hand-over

void Console::runProgram(std::string_view name, Here here) {
    const std::string file(name.substr(0, 255));
    flush();
    const int osError = platform_.startProgram(file, screen_, attribute_);
    fail(runtimeErrorForStart(osError), here, "runProgram");
}

}  // namespace console
