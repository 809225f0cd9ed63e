// The six number cards of the mind reader, as constant data.
#pragma once

#include <array>
#include <string_view>

namespace mindcards {

// One card: its value (1, 2, 4, 8, 16 or 32), its 31-character title and its
// five 30-character rows. A card holds exactly the numbers from 1 to 60 whose
// sum of distinct powers of two contains the card's value, in increasing
// order, seven to a row, each right-aligned in a cell of four characters.
struct CardRecord {
    int value;
    std::string_view title;
    std::array<std::string_view, 5> rows;
};

// Indexed by card number - 1; shown in that order.
extern const std::array<CardRecord, 6> cardTable;

}  // namespace mindcards
