#include "tablets/tablets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/model/keys.h"
#include "console/scripted/scripted_platform.h"
#include "tests/support/screen_text.h"
#include "tests/support/key_script.h"
#include "tests/support/scripted_session.h"

namespace {

using console::Console;
using console::Key;
using console::Outcome;
using console::Screen;
using console::ScreenCell;
using console::ScriptedPlatform;
using console::TextAttribute;
namespace key = console::key;

using support::Keys;

constexpr TextAttribute colours(int fg, int bg) { return TextAttribute::make(fg, bg); }

// One run of the program on a script of keys typed at once. `atEveryKey`
// sees the screen each time the program takes a key, that is while it waits.
struct Session : support::ScriptedSession<> {
    Outcome outcome{};

    explicit Session(const Keys& keys, std::function<void(const Screen&, Key)> atEveryKey = {}) {
        support::press(platform, keys);
        if (atEveryKey) react = [this, atEveryKey](Key key) { atEveryKey(con.screen(), key); };
        outcome = run(tablets::run);
    }
    bool waiting() const { return outcome.kind == Outcome::Kind::outOfKeys; }
};

using support::textAt;
using support::written;

bool blankBlack(ScreenCell cell) { return console::isBlankGlyph(cell.code) && cell.attribute.background() == 0; }

// `length` cells from (row, column) are blanks in `attribute`: a solid bar.
::testing::AssertionResult bar(const Screen& s, int row, int column, int length, TextAttribute attribute) {
    for (int c = column; c < column + length; ++c)
        if (!console::isBlankGlyph(s.at(row, c).code) || s.at(row, c).attribute != attribute)
            return ::testing::AssertionFailure() << "row " << row << " col " << c << " is not part of the bar";
    return ::testing::AssertionSuccess();
}

// The yellow double-line frame, and nothing outside it.
::testing::AssertionResult frameAlone(const Screen& s) {
    if (auto frame = support::frameIntact(s, colours(14, 0)); !frame) return frame;
    for (int c = 1; c <= 80; ++c)
        if (!blankBlack(s.at(1, c)) || !blankBlack(s.at(25, c))) return ::testing::AssertionFailure() << "row 1 or 25 written";
    for (int r = 1; r <= 25; ++r)
        if (!blankBlack(s.at(r, 1)) || !blankBlack(s.at(r, 80))) return ::testing::AssertionFailure() << "column 1 or 80 written";
    return ::testing::AssertionSuccess();
}

// Which screen is up, told by its heading.
std::string screenName(const Screen& s) {
    if (textAt(s, 4, 26, 13) == "F O R T U N E") return "title";
    if (textAt(s, 5, 30, 12) == " T A B L E T") return "tablet";
    if (textAt(s, 3, 28, 16) == " D O C U M E N T") return "documentation";
    if (textAt(s, 5, 31, 15) == " N U M B E R  [") {
        const std::string rest = textAt(s, 5, 46, 3);
        return "answer " + rest.substr(0, rest.find(']'));
    }
    return "unknown";
}

const Keys enter = key::enter, escape = key::escape, backspace = key::backspace;
const Keys up = key::up;        // H as its extended code
const Keys right = key::right;  // M as its extended code
const Keys left = key::left;    // K
const Keys f1 = key::f1;

// ---------------------------------------------------------------- title

// The whole title screen, cell for cell: tests/screens/tablets/title.screen.

TEST(TitleScreen, OnlyTheSpaceBarLeadsOn) {
    const Keys ignored = enter + "a" + "Z" + "5" + escape + backspace + up + f1 + right;
    Session title("");
    Session stillTitle(ignored);
    ASSERT_TRUE(stillTitle.waiting());
    EXPECT_EQ(stillTitle.platform.keysLeft(), 0u);
    EXPECT_EQ(stillTitle.screen(), title.screen());

    // The letters typed on the title screen select nothing: the tablet waits.
    Session tablet(" ");
    Session after(ignored + " ");
    ASSERT_TRUE(after.waiting());
    EXPECT_EQ(screenName(after.screen()), "tablet");
    EXPECT_EQ(after.screen(), tablet.screen());
}

// ---------------------------------------------------------------- tablet

// The whole tablet screen, cell for cell: tests/screens/tablets/tablet.screen.

TEST(TabletScreen, OnlyLettersAreTaken) {
    // Up and right arrows are extended keys with the codes of H and M.
    const Keys ignored = Keys("1!") + " " + enter + escape + backspace + up + right + left + f1;
    Session tablet(" ");
    Session stillTablet(" " + ignored);
    ASSERT_TRUE(stillTablet.waiting());
    EXPECT_EQ(stillTablet.platform.keysLeft(), 0u);
    EXPECT_EQ(stillTablet.screen(), tablet.screen());

    Session answer(" " + ignored + "h");
    ASSERT_TRUE(answer.waiting());
    EXPECT_EQ(screenName(answer.screen()), "answer 7");
}

// ---------------------------------------------------------------- answers

// What the screen shows for a letter, from the table of answers.
struct LetterCase {
    char letter;
    int number;
    int top, bottom, left, width;
    int fg, bg;  // as shown
};

void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.letter << " -> " << c.number; }

