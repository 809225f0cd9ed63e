#include "console/renderer.h"

#include <gtest/gtest.h>

namespace console {
namespace {

Screen blankScreen() {
    Screen s;
    s.cells.fill(ScreenCell{32, TextAttribute{7}});
    return s;
}

TEST(Renderer, FirstRenderClearsAndDrawsAndHidesTheCursor) {
    TerminalRenderer r;
    Screen s = blankScreen();
    s.at(1, 1) = ScreenCell{0xC9, TextAttribute::make(14, 3)};
    std::string out;
    r.render(s, out);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
    EXPECT_NE(out.find("\xe2\x95\x94"), std::string::npos);  // ╔ in UTF-8
    EXPECT_NE(out.find("93"), std::string::npos);            // yellow as bright yellow, not bold
    EXPECT_EQ(out.find("\x1b[1m"), std::string::npos);
    EXPECT_NE(out.find("46"), std::string::npos);            // cyan background
}

TEST(Renderer, UnchangedScreenSendsNothingAndOneCellSendsLittle) {
    TerminalRenderer r;
    Screen s = blankScreen();
    std::string out;
    r.render(s, out);
    out.clear();
    r.render(s, out);
    EXPECT_EQ(out, "");
    s.at(14, 50) = ScreenCell{'5', TextAttribute{7}};
    r.render(s, out);
    EXPECT_EQ(out, "\x1b[14;50H5");
    out.clear();
    s.at(14, 51) = ScreenCell{'6', TextAttribute{7}};
    r.render(s, out);
    EXPECT_EQ(out, "6");  // the cursor is already there and the colour is set
}

TEST(Renderer, BlanksDifferOnlyByBackground) {
    TerminalRenderer r;
    Screen s = blankScreen();
    std::string out;
    r.render(s, out);
    out.clear();
    s.at(3, 3) = ScreenCell{255, TextAttribute::make(12, 0, true)};  // still a black blank
    r.render(s, out);
    EXPECT_EQ(out, "");
}

TEST(Renderer, BlinkIsSgr5AndTrueColourUsesThePalette) {
    TerminalRenderer r(ColourMode::trueColour);
    Screen s = blankScreen();
    s.at(2, 2) = ScreenCell{'X', TextAttribute::make(6, 0, true)};
    std::string out;
    r.render(s, out);
    EXPECT_NE(out.find("38;2;170;85;0"), std::string::npos);  // brown
    EXPECT_NE(out.find(";5m"), std::string::npos);
}

TEST(Renderer, VisibleCursorIsPlacedLast) {
    TerminalRenderer r;
    Screen s = blankScreen();
    std::string out;
    r.render(s, out);
    out.clear();
    s.cursorVisible = true;
    s.cursorRow = 14, s.cursorColumn = 50;
    r.render(s, out);
    EXPECT_EQ(out, "\x1b[14;50H\x1b[?25h");
}

TEST(Renderer, GlyphTableCoversEveryCode) {
    TerminalRenderer r;
    Screen s = blankScreen();
    for (int code = 0; code < 256; ++code) s.cells[code] = ScreenCell{static_cast<std::uint8_t>(code), TextAttribute{7}};
    std::string out;
    r.render(s, out);
    EXPECT_NE(out.find("\xe2\x98\xba"), std::string::npos);  // 1: ☺
    EXPECT_NE(out.find("\xe2\x8c\x82"), std::string::npos);  // 127: ⌂
    EXPECT_NE(out.find("\xe2\x96\xa0"), std::string::npos);  // 254: ■
    EXPECT_EQ(out.find('\0'), std::string::npos);
}

}  // namespace
}  // namespace console
