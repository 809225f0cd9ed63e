// The fixed texts of the tablet and documentation screens, as data.
#pragma once

#include <array>
#include <string_view>

#include "suite/kit.h"

namespace tablets {

struct ColouredText {
    int row;
    int column;
    int foreground;
    int background;
    std::string_view text;
};

// The diamond of letters, top to bottom (green on black). Each row starts one
// column left of its first letter; the letters stand six columns apart.
extern const std::array<suite::PlacedText, 11> tabletGrid;

// The documentation screen from row 5 to row 22, top to bottom: the book the
// answers come from, its publisher, the payment request and its payee, and
// the line about friends between two magenta bars.
extern const std::array<ColouredText, 15> documentationRows;

}  // namespace tablets