class AnswerForLetter : public ::testing::TestWithParam<LetterCase> {};

bool isBoxGlyph(std::uint8_t code) {
    return code == 0xDA || code == 0xBF || code == 0xC0 || code == 0xD9 || code == 0xC4 || code == 0xB3;
}

TEST_P(AnswerForLetter, BothCasesShowTheNumberedBlock) {
    const LetterCase& e = GetParam();
    Session upper(std::string(" ") + e.letter);
    Session lower(std::string(" ") + static_cast<char>(e.letter - 'A' + 'a'));
    ASSERT_TRUE(upper.waiting());
    ASSERT_TRUE(lower.waiting());
    EXPECT_EQ(lower.screen(), upper.screen());
    const Screen& s = upper.screen();

    const std::string heading = " N U M B E R  [" + std::to_string(e.number) + "] ";
    EXPECT_TRUE(written(s, 5, 31, heading, colours(0, 7)));
    EXPECT_TRUE(blankBlack(s.at(5, 31 + static_cast<int>(heading.size()))));

    const tablets::TabletAnswer* answer = tablets::findAnswer(e.number);
    ASSERT_NE(answer, nullptr);
    const int lines = e.bottom - e.top - 1;
    ASSERT_EQ(static_cast<int>(answer->lines.size()), e.number == 24 ? 2 : lines);
    const TextAttribute block = colours(e.fg, e.bg);
    const int w = e.width;
    const int c = e.left;
    int blockRight = c + w + 3;

    if (e.number == 24) {
        blockRight = c + w - 1;
        EXPECT_TRUE(bar(s, e.top, c, w, colours(4, 4)));
        EXPECT_TRUE(bar(s, e.bottom, c, w, colours(4, 4)));
        for (int i = 0; i < 2; ++i) {
            std::string text = " " + std::string(answer->lines[i]);
            text.resize(w, ' ');
            EXPECT_TRUE(written(s, e.top + 1 + i, c, text, block));
        }
    } else {
        const std::string rule(w, '\xC4');
        EXPECT_TRUE(written(s, e.top, c, " \xDA" + rule + "\xBF ", block));
        for (int i = 0; i < lines; ++i) {
            std::string text = " " + std::string(answer->lines[i]);
            text.resize(w, ' ');
            EXPECT_TRUE(written(s, e.top + 1 + i, c, " \xB3" + text + "\xB3 ", block));
        }
        EXPECT_TRUE(written(s, e.bottom, c, " \xC0" + rule + "\xD9 ", block));
    }

    // Around the block the interior is black, and no box glyph stands anywhere
    // else (none at all for the panel).
    for (int row = e.top - 1; row <= e.bottom + 1; ++row) {
        EXPECT_EQ(s.at(row, c - 1).attribute.background(), 0) << "row " << row;
        EXPECT_EQ(s.at(row, blockRight + 1).attribute.background(), 0) << "row " << row;
    }
    for (int col = c; col <= blockRight; ++col) {
        EXPECT_EQ(s.at(e.top - 1, col).attribute.background(), 0) << "col " << col;
        EXPECT_EQ(s.at(e.bottom + 1, col).attribute.background(), 0) << "col " << col;
    }
    int stray = 0, glyphs = 0;
    for (int row = 3; row <= 23; ++row)
        for (int col = 3; col <= 78; ++col) {
            if (!isBoxGlyph(s.at(row, col).code)) continue;
            ++glyphs;
            if (row < e.top || row > e.bottom || col < c || col > blockRight) ++stray;
        }
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(glyphs, e.number == 24 ? 0 : 2 * w + 2 * (lines + 2));
}

