#include "console/model/text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace console {
namespace {

TEST(ParseNumber, DecimalForms) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {" 7", 7},      {"7abc", 7},     {"1 2", 1},   {"2.5", 2.5},   {"-3", -3},     {"+4", 4},
        {"12E", 0},     {"12e+", 0},     {"1E2", 100}, {"1e-2", 0.01}, {"2D3", 2000},  {"abc", 0},
        {"", 0},        {"\t\n 5", 5},   {".5", 0.5},  {"5.", 5},      {"1E1", 10},    {"1E39", 1e39},
        {"0.9", 0.9},   {"13.2", 13.2},  {"3,4", 3},   {"-", 0},       {".", 0},       {"1.5E1", 15},
        // more than 18 digits, leading zeros included, give 0
        {"123456789012345678", 123456789012345678.0}, {"1234567890123456789", 0}, {"0000000000000000001", 0},
        // exponent limits: above 324 gives 0; the power of ten must lie within -306..306
        {"1E306", 1e306}, {"1E307", 0}, {"1E-306", 1e-306}, {"1E-307", 0}, {"1E325", 0}, {"1.5E307", 1.5e307},
        {"0.1E-306", 0}, {"0.00000000000000001E-289", 1e-306}, {"53E306E", 5.3e307},
        {"999999999999999999E306", HUGE_VAL}, {"-999999999999999999E306", -HUGE_VAL},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseNumber, RadixForms) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"&H1F", 31},  {"&hff", 255}, {"&HFFFF", -1}, {"&H8000", -32768}, {"&H10000", 0}, {"&H", 0},
        {"&O17", 15},  {"&Q17", 15},  {"&17", 15},    {"&18", 1},         {"&8", 0},      {"&B101", 5},
        {"&b2", 0},    {"&X1", 0},    {" &H7FFFz", 32767}, {"&", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ToUpper, OnlyLowerCaseLettersChange) {
    EXPECT_EQ(toUpper("e"), "E");
    EXPECT_EQ(toUpper("az{`AZ"), "AZ{`AZ");
    EXPECT_EQ(toUpper("\x82"), "\x82");
    EXPECT_EQ(toUpper(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(InputField, CommaSeparatedAndQuotedFields) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    } cases[] = {
        {" 12, 5", {"12", "5", ""}},
        {"\"3,4\"", {"3,4", ""}},
        {"", {"", ""}},
        {"3,4", {"3", "4", ""}},
        {"ab  ,c", {"ab  ", "c"}},
        {"\"open", {"open", ""}},
        {"\"a\"  ,b", {"a", "b"}},
        {",,x", {"", "", "x"}},
        {"\t\n 7", {"7"}},
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        for (const std::string& want : c.fields) EXPECT_EQ(takeInputField(c.line, pos), want) << c.line;
    }
}

TEST(Numbers, RoundHalfEvenAndFormat) {
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(12.5), 12);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(12.6), 13);
    EXPECT_EQ(formatNumber(37), " 37 ");
    EXPECT_EQ(formatNumber(0), " 0 ");
    EXPECT_EQ(formatNumber(-5), "-5 ");
    EXPECT_EQ(formatNumber(0.5), " .5 ");
    EXPECT_EQ(formatNumber(-2.25), "-2.25 ");
}

// Lines end at a word; a word longer than a line goes alone, broken after
// a '/' or '\' where one fits.
TEST(WrapAtWords, BreaksAtSpacesAndLongPathsAtSlashes) {
    struct Case {
        std::string_view text;
        std::size_t width;
        std::string_view lines;
    } cases[] = {
        {"", 10, ""},
        {"short", 10, "short\n"},
        {"one two three", 7, "one two\nthree\n"},
        {"one two three", 13, "one two three\n"},
        {"  spaced   out  ", 20, "spaced out\n"},
        {"see /a/bb/ccc/dddd now", 8, "see\n/a/bb/\nccc/dddd\nnow\n"},
        {"see /a/bb/cc/d now", 8, "see\n/a/bb/\ncc/d now\n"},
        {"in C:\\ab\\cd\\e.exe", 8, "in\nC:\\ab\\\ncd\\e.exe\n"},
        {"abcdefghij", 4, "abcd\nefgh\nij\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapAtWords(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

}  // namespace
}  // namespace console
