#include "console/model/size_notice.h"

#include <gtest/gtest.h>

namespace console {
namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : " ") + line;
    return out;
}

// The sizes the emulators and consoles that open too small give: every line
// fits the width, no word is cut, and the whole text is there when the rows
// allow it.
TEST(SizeNotice, WrapsAtWordsToTheWidthItHas) {
    struct Case {
        NoticeHost host;
        CellSize needed, got;
        std::string text;
    } cases[] = {
        {NoticeHost::terminal, {80, 24}, {71, 20},
         "Please enlarge this terminal to at least 80 x 24 (it is 71 x 20): make the window larger or the font "
         "smaller, often Ctrl+minus. Keys typed until then are ignored; Ctrl+\\ or Ctrl+C ends the program."},
        {NoticeHost::terminal, {80, 24}, {58, 15},
         "Please enlarge this terminal to at least 80 x 24 (it is 58 x 15): make the window larger or the font "
         "smaller, often Ctrl+minus. Keys typed until then are ignored; Ctrl+\\ or Ctrl+C ends the program."},
        {NoticeHost::windowsConsole, {80, 25}, {60, 20},
         "Please enlarge this window to at least 80 x 25 (it is 60 x 20): choose a smaller font or a larger "
         "window. Keys typed until then are ignored; Ctrl+Break or Ctrl+C ends the program."},
        {NoticeHost::windowsConsole, {80, 25}, {12, 40},
         "Please enlarge this window to at least 80 x 25 (it is 12 x 40): choose a smaller font or a larger "
         "window. Keys typed until then are ignored; Ctrl+Break or Ctrl+C ends the program."},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = sizeNotice(c.host, c.needed, c.got);
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), static_cast<std::size_t>(c.got.columns)) << line;
            EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << '"' << line << '"';
        }
        EXPECT_EQ(joined(lines), c.text) << c.got.columns << " x " << c.got.rows;
    }
    // The two parts start lines of their own.
    const std::vector<std::string> lines = sizeNotice(NoticeHost::windowsConsole, {80, 25}, {60, 20});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Please enlarge this window to at least 80 x 25 (it is 60 x");
    EXPECT_EQ(lines[2], "Keys typed until then are ignored; Ctrl+Break or Ctrl+C ends");
}

TEST(SizeNotice, KeepsToTheRowsItHasAndToOneColumnAtLeast) {
    EXPECT_EQ(sizeNotice(NoticeHost::terminal, {80, 24}, {79, 1}),
              std::vector<std::string>{"Please enlarge this terminal to at least 80 x 24 (it is 79 x 1): make the"});
    const std::vector<std::string> narrow = sizeNotice(NoticeHost::terminal, {80, 24}, {0, 3});
    ASSERT_EQ(narrow.size(), 3u);
    EXPECT_EQ(narrow[0], "P");
}

}  // namespace
}  // namespace console