INSTANTIATE_TEST_SUITE_P(
    AllLetters, AnswerForLetter,
    ::testing::Values(
        LetterCase{'A', 25, 10, 15, 17, 44, 0, 7}, LetterCase{'B', 15, 10, 14, 17, 46, 0, 7},
        LetterCase{'C', 5, 10, 14, 17, 48, 0, 7}, LetterCase{'D', 14, 10, 13, 17, 45, 0, 6},
        LetterCase{'E', 16, 10, 14, 17, 46, 0, 6}, LetterCase{'F', 6, 12, 15, 17, 47, 0, 7},
        LetterCase{'G', 13, 10, 13, 17, 44, 0, 2}, LetterCase{'H', 7, 10, 16, 14, 53, 0, 3},
        LetterCase{'I', 18, 10, 14, 17, 47, 0, 7}, LetterCase{'J', 24, 11, 14, 19, 45, 14, 1},
        LetterCase{'K', 8, 10, 14, 17, 46, 0, 6}, LetterCase{'L', 17, 10, 15, 17, 44, 0, 7},
        LetterCase{'M', 1, 10, 16, 15, 52, 0, 2}, LetterCase{'N', 9, 10, 14, 17, 47, 0, 2},
        LetterCase{'O', 10, 10, 14, 17, 47, 0, 6}, LetterCase{'P', 22, 10, 14, 17, 43, 0, 2},
        LetterCase{'Q', 3, 10, 14, 15, 52, 0, 2}, LetterCase{'R', 12, 10, 14, 17, 48, 0, 2},
        LetterCase{'S', 24, 11, 14, 19, 45, 14, 1}, LetterCase{'T', 19, 10, 14, 19, 42, 0, 2},
        LetterCase{'U', 2, 10, 14, 17, 44, 0, 4}, LetterCase{'V', 24, 11, 14, 19, 45, 14, 1},
        LetterCase{'W', 4, 12, 14, 19, 39, 7, 4}, LetterCase{'X', 20, 10, 14, 17, 46, 7, 4},
        LetterCase{'Y', 21, 10, 14, 17, 47, 0, 2}, LetterCase{'Z', 11, 10, 14, 17, 46, 0, 3}),
    [](const ::testing::TestParamInfo<LetterCase>& info) { return std::string(1, info.param.letter); });

TEST(AnswerScreen, LettersOfAnswer24GiveOneScreen) {
    Session j(" J");
    for (const char* keys : {" S", " V", " j", " s", " v"}) {
        Session other(keys);
        EXPECT_EQ(other.screen(), j.screen()) << keys;
    }
}

