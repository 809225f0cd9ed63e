#include "console/windows/console_cells.h"

#include <gtest/gtest.h>

namespace {

using namespace console;
using namespace console::windows;

TEST(ConsoleCells, GlyphsAndTheAttributeWithoutTheBlinkBit) {
    // Yellow on blue: the console's attribute is the PC's.
    EXPECT_EQ(consoleCell(ScreenCell{0xC9, TextAttribute::make(14, 1)}, true), (ConsoleCell{u'\u2554', 0x1E}));
    EXPECT_EQ(consoleCell(ScreenCell{0xDB, TextAttribute::make(15, 7)}, true), (ConsoleCell{u'\u2588', 0x7F}));
    EXPECT_EQ(consoleCell(ScreenCell{0, TextAttribute::make(7, 0)}, true), (ConsoleCell{u' ', 0x07}));
    // Blinking red on cyan: bit 7 (a bright background there) never set;
    // in the hidden half the glyph takes the background's colour.
    const ScreenCell blinking{'A', TextAttribute::make(4, 3, true)};
    EXPECT_EQ(consoleCell(blinking, true), (ConsoleCell{u'A', 0x34}));
    EXPECT_EQ(consoleCell(blinking, false), (ConsoleCell{u'A', 0x33}));
}

TEST(ConsoleCells, BlinkingGlyphsOnlyCountWhereTheyCanBeSeen) {
    Screen s;
    EXPECT_FALSE(hasBlinkingGlyph(s));
    s.at(3, 3) = ScreenCell{' ', TextAttribute::make(4, 0, true)};  // a blinking blank
    s.at(3, 4) = ScreenCell{'X', TextAttribute::make(2, 2, true)};  // glyph in its background's colour
    EXPECT_FALSE(hasBlinkingGlyph(s));
    s.at(14, 50) = ScreenCell{'5', TextAttribute::make(4, 0, true)};
    EXPECT_TRUE(hasBlinkingGlyph(s));
}

TEST(BlinkClock, HalfPeriodsOfTheWebPagesRate) {
    EXPECT_TRUE(blinkShownAt(0));
    EXPECT_TRUE(blinkShownAt(blinkHalfPeriod - 1));
    EXPECT_FALSE(blinkShownAt(blinkHalfPeriod));
    EXPECT_TRUE(blinkShownAt(2 * blinkHalfPeriod));
    EXPECT_EQ(nextBlinkChange(0), blinkHalfPeriod);
    EXPECT_EQ(nextBlinkChange(blinkHalfPeriod), 2 * blinkHalfPeriod);
    EXPECT_EQ(nextBlinkChange(blinkHalfPeriod - 1), blinkHalfPeriod);
    EXPECT_NEAR(1e9 / (2.0 * blinkHalfPeriod), 1.875, 0.001);
}

ConsoleScreen blankScreen() {
    ConsoleScreen s;
    s.fill(ConsoleCell{u' ', 0x1F});
    return s;
}

void change(ConsoleScreen& s, int row, int column) { s[static_cast<std::size_t>(row * 80 + column)].character = u'x'; }

TEST(ChangedRectangles, NothingChangedNothingWritten) {
    EXPECT_TRUE(changedRectangles(blankScreen(), blankScreen()).empty());
}

TEST(ChangedRectangles, EachRowsSpanJoinedWithItsNeighboursWhereThatIsCheaper) {
    ConsoleScreen next = blankScreen();
    change(next, 0, 5), change(next, 0, 9);        // row 0: columns 5..9
    change(next, 1, 7);                            // row 1: column 7, joined to row 0
    change(next, 10, 0), change(next, 10, 79);     // row 10: the whole row
    change(next, 24, 40);                          // row 24: one cell
    const std::vector<CellRect> want = {{5, 0, 9, 1}, {0, 10, 79, 10}, {40, 24, 40, 24}};
    EXPECT_EQ(changedRectangles(blankScreen(), next), want);
}

TEST(ChangedRectangles, FarApartSpansOnNeighbouringRowsStayApart) {
    ConsoleScreen next = blankScreen();
    change(next, 4, 0), change(next, 4, 1);
    change(next, 5, 78), change(next, 5, 79);
    change(next, 6, 0);
    const std::vector<CellRect> want = {{0, 4, 1, 4}, {78, 5, 79, 5}, {0, 6, 0, 6}};
    EXPECT_EQ(changedRectangles(blankScreen(), next), want);
}

TEST(ChangedRectangles, AColourChangeAloneCounts) {
    ConsoleScreen next = blankScreen();
    next[80 * 13 + 49].attributes = 0x04;
    EXPECT_EQ(changedRectangles(blankScreen(), next), (std::vector<CellRect>{{49, 13, 49, 13}}));
}

}  // namespace
