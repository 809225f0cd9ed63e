// The oracle's fixed tables: the answer number each letter leads to, and the
// twenty-four answers with their place, size and colours on the screen.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tablets {

enum class AnswerShape {
    // A single-line box: a blank and a side glyph on each side of the text
    // field, a box line above and below; w + 4 columns, k + 2 rows.
    box,
    // Answer 24: the text lines between two solid red bars, no box glyphs.
    panel,
};

struct TabletAnswer {
    int number;
    AnswerShape shape;
    // The colours passed to setColor for the whole block (for a panel, for its
    // text lines). Both empty: no setColor, the block keeps the black on white
    // that clearInterior left.
    std::optional<int> foreground;
    std::optional<int> background;
    int topRow;
    int leftColumn;
    // Columns between the two side glyphs; for a panel, the width of its rows.
    int innerWidth;
    std::vector<std::string_view> lines;
};

// Answer number of each capital letter, indexed by letter - 'A'.
extern const std::array<int, 26> letterMap;

// The answers in order of number: 1 to 22, 24 and 25 (there is no 23).
extern const std::array<TabletAnswer, 24> answerCatalogue;

// The answer with this number, or nullptr when there is none.
const TabletAnswer* findAnswer(int number);

}  // namespace tablets
