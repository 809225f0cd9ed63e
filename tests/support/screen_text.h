// Reading the console's screen model in tests: the text of a stretch of a
// row, where a text stands, and the one assertion that a text stands at its
// place in its colours.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/model/screen.h"

namespace support {

// The character codes of `length` cells of `row` from `column`, as bytes.
std::string textAt(const console::Screen& screen, int row, int column, int length);
// The whole of `row`, 80 bytes.
std::string rowText(const console::Screen& screen, int row);
// The first row holding `needle`, 0 when none does.
int rowOf(const console::Screen& screen, std::string_view needle);
// Every cell of columns from..to of `row` has `attribute`.
bool coloured(const console::Screen& screen, int row, int from, int to, console::TextAttribute attribute);
// How the cursor a terminal or console shows (`seen` names it in the text)
// differs from the model's: one line, or "" when it is the same (shown at the
// same place, or hidden in both).
std::string cursorDifference(const console::Screen& want, std::string_view seen, bool visible, int row, int column);

// `text` stands at (row, column), every cell of it in `attribute`.
::testing::AssertionResult written(const console::Screen& screen, int row, int column, std::string_view text,
                                   console::TextAttribute attribute);

// The programs' double-line frame (rows 2 to 24, columns 2 to 79: corners,
// sides) stands whole, every cell of it in `attribute`.
::testing::AssertionResult frameIntact(const console::Screen& screen, console::TextAttribute attribute);

}  // namespace support
