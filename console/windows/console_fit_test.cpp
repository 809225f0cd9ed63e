#include "console/windows/console_fit.h"

#include <gtest/gtest.h>

namespace {

using namespace console::windows;
using Size = ConsoleSize;

// What the consoles open at, and what the three steps make of it: shrink
// the window, set the buffer, grow the window.
TEST(ConsoleFit, ShrinkTheWindowThenSetTheBufferThenGrowTheWindow) {
    struct Case {
        Size window;
        std::optional<Size> shrunk;
        Size buffer;                 // for the window once shrunk
        Size largest;
        std::optional<Size> grown;
    } cases[] = {
        {{80, 25}, std::nullopt, {80, 25}, {200, 60}, std::nullopt},
        {{120, 30}, Size{80, 25}, {80, 25}, {200, 60}, std::nullopt},  // Windows 10 and 11
        {{100, 20}, Size{80, 20}, {80, 25}, {200, 60}, Size{80, 25}},  // wide and short
        {{60, 20}, std::nullopt, {80, 25}, {200, 60}, Size{80, 25}},
        {{60, 20}, std::nullopt, {80, 25}, {70, 22}, Size{70, 22}},    // a large font: as far as it goes
        {{60, 20}, std::nullopt, {80, 25}, {0, 0}, Size{80, 25}},      // the host does not say
        {{60, 20}, std::nullopt, {80, 25}, {50, 18}, std::nullopt},    // never smaller than it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.columns) + "x" + std::to_string(c.window.rows));
        EXPECT_EQ(shrunkWindow(c.window), c.shrunk);
        const Size window = c.shrunk.value_or(c.window);
        EXPECT_EQ(bufferFor(window), c.buffer);
        EXPECT_EQ(grownWindow(window, c.largest), c.grown);
    }
}

// A host that keeps its window (Windows Terminal, a maximised window): the
// buffer is the window's size, nothing to scroll.
TEST(ConsoleFit, AKeptLargerWindowGetsABufferOfItsOwnSize) {
    EXPECT_EQ(bufferFor(Size{120, 30}), (Size{120, 30}));
    EXPECT_EQ(bufferFor(Size{100, 20}), (Size{100, 25}));
    EXPECT_TRUE(isPinned(Size{120, 30}, 0, 0, Size{120, 30}));
    EXPECT_TRUE(isPinned(Size{80, 25}, 0, 0, Size{60, 20}));
    EXPECT_FALSE(isPinned(Size{120, 9001}, 0, 0, Size{120, 30}));  // a buffer to scroll in
    EXPECT_FALSE(isPinned(Size{80, 25}, 0, 5, Size{60, 20}));       // scrolled by the wheel
    EXPECT_FALSE(isPinned(Size{80, 25}, 3, 0, Size{60, 20}));
}

TEST(ConsoleFit, TheColourTableIsThePcsPalette) {
    const auto table = pcColourTable();
    // COLORREF is 0x00BBGGRR: blue 0000AA, brown AA5500, light red FF5555.
    EXPECT_EQ(table[0], 0x000000u);
    EXPECT_EQ(table[1], 0xAA0000u);
    EXPECT_EQ(table[6], 0x0055AAu);
    EXPECT_EQ(table[7], 0xAAAAAAu);
    EXPECT_EQ(table[12], 0x5555FFu);
    EXPECT_EQ(table[14], 0x55FFFFu);
    EXPECT_EQ(table[15], 0xFFFFFFu);
}

}  // namespace