TEST(AnswerScreen, ChoiceLinesAndOnlyEOrMLeave) {
    Session answer(" a");
    ASSERT_TRUE(answer.waiting());
    const Screen& s = answer.screen();
    EXPECT_TRUE(written(s, 22, 31, " Touch <E> Exit ", colours(4, 0)));
    EXPECT_TRUE(written(s, 23, 31, "       <M> Main ", colours(4, 0)));
    EXPECT_EQ(textAt(s, 23, 38, 3), "<M>");
    EXPECT_FALSE(s.cursorVisible);

    // Right arrow is an extended key with the code of M.
    const Keys ignored = enter + escape + "a" + "x" + " " + "q" + right + f1 + up;
    Session stillAnswer(" a" + ignored);
    ASSERT_TRUE(stillAnswer.waiting());
    EXPECT_EQ(stillAnswer.platform.keysLeft(), 0u);
    EXPECT_EQ(stillAnswer.screen(), s);

    for (const char* key : {"M", "m"}) {
        Session next(" a" + ignored + key);
        EXPECT_EQ(screenName(next.screen()), "title") << key;
    }
    for (const char* key : {"E", "e"}) {
        Session next(" a" + ignored + key);
        EXPECT_EQ(screenName(next.screen()), "documentation") << key;
    }
}

// ---------------------------------------------------------------- catalogue

TEST(AnswerCatalogue, NumbersLinesAndLetters) {
    std::vector<int> numbers;
    for (const tablets::TabletAnswer& a : tablets::answerCatalogue) numbers.push_back(a.number);
    std::vector<int> expected;
    for (int n = 1; n <= 25; ++n)
        if (n != 23) expected.push_back(n);
    EXPECT_EQ(numbers, expected);

    const std::set<int> touching = {3, 4, 9, 17};
    for (const tablets::TabletAnswer& a : tablets::answerCatalogue) {
        SCOPED_TRACE("answer " + std::to_string(a.number));
        const std::size_t limit = a.number == 24 ? 44 : static_cast<std::size_t>(a.innerWidth - 1);
        std::size_t longest = 0;
        for (std::string_view line : a.lines) {
            EXPECT_LE(line.size(), limit) << line;
            longest = std::max(longest, line.size());
        }
        if (touching.count(a.number)) {
            EXPECT_EQ(longest, limit);
        } else if (a.number != 24) {
            EXPECT_LT(longest, limit);
        }

        std::string letters;
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (tablets::letterMap[letter - 'A'] == a.number) letters += letter;
        EXPECT_FALSE(letters.empty()) << "no letter leads to answer " << a.number;
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const int n = tablets::letterMap[letter - 'A'];
        EXPECT_NE(n, 23) << letter;
        EXPECT_NE(tablets::findAnswer(n), nullptr) << letter;
    }
    EXPECT_EQ(tablets::findAnswer(23), nullptr);
    // The letter of answer 4 announces its loss in capitals.
    for (std::string_view line : tablets::findAnswer(4)->lines) EXPECT_EQ(console::toUpper(line), line);
}

// ---------------------------------------------------------------- documentation

// The whole documentation screen, cell for cell:
// tests/screens/tablets/documentation.screen.

TEST(DocumentationScreen, SuppliedRowsKeepTheirShape) {
    // The book's title and the year have a blank at each end; the line about
    // friends fills the 64 columns between the bars.
    const auto text = [](int row) {
        for (const tablets::ColouredText& t : tablets::documentationRows)
            if (t.row == row) return std::string(t.text);
        return std::string();
    };
    const std::string title = text(5), year = text(9);
    EXPECT_TRUE(title.size() > 2 && title.front() == ' ' && title.back() == ' ') << title;
    EXPECT_TRUE(year.size() == 6 && year.front() == ' ' && year.back() == ' ' &&
                std::all_of(year.begin() + 1, year.end() - 1, [](char c) { return std::isdigit(c); }))
        << year;
    EXPECT_EQ(text(21).size(), 64u);

    for (const tablets::ColouredText& t : tablets::documentationRows) {
        EXPECT_GE(t.column, 3) << "row " << t.row;
        EXPECT_LE(t.column + static_cast<int>(t.text.size()) - 1, 76) << "row " << t.row;
    }
}

