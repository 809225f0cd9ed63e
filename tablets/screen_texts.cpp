#include "tablets/screen_texts.h"

#include "suite/colours.h"

namespace tablets {

namespace colour = suite::colour;

const std::array<suite::PlacedText, 11> tabletGrid = {{
    {8, 34, " A     C     D "},
    {9, 26, " Z     F     X     L     N     A "},
    {10, 23, " P     N     O     C     D     I     Q "},
    {11, 19, " Y     R     S     T     E     H     G     L "},
    {12, 16, " K     V     W     T     S     V     A     N     M "},
    {13, 10, " C     D     P     O     R     B     W     X     A     C     H "},
    {14, 13, " B     I     X     F     G     S     B     H     L     K "},
    {15, 16, " W     V     U     O     F     T     S     V     D "},
    {16, 22, " L     M     X     Z     A     B     W "},
    {17, 25, " B     B     L     M     O     N "},
    {18, 34, " Q     S     Y "},
}};

// row, column, foreground, background, text
const std::array<ColouredText, 15> documentationRows = {{
    {5, 22, colour::green, colour::black, " Wexmoor's Compleat Book of the Tablets "},
    {6, 34, colour::green, colour::black, " published by "},
    {7, 24, colour::green, colour::black, "Messrs. Tumbleweather & Grint, Ltd"},
    {8, 22, colour::green, colour::black, "No. 7 Inkpot Lane, Quillsbury-on-the-Muddle"},
    {9, 38, colour::green, colour::black, " 1887 "},
    {11, 8, colour::white, colour::black, "The answers of this oracle were adapted from the old book named"},
    {12, 8, colour::white, colour::black, "above, and set out anew for the screen of this program."},
    {14, 8, colour::yellow, colour::black, "If the tablets have given you pleasure, a small payment sent to"},
    {15, 8, colour::yellow, colour::black, "the address below would be most gratefully received."},
    {16, 33, colour::cyan, colour::black, "Ambrose Q. Fiddlewick"},
    {17, 30, colour::cyan, colour::black, "14 Nowhere Crescent, Dimbleton Parva"},
    {18, 30, colour::cyan, colour::black, "Fictshire, The Land of Make-Believe"},
    {20, 9, colour::magenta, colour::magenta, "                                                                "},  // a solid bar
    {21, 9, colour::black, colour::white, " Please be fair, and let your friends buy their own copies too. "},
    {22, 9, colour::magenta, colour::magenta, "                                                                "},  // a solid bar
}};

}  // namespace tablets
