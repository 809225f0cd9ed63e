// The menu, the reading pages and the main loop, through the scripted
// platform.
#include "horoscope/horoscope.h"

#include <gtest/gtest.h>

#include "console/model/keys.h"
#include "console/scripted/scripted_platform.h"
#include "tests/support/screen_text.h"

namespace horoscope {
namespace {

using console::Outcome;
using console::ScriptedPlatform;
using console::Screen;
using console::TextAttribute;

using support::rowOf;
using support::textAt;

// True when columns from..to of `row` all have attribute fg on bg.
bool coloured(const Screen& s, int row, int from, int to, int fg, int bg) {
    return support::coloured(s, row, from, to, TextAttribute::make(fg, bg));
}

class Horoscope : public ::testing::Test {
protected:
    ScriptedPlatform platform;
    Console con{platform};
    int choice = 0;

    Outcome menu(const std::string& keys) {
        platform.type(keys);
        return console::runScripted([&] { choice = runMenu(con); });
    }
    Outcome program(const std::string& keys) {
        platform.type(keys);
        return console::runScripted([&] { run(con); });
    }
    const Screen& screen() const { return con.screen(); }
};

// ------------------------------------------------------------------ menu

// The whole menu screen, cell for cell: tests/screens/horoscope/menu.screen.

TEST_F(Horoscope, RepliesAreRoundedOrRefused) {
    struct Case {
        const char* reply;
        int choice;  // 0: refused, prompt again
    } cases[] = {
        {"1", 1},     {"12", 12},   {"13", 13},   {"0", 0},      {"14", 0},     {"-2", 0},   {"abc", 0},
        {"", 0},      {"1.5", 2},   {"2.5", 2},   {"3.5", 4},    {"11.5", 12},  {"12.5", 12}, {"12.6", 13},
        {"1E1", 10},  {"1E2", 0},   {"0.9", 0},   {"13.2", 0},   {"13.00000001", 13},        {"3,4", 3},
        {" 7 ", 7},   {"&HA", 10},  {"\"5\"", 5},
    };
    for (const Case& c : cases) {
        ScriptedPlatform p;
        Console console(p);
        p.type(std::string(c.reply) + "\r");
        int got = 0;
        const Outcome outcome = console::runScripted([&] { got = runMenu(console); });
        if (c.choice == 0) {
            EXPECT_EQ(outcome.kind, Outcome::Kind::outOfKeys) << c.reply;
            // Prompted again at the same place, still blinking red; the old
            // reply is not blanked.
            EXPECT_EQ(console.screen().cursorRow, 14) << c.reply;
            EXPECT_EQ(console.screen().cursorColumn, 50) << c.reply;
            EXPECT_EQ(console.screen().at(14, 40).attribute, TextAttribute::make(4, 0, true));
        } else {
            EXPECT_EQ(outcome.kind, Outcome::Kind::ended) << c.reply;
            EXPECT_EQ(got, c.choice) << c.reply;
        }
    }
}

TEST_F(Horoscope, ReplyIsEchoedFromColumn50InBlinkingRed) {
    platform.type("12\b3", platform.now() + 1000);
    menu("");
    EXPECT_EQ(textAt(screen(), 14, 50, 3), "13 ");
    EXPECT_EQ(screen().at(14, 51).attribute, TextAttribute::make(4, 0, true));
}

TEST_F(Horoscope, OverflowingReplyIsRuntimeError6) {
    EXPECT_EQ(menu("1E39\r").kind, Outcome::Kind::ended);
    const std::string line = textAt(screen(), 16, 1, 21);
    EXPECT_EQ(line, "Error 6  at pgm-ctr: ");
    // The earlier refused replies left the rest of the screen alone.
    EXPECT_EQ(textAt(screen(), 14, 32, 18), " ENTER CHOICE ==> ");
}

TEST_F(Horoscope, MenuNeverScrolls) {
    menu("");
    EXPECT_EQ(textAt(screen(), 2, 2, 1), "\xC9");
    EXPECT_EQ(screen().at(1, 1).code, ' ');
}

// ------------------------------------------------------------------ catalogue

TEST(SignCatalogue, SectionsFitAndAreSpacedByOneBlankRow) {
    const int wantLines[12][6] = {
        {6, 6, 3, 6, 4, 7}, {6, 4, 3, 5, 4, 5}, {6, 4, 4, 4, 6, 5}, {6, 4, 4, 6, 4, 6},
        {7, 3, 3, 8, 3, 6}, {8, 4, 3, 7, 3, 6}, {7, 4, 4, 6, 4, 6}, {7, 5, 6, 8, 3, 5},
        {6, 7, 4, 6, 4, 7}, {7, 7, 4, 7, 5, 5}, {9, 4, 5, 8, 4, 4}, {8, 6, 3, 7, 4, 7},
    };
    const int luckyRows[12] = {22, 19, 21, 21, 22, 21, 21, 21, 22, 22, 21, 23};
    for (int sign = 0; sign < 12; ++sign) {
        const SignRecord& r = signCatalogue[sign];
        for (int s = 0; s < 6; ++s) {
            const SignSection& section = r.sections[s];
            EXPECT_EQ(static_cast<int>(section.lines.size()), wantLines[sign][s]) << sign + 1 << '/' << s;
            for (std::size_t k = 0; k < section.lines.size(); ++k) {
                const int row = section.row + static_cast<int>(k);
                std::size_t limit = k == 0 ? 81 - section.bodyColumn : 80;
                if (row == 23 || row == 24) limit = std::min<std::size_t>(limit, 79);
                EXPECT_LE(section.lines[k].size(), limit) << sign + 1 << '/' << s << '/' << k;
                EXPECT_FALSE(section.lines[k].empty());
            }
            const int last = section.row + static_cast<int>(section.lines.size()) - 1;
            const int next = s == 2 ? -1 : s == 5 ? r.lucky.row : r.sections[s + 1].row;
            if (next > 0) {
                EXPECT_EQ(next, last + 2) << sign + 1 << '/' << s;
            }
            // Body line 1 starts right of the heading, touching it or one blank on.
            EXPECT_GE(section.bodyColumn, static_cast<int>(section.heading.size()) + 1);
            EXPECT_LE(section.bodyColumn, static_cast<int>(section.heading.size()) + 2);
        }
        EXPECT_EQ(r.lucky.row, luckyRows[sign]);
        for (const ColourWord& word : r.lucky.words)
            for (std::size_t i = 0; i < word.text.size(); ++i)
                EXPECT_EQ(r.lucky.baseText[word.column - 1 + i], ' ') << sign + 1 << ' ' << word.text;
    }
}

TEST(SignCatalogue, LuckyLinesReadAsTheyShould) {
    struct Want {
        const char* colours;
        const char* day;
        const char* metal;
    } want[12] = {
        {"Black and Dark Brown", "Saturday", "Lead"}, {"Black and Blue", "Monday", "Coal"},
        {"Blue, Purple, Mauve,", "Saturday", "None"}, {"Scarlet,All Shades Red", "Thursday", "IRON"},
        {"Blue and Violet", "Friday", "Copper"},      {"Yellow, Green", "Thursday", "Silver"},
        {"Green, Gray", "Sunday", "Silver"},          {"Yellow, Gold", "Monday", "Gold"},
        {"Brown, Gray", "Tuesday", "Silver"},         {"Brown,Green,Blue", "Friday", "None"},
        {"Red, Crimson", "Tuesday", "None"},          {"Purple", "Wednesday", "Tin"},
    };
    for (int sign = 0; sign < 12; ++sign) {
        const LuckyLine& l = signCatalogue[sign].lucky;
        std::string line(l.baseText);
        for (const ColourWord& w : l.words) line.replace(static_cast<std::size_t>(w.column - 1), w.text.size(), w.text);
        auto after = [&](const std::string& label) {
            const auto at = line.find(label);
            EXPECT_NE(at, std::string::npos) << label;
            std::string rest = line.substr(at + label.size());
            rest.erase(0, rest.find_first_not_of(' '));
            return rest;
        };
        const std::string colourLabel = line.find("COLORS:-") != std::string::npos ? "COLORS:-" : "COLOR:-";
        std::string colours = after(colourLabel);
        colours = colours.substr(0, colours.find("  "));
        EXPECT_EQ(colours, want[sign].colours) << sign + 1;
        EXPECT_EQ(after("DAY:-").substr(0, std::string(want[sign].day).size()), want[sign].day);
        std::string metal = after("METAL:-");
        metal.erase(metal.find_last_not_of(' ') + 1);
        EXPECT_EQ(metal, want[sign].metal);
    }
}

// ------------------------------------------------------------------ pages

// Draws page `page` of `sign` and returns the screen as the user sees it.
Screen page(int sign, int pageNumber) {
    ScriptedPlatform p;
    Console con(p);
    console::runScripted([&] {
        drawSignPage(con, signCatalogue[sign - 1], promptTable[sign - 1], pageNumber);
        con.readKey();
    });
    return con.screen();
}

TEST(SignPages, ScrollShifts) {
    struct Case {
        int sign;
        int pageNumber;
        const char* prompt;
        int promptRow;
        int titleRow;  // 0: gone
        int tildeRow;
    } cases[] = {
        {2, 1, "Hit any key to continue! ", 22, 0, 1},   // Aquarius: two rows up
        {9, 1, "Press Any Key ", 25, 1, 2},              // Virgo: prompt on row 25, page one up
        {10, 1, "Press Any Key ", 25, 1, 2},             // Libra: shifted before the prompt
        {11, 1, "Tap Any Key ", 25, 1, 2},               // Scorpio too
        {8, 1, "Hit any Key ", 25, 2, 3},                // Leo: unshifted
        {12, 1, "Touch Any Key ", 24, 2, 3},             // Sagittarius: unshifted
        {1, 1, " Hit any key for Next Page ", 23, 1, 2}, // Capricorn: one up
    };
    for (const Case& c : cases) {
        const Screen s = page(c.sign, c.pageNumber);
        EXPECT_EQ(rowOf(s, c.prompt), c.promptRow) << c.sign;
        const std::string title(signCatalogue[c.sign - 1].title.text);
        EXPECT_EQ(rowOf(s, title), c.titleRow) << c.sign;
        EXPECT_EQ(rowOf(s, "~~~~~~"), c.tildeRow) << c.sign;
    }
    // Sagittarius's end prompt stands on row 25 and no page-2 row moved.
    const Screen s = page(12, 2);
    EXPECT_EQ(rowOf(s, "ENTER <M> Main <E> End "), 25);
    EXPECT_EQ(rowOf(s, "LOVE MATTERS:-"), 2);
    EXPECT_EQ(rowOf(s, "LUCKY COLORS:-"), 23);
}

TEST(SignPages, Page1LayoutAndColours) {
    const Screen s = page(8, 1);  // Leo: seen as drawn
    EXPECT_EQ(textAt(s, 2, 36, 7), " L E O ");
    EXPECT_EQ(textAt(s, 3, 35, 8), " ~~~~~~~");
    EXPECT_TRUE(coloured(s, 2, 36, 42, 15, 0));
    EXPECT_EQ(textAt(s, 4, 1, 25), "GENERAL CHARACTERISTICS:-");
    EXPECT_TRUE(coloured(s, 4, 1, 25, 14, 0));
    const std::string_view first = signCatalogue[7].sections[0].lines[0];
    EXPECT_EQ(textAt(s, 4, 27, static_cast<int>(first.size())), first);
    EXPECT_TRUE(coloured(s, 4, 27, 26 + static_cast<int>(first.size()), 2, 0));
    EXPECT_EQ(textAt(s, 12, 1, 13), "OCCUPATIONS:-");
    EXPECT_EQ(textAt(s, 25, 35, 12), "Hit any Key ");
    EXPECT_TRUE(coloured(s, 25, 35, 46, 11, 0));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.at(row, 80).attribute.background(), 0);
}

TEST(SignPages, LuckyLineColours) {
    const Screen taurus = page(5, 2);
    const int row = rowOf(taurus, "LUCKY COLORS:-");
    EXPECT_EQ(row, 22);
    EXPECT_EQ(textAt(taurus, row, 16, 15), "Blue and Violet");
    EXPECT_TRUE(coloured(taurus, row, 16, 19, 1, 0));
    EXPECT_TRUE(coloured(taurus, row, 21, 23, 14, 0));
    EXPECT_TRUE(coloured(taurus, row, 25, 30, 5, 0));
    const Screen gemini = page(6, 2);
    const int g = rowOf(gemini, "LUCKY COLORS:-") ;
    EXPECT_EQ(g, 20);  // its end prompt's new line moved page 2 up by one
    EXPECT_EQ(textAt(gemini, g, 16, 13), "Yellow, Green");
    EXPECT_TRUE(coloured(gemini, g, 16, 22, 14, 0));
    EXPECT_TRUE(coloured(gemini, g, 24, 28, 2, 0));
}

// ------------------------------------------------------------------ main loop

TEST_F(Horoscope, AnyKeyLeavesPage1) {
    const console::Key keys[] = {console::Key::character('x'), console::key::enter, console::key::escape,
                                 console::Key::character(' '), console::key::up, console::key::f1};
    for (const console::Key key : keys) {
        ScriptedPlatform p;
        Console c(p);
        p.type("5\r");
        p.press(key);
        console::runScripted([&] { run(c); });
        EXPECT_EQ(rowOf(c.screen(), "LOVE MATTERS:-"), 2);  // page 2 is up
    }
}

TEST_F(Horoscope, OnlyMmEeLeavePage2) {
    platform.type("5\rx\r\x1b" "7qz");
    platform.press(console::Key::extended(50));  // Alt+M is not M
    platform.press(console::key::right);        // Right arrow is not M
    EXPECT_EQ(program("").kind, Outcome::Kind::outOfKeys);
    const int row = rowOf(screen(), "ENTER <M> Main <E> End ");
    EXPECT_EQ(row, 24);
    platform.type("m");
    EXPECT_EQ(program("").kind, Outcome::Kind::outOfKeys);
    EXPECT_EQ(textAt(screen(), 14, 32, 18), " ENTER CHOICE ==> ");
}

TEST_F(Horoscope, MenuAfterMIsIdenticalToTheFirst) {
    ScriptedPlatform first;
    Console c(first);
    console::runScripted([&] { run(c); });
    const Screen fresh = c.screen();
    EXPECT_EQ(program("12\rxM").kind, Outcome::Kind::outOfKeys);
    EXPECT_EQ(screen(), fresh);
}

TEST_F(Horoscope, KeysTypedAheadAreHonoured) {
    platform.addProgram("TELVA.EXE");
    const Outcome outcome = program("3\r e");  // choice, page-1 key and E all at once
    EXPECT_EQ(outcome.kind, Outcome::Kind::handedOver);
    EXPECT_EQ(outcome.program, "TELVA.EXE");
}

TEST_F(Horoscope, EAndChoice13HandOverAfterAWhiteOnBlackClear) {
    for (const std::string keys : {"13\r", "5\r E", "5\r e"}) {
        ScriptedPlatform p;
        Console c(p);
        p.addProgram("TELVA.EXE");
        p.type(keys);
        const Outcome outcome = console::runScripted([&] { run(c); });
        ASSERT_EQ(outcome.kind, Outcome::Kind::handedOver) << keys;
        EXPECT_EQ(outcome.program, "TELVA.EXE");
        for (const console::ScreenCell& cell : p.shown().cells) {
            EXPECT_EQ(cell.code, ' ');
            EXPECT_EQ(cell.attribute, TextAttribute{7});
        }
        EXPECT_EQ(p.handOverAttribute(), TextAttribute{7});
        EXPECT_EQ(p.shown().cursorRow, 1);
        EXPECT_EQ(p.shown().cursorColumn, 1);
    }
}

TEST_F(Horoscope, MissingMenuProgramIsError53OnRow2) {
    EXPECT_EQ(program("13\r").kind, Outcome::Kind::ended);
    EXPECT_EQ(textAt(screen(), 2, 1, 22), "Error 53  at pgm-ctr: ");
    EXPECT_EQ(screen().at(2, 1).attribute, TextAttribute{7});
}

}  // namespace
}  // namespace horoscope
