// The kit's key waits, frame and fill on the scripted back end.
#include "suite/kit.h"

#include <gtest/gtest.h>

#include "console/scripted/scripted_platform.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_session.h"

namespace suite {
namespace {

using console::Key;
using console::Outcome;
using console::TextAttribute;

TEST(Key, NamedKeysAndTheKeyNumbers) {
    EXPECT_TRUE(Key{}.empty());
    EXPECT_EQ(console::key::left, Key::extended(75));
    // Left is the extended code of K, not the letter.
    EXPECT_NE(console::key::left, Key::character('K'));
    EXPECT_TRUE(console::key::left.isExtended());
    EXPECT_FALSE(console::key::left.isChar());
    EXPECT_TRUE(Key::character('q').isChar('q'));
    EXPECT_FALSE(Key::extended('q').isChar('q'));
    // One number for each key, ordinary and extended apart; no key is -1,
    // and a number outside the keys' is no key.
    for (const Key key : {Key::character(0), Key::character(255), console::key::f12, Key::extended(0), Key{}})
        EXPECT_EQ(console::keyFromNumber(console::keyNumber(key)), key);
    EXPECT_EQ(console::keyNumber(Key::character('K')), 'K');
    EXPECT_EQ(console::keyNumber(console::key::left), 256 + 75);
    EXPECT_EQ(console::keyNumber(Key{}), -1);
    for (const int outside : {-3, -1, 512, 100000}) EXPECT_TRUE(console::keyFromNumber(outside).empty()) << outside;
}

TEST(WaitKeyFrom, TakesOnlyListedCharactersAndUpperCasesThem) {
    support::ScriptedSession<> s;
    // Extended keys whose codes are the letters M and E (the right arrow is
    // extended code 77, "M") and unlisted characters are read and dropped.
    s.platform.press(console::key::right);
    s.platform.press(Key::extended('E'));
    s.platform.type("xq\r e");
    char got = 0;
    EXPECT_EQ(s.run([&](console::Console& con) { got = readKeyFrom(con, "MmEe"); }).kind, Outcome::Kind::ended);
    EXPECT_EQ(got, 'E');
    EXPECT_EQ(s.platform.keysLeft(), 0u);
    EXPECT_EQ(s.taken.size(), 7u);

    s.platform.type("?");
    EXPECT_EQ(s.run([&](console::Console& con) { readKeyFrom(con, "MmEe"); }).kind, Outcome::Kind::outOfKeys);
}

TEST(DoubleFrame, BothSideOrdersDrawTheSameFrame) {
    support::ScriptedSession<> a, b;
    a.con.setColor(colour::yellow, colour::blue);
    b.con.setColor(colour::yellow, colour::blue);
    drawDoubleFrame(a.con, FrameSides::newLineAfterRight);
    drawDoubleFrame(b.con, FrameSides::newLineAfterLeft);
    EXPECT_EQ(a.screen().cells, b.screen().cells);
    const TextAttribute yellow = TextAttribute::make(colour::yellow, colour::blue);
    EXPECT_TRUE(support::written(a.screen(), 2, 2, "\xC9" + std::string(76, '\xCD') + "\xBB", yellow));
    EXPECT_TRUE(support::written(a.screen(), 24, 2, "\xC8" + std::string(76, '\xCD') + "\xBC", yellow));
    for (int row = 3; row <= 23; ++row) {
        EXPECT_TRUE(support::written(a.screen(), row, 2, "\xBA", yellow));
        EXPECT_TRUE(support::written(a.screen(), row, 79, "\xBA", yellow));
        EXPECT_EQ(support::textAt(a.screen(), row, 3, 76), std::string(76, ' '));
    }
    EXPECT_EQ(support::rowText(a.screen(), 1), std::string(80, ' '));
    EXPECT_EQ(support::rowText(a.screen(), 25), std::string(80, ' '));
}

TEST(FillInterior, FillsRows3To23FromColumn3WithTheFillBlank) {
    for (const int width : {74, 75}) {
        support::ScriptedSession<> s;
        s.con.setColor(colour::white, colour::blue);
        fillInterior(s.con, width, width == 75);
        const TextAttribute white = TextAttribute::make(colour::white, colour::blue);
        for (int row = 3; row <= 23; ++row) {
            EXPECT_TRUE(support::written(s.screen(), row, 3, std::string(static_cast<std::size_t>(width), '\xFF'), white));
            EXPECT_EQ(s.screen().at(row, 3 + width).code, ' ') << "width " << width;
        }
        EXPECT_EQ(support::rowText(s.screen(), 2), std::string(80, ' '));
        EXPECT_EQ(support::rowText(s.screen(), 24), std::string(80, ' '));
    }
}

TEST(HandOverToMenu, StartsTheMenuProgramByItsName) {
    support::ScriptedSession<> s;
    const Outcome outcome = s.run([](console::Console& con) { handOverToMenu(con); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::handedOver);
    EXPECT_EQ(outcome.program, "TELVA.EXE");
}


}  // namespace
}  // namespace suite