TEST(DocumentationScreen, AnyKeyHandsOverOnABlackScreen) {
    for (const Keys& key : {Keys("x"), enter, Keys(" "), escape, f1, up}) {
        SCOPED_TRACE(testing::PrintToString(key.keys));
        Session run(" qe" + key + "yz");
        ASSERT_EQ(run.outcome.kind, Outcome::Kind::handedOver);
        EXPECT_EQ(run.outcome.program, "TELVA.EXE");
        // The screen goes to the menu program all blank in white on black, the
        // cursor hidden, the keys typed after the documentation's key waiting.
        const Screen& shown = run.platform.shown();
        int others = 0;
        for (const ScreenCell& cell : shown.cells)
            if (cell != ScreenCell{32, colours(7, 0)}) ++others;
        EXPECT_EQ(others, 0);
        EXPECT_FALSE(shown.cursorVisible);
        EXPECT_EQ(run.platform.handOverAttribute(), colours(7, 0));
        EXPECT_EQ(run.platform.keysLeft(), 2u);
    }
}

// ---------------------------------------------------------------- the whole run

TEST(MainSequence, MainReturnsToTheSameTitleInsideTheFrame) {
    Session first("");
    Session again(" qm");
    ASSERT_TRUE(again.waiting());
    EXPECT_TRUE(frameAlone(again.screen()));
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            EXPECT_TRUE(console::looksSame(again.screen().at(row, col), first.screen().at(row, col)))
                << "row " << row << " col " << col;

    // The same space-bar wait: a letter is dropped, the space leads on.
    Session letter(" qmk");
    EXPECT_EQ(screenName(letter.screen()), "title");
    Session space(" qmk ");
    EXPECT_EQ(screenName(space.screen()), "tablet");
}

TEST(MainSequence, KeysTypedAheadAreTakenInOrder) {
    std::vector<std::pair<std::string, Key>> seen;
    Session run(" 7qxmk ze" + f1, [&](const Screen& s, Key key) { seen.emplace_back(screenName(s), key); });
    EXPECT_EQ(run.outcome.kind, Outcome::Kind::handedOver);
    // Each wait drops what it does not accept; the next wait takes the rest.
    const auto ch = [](char c) { return Key::character(static_cast<std::uint8_t>(c)); };
    const std::vector<std::pair<std::string, Key>> expected = {
        {"title", ch(' ')},  {"tablet", ch('7')}, {"tablet", ch('q')},     {"answer 3", ch('x')},
        {"answer 3", ch('m')}, {"title", ch('k')}, {"title", ch(' ')},     {"tablet", ch('z')},
        {"answer 11", ch('e')}, {"documentation", key::f1},
    };
    EXPECT_EQ(seen, expected);
}

TEST(MainSequence, ThirtyConsultationsLeaveFrameAndColumns77And78Alone) {
    std::string keys;
    for (int i = 0; i < 30; ++i) keys += std::string(" ") + static_cast<char>((i % 2 ? 'a' : 'A') + (i * 7) % 26) + (i % 2 ? "m" : "M");

    int waits = 0, broken = 0, cursorShown = 0;
    std::vector<ScreenCell> margin;
    Session run(keys + " je" + f1, [&](const Screen& s, Key) {
        ++waits;
        std::vector<ScreenCell> now;
        for (int row = 3; row <= 23; ++row) now.insert(now.end(), {s.at(row, 77), s.at(row, 78)});
        if (margin.empty()) margin = now;
        const bool blank = std::all_of(now.begin(), now.end(), blankBlack);
        if (!frameAlone(s) || now != margin || !blank) ++broken;
        if (s.cursorVisible) ++cursorShown;
    });
    EXPECT_EQ(run.outcome.kind, Outcome::Kind::handedOver);
    EXPECT_EQ(waits, 30 * 3 + 4);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(cursorShown, 0);
}

}  // namespace
