/*
 * Reads the screen model back as bytes and checks it for tests, with rows and columns counted from
 * 1. The text helpers build on textAt, which turns cells into one byte each, so a text to compare
 * must hold character codes and not UTF-8. The checks stop at the first mismatch and describe it,
 * and nothing here changes the screen.
 */
#include "tests/support/screen_text.h"

namespace support {

using console::Screen;
using console::TextAttribute;

std::string textAt(const Screen& screen, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += static_cast<char>(screen.at(row, c).code);
    return text;
}

std::string rowText(const Screen& screen, int row) { return textAt(screen, row, 1, console::screenColumns); }

// Each row is searched by itself, so a text running over a row's end is not found; an empty needle
// matches row 1.
int rowOf(const Screen& screen, std::string_view needle) {
    for (int row = 1; row <= console::screenRows; ++row)
        if (rowText(screen, row).find(needle) != std::string::npos) return row;
    return 0;
}

std::string cursorDifference(const Screen& want, std::string_view seen, bool visible, int row, int column) {
    // A string_view cannot be joined to a std::string with +, hence the copy.
    const std::string name(seen);
    if (want.cursorVisible != visible)
        return "  cursor: model " + std::string(want.cursorVisible ? "shown" : "hidden") + ", " + name + " " +
               (visible ? "shown" : "hidden") + '\n';
    // Visibility is equal by now, so testing the model's alone is enough; for a cursor hidden in
    // both, the positions are ignored.
    if (want.cursorVisible && (want.cursorRow != row || want.cursorColumn != column))
        return "  cursor: model at " + std::to_string(want.cursorRow) + ',' + std::to_string(want.cursorColumn) + ", " +
               name + " at " + std::to_string(row) + ',' + std::to_string(column) + '\n';
    return "";
}

// An empty range (from > to) counts as coloured.
bool coloured(const Screen& screen, int row, int from, int to, TextAttribute attribute) {
    for (int c = from; c <= to; ++c)
        if (screen.at(row, c).attribute != attribute) return false;
    return true;
}

::testing::AssertionResult written(const Screen& screen, int row, int column, std::string_view text,
                                   TextAttribute attribute) {
    const std::string shown = textAt(screen, row, column, static_cast<int>(text.size()));
    if (shown != text)
        return ::testing::AssertionFailure() << "row " << row << " col " << column << ": \"" << shown
                                             << "\" instead of \"" << text << "\"";
    // The text is known to match here, so a failure from this loop is about colour alone and names
    // the first wrong column.
    for (int c = column; c < column + static_cast<int>(text.size()); ++c)
        if (screen.at(row, c).attribute != attribute)
            return ::testing::AssertionFailure() << "row " << row << " col " << c << ": attribute "
                                                 << int(screen.at(row, c).attribute.value) << " instead of "
                                                 << int(attribute.value);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult frameIntact(const console::Screen& screen, console::TextAttribute attribute) {
    const auto cell = [&](int row, int column, std::uint8_t code) {
        return screen.at(row, column) == console::ScreenCell{code, attribute};
    };
    if (!cell(2, 2, 0xC9) || !cell(2, 79, 0xBB) || !cell(24, 2, 0xC8) || !cell(24, 79, 0xBC))
        return ::testing::AssertionFailure() << "frame corner broken";
    // The corners are done, so the edges run over columns 3 to 78 and, below, rows 3 to 23.
    for (int c = 3; c <= 78; ++c)
        if (!cell(2, c, 0xCD) || !cell(24, c, 0xCD))
            return ::testing::AssertionFailure() << "frame broken at the top or bottom, column " << c;
    for (int r = 3; r <= 23; ++r)
        if (!cell(r, 2, 0xBA) || !cell(r, 79, 0xBA))
            return ::testing::AssertionFailure() << "frame side broken on row " << r;
    return ::testing::AssertionSuccess();
}

}  // namespace support
