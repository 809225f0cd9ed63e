// What each sign's two reading pages hold.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "suite/kit.h"

namespace horoscope {

// A heading at column 1 of its row (yellow), then the body lines (green):
// line 1 on the heading's row at the body column, line k on row + k - 1 at
// column 1.
struct SignSection {
    std::string_view heading;
    int row;
    int bodyColumn;
    std::vector<std::string_view> lines;
};

// A word written over a blank stretch of the lucky line, in its own colour.
struct ColourWord {
    int column;
    int colour;
    std::string_view text;
};

struct LuckyLine {
    int row;
    int baseColour;
    std::string_view baseText;  // written at column 1
    std::vector<ColourWord> words;
};

struct SignRecord {
    suite::PlacedText title;      // on row 2
    suite::PlacedText tildeLine;  // on row 3
    // General characteristics, occupations, hobbies and pastimes (page 1);
    // love matters, dates, life and health (page 2).
    std::array<SignSection, 6> sections;
    LuckyLine lucky;
};

// Indexed by sign number - 1 (1 Capricorn ... 12 Sagittarius).
extern const std::array<SignRecord, 12> signCatalogue;

}  // namespace horoscope
