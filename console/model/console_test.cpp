// Screen output, line input and the run-time error, through the scripted
// platform.
#include "console/model/console.h"

#include <gtest/gtest.h>

#include "console/model/keys.h"
#include "console/scripted/scripted_platform.h"
#include "tests/support/key_script.h"
#include "tests/support/screen_text.h"

namespace console {
namespace {

class ConsoleTest : public ::testing::Test {
protected:
    ScriptedPlatform platform;
    Console con{platform};

    // Columns from..to of `row`.
    std::string rowText(int row, int from = 1, int to = screenColumns) const {
        return support::textAt(con.screen(), row, from, to - from + 1);
    }
    void expectCursor(int row, int column) const {
        EXPECT_EQ(con.screen().cursorRow, row);
        EXPECT_EQ(con.screen().cursorColumn, column);
    }
    Outcome run(const std::function<void()>& program) { return runScripted(program); }
};

TEST_F(ConsoleTest, FullLineWrapsOnceAndNewLineMovesOn) {
    con.moveCursor(10, 1);
    con.printText(std::string(80, 'x'));
    expectCursor(11, 1);
    con.printNewLine();
    expectCursor(12, 1);
    EXPECT_EQ(rowText(11), std::string(80, ' '));
}

TEST_F(ConsoleTest, FullLineOnRow24ScrollsAtItsLastCharacter) {
    con.moveCursor(1, 1);
    con.printText("top");
    con.moveCursor(24, 1);
    con.printText(std::string(80, 'y'));
    expectCursor(24, 1);
    EXPECT_EQ(rowText(23), std::string(80, 'y'));
    EXPECT_EQ(rowText(1, 1, 3), "   ");
    con.printNewLine();
    EXPECT_EQ(rowText(22), std::string(80, 'y'));
    expectCursor(24, 1);
}

TEST_F(ConsoleTest, NewLineOnRow25ScrollsTheWindowAndKeepsRow25) {
    con.moveCursor(25, 1);
    con.printText("bottom");
    con.moveCursor(24, 1);
    con.printText("window");
    con.moveCursor(25, 7);
    con.printNewLine();
    expectCursor(24, 1);
    EXPECT_EQ(rowText(23, 1, 6), "window");
    EXPECT_EQ(rowText(25, 1, 6), "bottom");
}

TEST_F(ConsoleTest, ScrolledRowTakesTheCurrentAttribute) {
    con.setColor(14, 1);
    con.moveCursor(24, 1);
    con.printNewLine();
    EXPECT_EQ(con.screen().at(24, 40).attribute, TextAttribute::make(14, 1));
}

TEST_F(ConsoleTest, FitRuleForTextAndNumbers) {
    struct Case {
        int column;
        std::string text;
        bool number;
        int endRow, endColumn, firstRow, firstColumn;
    } cases[] = {
        {75, "0123456789", false, 6, 11, 6, 1},         // does not fit: starts on the next row
        {71, "0123456789", false, 6, 1, 5, 71},         // exactly fits and wraps
        {1, std::string(81, 'z'), false, 7, 2, 6, 1},  // longer than a row: line break first
        {78, "5", true, 6, 1, 5, 78},                   // " 5 " fills 78..80
        {79, "5", true, 6, 4, 6, 1},                    // moves to the next row first
    };
    for (const Case& c : cases) {
        con.clearScreen();
        con.moveCursor(5, c.column);
        if (c.number) con.printText(formatNumber(std::stod(c.text)));
        else con.printText(c.text);
        expectCursor(c.endRow, c.endColumn);
        EXPECT_NE(con.screen().at(c.firstRow, c.firstColumn + (c.number ? 1 : 0)).code, ' ') << c.text;
    }
}

TEST_F(ConsoleTest, ControlCodes) {
    struct Case {
        int row, column;
        std::uint8_t code;
        int endRow, endColumn;
    } cases[] = {
        {5, 8, 9, 5, 9},     {5, 9, 9, 5, 17},   {5, 1, 9, 5, 9},   {5, 79, 9, 6, 1},
        {5, 5, 10, 6, 1},    {5, 5, 13, 6, 1},   {9, 9, 11, 1, 1},  {5, 80, 28, 5, 80},
        {5, 5, 28, 5, 6},    {5, 1, 29, 4, 80},  {1, 1, 29, 1, 1},  {5, 5, 30, 4, 5},
        {1, 5, 30, 1, 5},    {5, 5, 31, 6, 5},   {24, 5, 31, 24, 5}, {25, 5, 31, 25, 5},
    };
    for (const Case& c : cases) {
        con.moveCursor(c.row, c.column);
        con.writeChar(c.code);
        expectCursor(c.endRow, c.endColumn);
    }
    // Codes 0..6, 8, 14..27 and 127..255 are glyphs.
    for (int code : {0, 1, 6, 8, 14, 27, 127, 255}) {
        con.moveCursor(3, 3);
        con.writeChar(static_cast<std::uint8_t>(code));
        EXPECT_EQ(con.screen().at(3, 3).code, code);
    }
    con.setColor(0, 4);
    con.moveCursor(7, 7);
    con.writeChar(12);
    expectCursor(1, 1);
    EXPECT_EQ(con.screen().at(25, 80).attribute.background(), 4);
}

TEST_F(ConsoleTest, SetColorParts) {
    con.setColor(std::nullopt, 3);
    con.setColor(20);
    EXPECT_EQ(con.attribute(), TextAttribute::make(4, 3, true));
    con.setColor(14);
    EXPECT_EQ(con.attribute(), TextAttribute::make(14, 3, false));
    con.setColor(30, 15);
    EXPECT_EQ(con.attribute(), TextAttribute::make(14, 7, true));
    con.setColor(std::nullopt, 10);
    EXPECT_EQ(con.attribute(), TextAttribute::make(14, 2, true));
    con.clearScreen();
    EXPECT_EQ(con.screen().at(25, 1).attribute, TextAttribute::make(14, 2, true));
}

TEST_F(ConsoleTest, RangeErrorsEndTheProgramWithError5) {
    const std::function<void()> misuses[] = {
        [&] { con.moveCursor(0, std::nullopt); },  [&] { con.moveCursor(26, 1); },
        [&] { con.moveCursor(std::nullopt, 0); },  [&] { con.moveCursor(1, 81); },
        [&] { con.setColor(32); },                 [&] { con.setColor(std::nullopt, 16); },
        [&] { con.setColor(-1); },                 [&] { con.charString(256); },
        [&] { con.repeatChar(32768, 1); },         [&] { con.repeatChar(1, 256); },
        [&] { con.repeatChar(-1, 1); },
    };
    for (const auto& misuse : misuses) {
        con.setColor(1, 2);
        con.moveCursor(5, 5);
        const Outcome outcome = run(misuse);
        EXPECT_EQ(outcome.kind, Outcome::Kind::ended);
        EXPECT_EQ(outcome.status, exitStatus::runtimeError);
        EXPECT_EQ(rowText(6, 1, 9), "Error 5  ");
        EXPECT_EQ(con.screen().at(6, 1).attribute, TextAttribute{7});
    }
}

TEST_F(ConsoleTest, FailedMoveKeepsTheCursorAndFailedBackgroundKeepsTheForeground) {
    con.moveCursor(5, 5);
    run([&] { con.moveCursor(7, 99); });
    EXPECT_EQ(rowText(6, 1, 7), "Error 5");  // the error line went below row 5
    ScriptedPlatform p2;
    Console c2(p2);
    c2.setColor(0, 0);
    runScripted([&] { c2.setColor(12, 99); });
    EXPECT_EQ(p2.shown().at(2, 1).code, 'E');
}

// A program's failing call, for the location number.
[[noreturn]] void handOverToNowhere(Console& con) { con.reportRuntimeError(53); }

TEST_F(ConsoleTest, RuntimeErrorLineFormat) {
    con.moveCursor(1, 1);
    const Outcome outcome = run([&] { handOverToNowhere(con); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::ended);
    EXPECT_EQ(outcome.status, exitStatus::runtimeError);
    EXPECT_EQ(rowText(2, 1, 28), "Error 53  at pgm-ctr: 36074 ");
    run([&] { con.reportRuntimeError(258); });
    EXPECT_EQ(rowText(3, 1, 12), "Error 258   ");
}

// The location number names the place of the failing call (the file without
// its folders, the function, the operation), never its line: these numbers
// stay as they are.
TEST(ErrorLocation, NamesThePlaceNotTheLine) {
    // The suite's hand-over to the menu program: runProgram in handOverToMenu of kit.cpp.
    for (const char* file : {"kit.cpp", "suite/kit.cpp", "/elsewhere/suite/kit.cpp", "C:\\suite\\kit.cpp"})
        EXPECT_EQ(errorLocation(Here{file, "handOverToMenu"}, "runProgram"), 40462u) << file;
    EXPECT_EQ(errorLocation(Here{"horoscope.cpp", "runMenu"}, "toInteger"), 45097u);
    EXPECT_EQ(errorLocation(Here{"horoscope.cpp", "runMenu"}, "storeSingle"), 3910u);
    // Another operation, another file: another place.
    EXPECT_EQ(errorLocation(Here{"kit.cpp", "handOverToMenu"}, "moveCursor"), 41495u);
    EXPECT_EQ(errorLocation(Here{"menu.cpp", "handOverToMenu"}, "runProgram"), 22413u);
    // Taken at the call: two lines of one function are one place.
    const Here first = Here::current();
    const Here second = Here::current();
    EXPECT_STREQ(first.function, "TestBody");
    EXPECT_EQ(errorLocation(first, "moveCursor"), errorLocation(second, "moveCursor"));
}

TEST_F(ConsoleTest, StringBuilders) {
    EXPECT_EQ(con.repeatChar(0, 205), "");
    EXPECT_EQ(con.repeatChar(3, 205), "\xCD\xCD\xCD");
    EXPECT_EQ(con.charString(0), std::string(1, '\0'));
    con.moveCursor(4, 10);
    con.printText("");
    expectCursor(4, 10);
}

TEST_F(ConsoleTest, SingleStoreAndIntegerRounding) {
    EXPECT_EQ(con.storeSingle(13.00000001), 13.0f);
    EXPECT_EQ(con.toInteger(2.5), 2);
    EXPECT_EQ(con.toInteger(-1.5), -2);
    EXPECT_EQ(run([&] { con.storeSingle(1e39); }).kind, Outcome::Kind::ended);
    EXPECT_EQ(rowText(2, 1, 8), "Error 6 ");
    run([&] { con.toInteger(40000); });
    EXPECT_EQ(rowText(3, 1, 8), "Error 6 ");
}

// ---------------------------------------------------------------- line input

class InputLineTest : public ConsoleTest {
protected:
    // Types `keys` at the prompt and returns the first field of the line.
    std::string enter(const support::Keys& keys, int row = 14, int column = 32) {
        support::press(platform, keys);
        con.moveCursor(row, column);
        con.inputLine(" ENTER CHOICE ==> ", false, true);
        return con.nextInputField();
    }
};

TEST_F(InputLineTest, EchoAndEditing) {
    struct Case {
        support::Keys keys;
        std::string field;
        std::string echoed;  // from column 50
    } cases[] = {
        {"12\r", "12", "12"},
        {"123\b\r", "12", "12 "},
        {"12\x1b" "5\r", "5", "5  "},
        {"45" + support::Keys(key::left) + "\r", "4", "4 "},  // Left arrow erases like Backspace
        {"\b\x1b\r", "", "   "},
        {"1\t2\x01\r", "12", "12"},
        {"7" + support::Keys(key::f1) + "\x7f\r", "7", "7 "},  // F1 and code 127 ignored
    };
    for (const Case& c : cases) {
        con.clearScreen();
        EXPECT_EQ(enter(c.keys), c.field);
        EXPECT_EQ(rowText(14, 32, 49), " ENTER CHOICE ==> ");
        EXPECT_EQ(rowText(14, 50, 49 + static_cast<int>(c.echoed.size())), c.echoed);
        expectCursor(15, 1);
        EXPECT_FALSE(con.screen().cursorVisible);
    }
}

TEST_F(InputLineTest, CursorShownDuringEntry) {
    bool visibleWhileTyping = false;
    platform.onKey = [&](Key) { visibleWhileTyping = platform.shown().cursorVisible; };
    platform.type("1", platform.now() + 1000);  // typed later, so the screen is shown first
    platform.type("\r", platform.now() + 2000);
    con.moveCursor(14, 32);
    con.inputLine("> ", false, false);
    EXPECT_TRUE(visibleWhileTyping);
    EXPECT_FALSE(con.screen().cursorVisible);
    expectCursor(14, 35);
}

TEST_F(InputLineTest, LineHoldsAtMost255Characters) {
    std::string keys(300, '9');
    const std::string field = enter(keys + "\r", 1, 1);
    EXPECT_EQ(field.size(), 255u);
}

TEST_F(InputLineTest, BackspaceAfterWrapErasesColumn80OfTheRowAbove) {
    con.moveCursor(10, 75);
    platform.type("abcdef\b\r");
    con.inputLine(">", false, false);
    EXPECT_EQ(rowText(10, 76, 80), "abcde");
    EXPECT_EQ(rowText(11, 1, 1), " ");
    expectCursor(11, 1);
    con.moveCursor(10, 75);
    platform.type("abcde\b\r");  // the line wrapped: the erase goes back to column 80 above
    con.inputLine(">", false, false);
    EXPECT_EQ(rowText(10, 76, 80), "abcd ");
    expectCursor(10, 80);
}

TEST_F(InputLineTest, QuestionMarkAndFields) {
    platform.type(" 12, 5\r");
    con.moveCursor(3, 1);
    con.inputLine("N", true, false);
    EXPECT_EQ(rowText(3, 1, 9), "N?  12, 5");
    EXPECT_EQ(con.nextInputField(), "12");
    EXPECT_EQ(con.nextInputField(), "5");
    EXPECT_EQ(con.nextInputField(), "");
}

// ---------------------------------------------------------------- keys and break

TEST_F(ConsoleTest, ReadKeyNeverWaitsAndKeepsOrder) {
    EXPECT_EQ(run([&] { con.readKey(); }).kind, Outcome::Kind::outOfKeys);
    platform.type("ab");
    platform.press(key::f1);
    EXPECT_EQ(con.readKey(), Key::character('a'));
    EXPECT_EQ(con.readKey(), Key::character('b'));
    const Key f1 = con.readKey();
    EXPECT_TRUE(f1.isExtended());
    EXPECT_FALSE(f1.isChar());
    EXPECT_EQ(f1.code(), 59);
    platform.type("M", platform.now() + ScriptedPlatform::second);
    EXPECT_TRUE(con.readKey().empty());  // not typed yet
}

// A program waiting for a key sleeps until it comes, however long: one
// wait, no wake-ups on the way; the screen is shown first; a break waiting
// then acts at that key.
TEST_F(ConsoleTest, WaitKeyWaitsOnceWithNoTimeLimit) {
    const Nanos typed = platform.now() + 600 * ScriptedPlatform::second;
    platform.type("k", typed);
    con.printText("PROMPT");
    EXPECT_EQ(con.waitKey(), Key::character('k'));
    EXPECT_EQ(platform.now(), typed);
    EXPECT_EQ(platform.keyWaits(), 1);
    EXPECT_EQ(platform.shown().at(1, 1).code, 'P');

    platform.pressBreak(typed + ScriptedPlatform::second);
    platform.type("z", typed + 2 * ScriptedPlatform::second);
    const Outcome outcome = run([&] { con.waitKey(); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::ended);
    EXPECT_EQ(outcome.status, exitStatus::normal);
}

TEST_F(ConsoleTest, BreakActsOnlyWhenAKeyIsTakenOrTextPrinted) {
    // Polling with no key: nothing happens until another key comes, which is
    // discarded with the rest.
    platform.pressBreak();
    platform.type("xy", platform.now() + ScriptedPlatform::second);
    con.moveCursor(5, 5);
    con.setColor(3);       // not examined here
    con.printNewLine();    // nor here
    con.delaySeconds(1);   // nor here
    Outcome outcome = run([&] {
        for (;;) con.readKey();
    });
    EXPECT_EQ(outcome.kind, Outcome::Kind::ended);
    EXPECT_EQ(outcome.status, exitStatus::normal);  // the user's own end, no failure
    EXPECT_EQ(platform.keysLeft(), 0u);
    EXPECT_TRUE(platform.shown().cursorVisible);  // back as the program found it
    EXPECT_EQ(platform.shown().at(6, 1).code, ' ');  // no message

    ScriptedPlatform p2;
    Console c2(p2);
    p2.pressBreak();
    outcome = runScripted([&] { c2.printText("never"); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::ended);
    EXPECT_EQ(p2.shown().at(1, 1).code, ' ');

    ScriptedPlatform p3;
    Console c3(p3);
    p3.type("1");
    p3.pressBreak(p3.now() + 1000);
    p3.type("2\r", p3.now() + 2000);
    outcome = runScripted([&] { c3.inputLine(">", false, false); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::ended);
    EXPECT_EQ(p3.keysLeft(), 0u);
}

}  // namespace
}  // namespace console
