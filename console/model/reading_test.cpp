#include "console/model/reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::Reading;
using console::ReadingChange;
using console::Screen;

// A screen with `rows` written from column `column` of row 1 on, one a row.
Screen screenOf(const std::vector<std::string>& rows, int column = 1) {
    Screen screen;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            screen.at(static_cast<int>(r) + 1, column + static_cast<int>(c)).code = static_cast<std::uint8_t>(rows[r][c]);
    return screen;
}

std::vector<std::string> texts(const std::vector<console::ReadingLine>& lines) {
    std::vector<std::string> out;
    for (const console::ReadingLine& line : lines) out.push_back(line.text);
    return out;
}

std::vector<std::string> readingOf(const std::vector<std::string>& rows) { return texts(console::readScreen(screenOf(rows)).lines); }

// One row each: what the screen shows, and how it reads (code page 437:
// \xBA a double frame's side, \xAE \xAF guillemets, \x11 \x10 arrows, \xDB a
// block).
TEST(Reading, WordsOfARow) {
    const struct {
        std::string shown, read;
    } cases[] = {
        {"   M E N U   ", "MENU"},
        {"C A R D   N U M B E R   ( 1 )", "CARD NUMBER (1)"},
        {"O N E  ( 1 )  T O  S I X T Y  ( 60 )", "ONE (1) TO SIXTY (60)"},
        {"M Y   F R I E N D    I F    M Y", "MY FRIEND IF MY"},
        {"{ R }   RETRY", "{R} RETRY"},
        {"N U M B E R  [25]", "NUMBER [25]"},
        {"* T R I E D  TO   O U T S M A R T *", "TRIED TO OUTSMART"},
        // Lower case never joins; numbers alone do not either.
        {"a b c is what I a said", "a b c is what I a said"},
        {"PRESS 1 2 3 NOW", "PRESS 1 2 3 NOW"},
        // Decoration.
        {"**************  M E N U  **************", "MENU"},
        {"~~~~~~~~~~~~~", ""},
        {"\xAE\xAE\xAE\xAE\xAF\xAF\xAF\xAF", ""},
        {"\xAE TOUCH  SPACEBAR \xAF", "TOUCH SPACEBAR"},
        {"\x11=== ENTER [Y] YES [N] NO ===\x10", "ENTER [Y] YES [N] NO"},
        {"\xBA  ENTER CHOICE ==>  \xBA", "ENTER CHOICE"},
        {"\xDB\xDB\xDB\xB0\xB1\xB2\xFE", ""},
        {"AQUARIUS....(Jan.20 to Feb.18)   SAGITTARIUS.(Nov.22 to Dec.21)", "AQUARIUS (Jan.20 to Feb.18) SAGITTARIUS (Nov.22 to Dec.21)"},
        // Marks that are said, and marks that close a word.
        {"HOBBIES & PASTIMES:- Walks", "HOBBIES & PASTIMES:- Walks"},
        {"TABLET    #  1", "TABLET # 1"},
        {"Hit M = MAIN E = END", "Hit M = MAIN E = END"},
        {"SEE YOUR NUMBER ON THIS CARD ?", "SEE YOUR NUMBER ON THIS CARD?"},
        {"PRESS 1, 2 OR 3  -  Q TO LEAVE", "PRESS 1, 2 OR 3 - Q TO LEAVE"},
        {"Mr. Fiddlewick's 3.5%", "Mr. Fiddlewick's 3.5%"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> read = readingOf({c.shown});
        EXPECT_EQ(read, c.read.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.read}) << c.shown;
    }
}

TEST(Reading, WrappedProseIsOneParagraphAndTablesStayRows) {
    // Prose wrapped at 40 columns, a blank row, a table of two columns, a
    // card's rows of numbers, and prose set line under line.
    const std::vector<std::string> rows = {
        "GENERAL:- You are a lover of comfort and",
        "of the good things of life: a deep",
        "armchair, a good fire.",
        "",
        "AQUARIUS....(Jan.20)     LEO......(July 23)",
        "PISCES......(Feb.19)     VIRGO....(Aug.23)",
        "",
        " 15  17  19  21  23",
        " 29  31  33  35  37",
        "",
        "14 Nowhere Crescent, Dimbleton Parva",
        "Fictshire, The Land of Make-Believe",
        "",
        "A short line.",
        "Another short line, set under it.",
    };
    EXPECT_EQ(readingOf(rows), (std::vector<std::string>{
                                   "GENERAL:- You are a lover of comfort and of the good things of life: a deep armchair, a good fire.",
                                   "AQUARIUS (Jan.20) LEO (July 23)",
                                   "PISCES (Feb.19) VIRGO (Aug.23)",
                                   "15 17 19 21 23",
                                   "29 31 33 35 37",
                                   "14 Nowhere Crescent, Dimbleton Parva",
                                   "Fictshire, The Land of Make-Believe",
                                   "A short line.",
                                   "Another short line, set under it.",
                               }));
    // Two rows of prose: joined where the sentence goes on in lower case, or
    // where they are wide.
    EXPECT_EQ(readingOf({"The answers of this oracle were adapted", "above, and set anew."}),
              std::vector<std::string>{"The answers of this oracle were adapted above, and set anew."});
    EXPECT_EQ(readingOf({std::string("MY MY! PLEASE YOU WILL HAVE TO WAIT A FEW SECONDS, LET ME TAKE THE"), "ANSWER FROM MY BRAIN"}),
              std::vector<std::string>{"MY MY! PLEASE YOU WILL HAVE TO WAIT A FEW SECONDS, LET ME TAKE THE ANSWER FROM MY BRAIN"});
    // Another left column starts another line.
    EXPECT_EQ(readingOf({"IMPORTANT:-  NEVER ON A WEDNESDAY, AND NEVER", "             IF YOUR FINGER MISSES"}),
              (std::vector<std::string>{"IMPORTANT:- NEVER ON A WEDNESDAY, AND NEVER", "IF YOUR FINGER MISSES"}));
}

TEST(Reading, ThePromptComesLastWhereTheCursorIsShown) {
    // The prompt's row is a line of its own, never a part of the prose
    // above it.
    Screen screen = screenOf({"MENU", "1.> CAPRICORN", "ENTER CHOICE ==> 5", "", "CHECK YOUR BIRTH DATE", "AQUARIUS (Jan.20 to Feb.18)"});
    screen.cursorRow = 3, screen.cursorColumn = 19;
    screen.cursorVisible = true;
    Reading reading = console::readScreen(screen);
    EXPECT_TRUE(reading.endsWithPrompt);
    EXPECT_EQ(texts(reading.lines),
              (std::vector<std::string>{"MENU", "1.> CAPRICORN", "CHECK YOUR BIRTH DATE", "AQUARIUS (Jan.20 to Feb.18)", "ENTER CHOICE 5"}));
    EXPECT_EQ(reading.lines.back().firstRow, 3);
    // A hidden cursor, or one on a blank row, makes no prompt.
    screen.cursorVisible = false;
    EXPECT_FALSE(console::readScreen(screen).endsWithPrompt);
    EXPECT_EQ(console::readScreen(screen).lines.back().text, "AQUARIUS (Jan.20 to Feb.18)");
    screen.cursorVisible = true, screen.cursorRow = 4;
    EXPECT_FALSE(console::readScreen(screen).endsWithPrompt);
    // Nothing on the screen reads as nothing.
    EXPECT_TRUE(console::readScreen(Screen{}).lines.empty());
    EXPECT_EQ(console::promptLineCount(console::readScreen(Screen{})), 0u);
}

// The prompt a view keeps in sight: the cursor's line, else the last lines
// set under one another (three at most), else the last line.
TEST(Reading, ThePromptLinesOfAScreen) {
    Screen input = screenOf({"MENU", "", "ENTER CHOICE ==>", "", "CHECK YOUR BIRTH DATE"});
    input.cursorRow = 3, input.cursorVisible = true;
    EXPECT_EQ(console::promptLineCount(console::readScreen(input)), 1u);
    const Screen choices = screenOf({"THIS IS THE NUMBER", "", "        { R }   RETRY", "TYPE    { Q }   QUIT", "        { M }   MAIN"});
    EXPECT_EQ(console::promptLineCount(console::readScreen(choices)), 3u);
    const Screen table = screenOf({"1   3", "5   7", "9   11", "13   15", "", "Hit any key"});
    EXPECT_EQ(console::promptLineCount(console::readScreen(table)), 1u);
    const Screen rows = screenOf({"1   3", "5   7", "9   11", "13   15"});
    EXPECT_EQ(console::promptLineCount(console::readScreen(rows)), 1u);
}

TEST(Reading, AChangeReadsItsNewPartOrTheWholeScreen) {
    const std::vector<std::string> menu = {"MENU", "1.> CAPRICORN   7.> CANCER", "2.> AQUARIUS    8.> LEO", "", "ENTER CHOICE ==> "};
    auto withPrompt = [](Screen screen) {
        screen.cursorRow = 5, screen.cursorVisible = true;
        return screen;
    };
    const Screen asked = withPrompt(screenOf(menu));
    std::vector<std::string> typed = menu;
    typed[4] += "99";
    Screen answered = withPrompt(screenOf(typed));

    // The echo of the reply: the prompt alone.
    ReadingChange change = console::readChange(asked, answered);
    EXPECT_EQ(change.kind, ReadingChange::Kind::part);
    EXPECT_TRUE(change.promptOnly);
    EXPECT_TRUE(change.endsWithPrompt);
    EXPECT_EQ(texts(change.lines), std::vector<std::string>{"ENTER CHOICE 99"});
    EXPECT_FALSE(change.promptAgain);
    // The reply erased: the prompt as it now reads.
    change = console::readChange(answered, asked);
    EXPECT_EQ(change.kind, ReadingChange::Kind::part);
    EXPECT_TRUE(change.promptOnly);
    EXPECT_EQ(texts(change.lines), std::vector<std::string>{"ENTER CHOICE"});
    // The reply refused, the prompt written over it and the cursor back at
    // the reply's start: what the screen says now, the reply still shown.
    Screen again = answered;
    again.cursorColumn = 18;
    answered.cursorColumn = 20;
    change = console::readChange(answered, again);
    EXPECT_EQ(change.kind, ReadingChange::Kind::part);
    EXPECT_TRUE(change.promptAgain);
    EXPECT_EQ(texts(change.lines), std::vector<std::string>{"ENTER CHOICE 99"});
    // A typed blank moves the cursor on and reads as nothing new.
    EXPECT_EQ(console::readChange(again, answered).kind, ReadingChange::Kind::none);

    // A line added: that line, then the prompt.
    std::vector<std::string> warned = menu;
    warned[3] = "IGNORE THE PHONE!";
    change = console::readChange(asked, withPrompt(screenOf(warned)));
    EXPECT_EQ(change.kind, ReadingChange::Kind::part);
    EXPECT_FALSE(change.promptOnly);
    EXPECT_EQ(texts(change.lines), (std::vector<std::string>{"IGNORE THE PHONE!", "ENTER CHOICE"}));
    // A line gone, nothing new: nothing to say; the same screen: nothing.
    EXPECT_EQ(console::readChange(withPrompt(screenOf(warned)), asked).kind, ReadingChange::Kind::none);
    EXPECT_EQ(console::readChange(asked, asked).kind, ReadingChange::Kind::none);
    EXPECT_TRUE(console::readChange(asked, asked).lines.empty());

    // A screen that keeps less than half of the old: the whole of it.
    const Screen page = screenOf({"T A U R U S", "", "GENERAL CHARACTERISTICS:- You are a lover of comfort.", "", "MENU"});
    change = console::readChange(asked, page);
    EXPECT_EQ(change.kind, ReadingChange::Kind::whole);
    EXPECT_EQ(texts(change.lines), (std::vector<std::string>{"TAURUS", "GENERAL CHARACTERISTICS:- You are a lover of comfort.", "MENU"}));
    EXPECT_FALSE(change.endsWithPrompt);
    // From nothing, the whole screen; to nothing (cleared), nothing to say.
    EXPECT_EQ(console::readChange(Screen{}, asked).kind, ReadingChange::Kind::whole);
    EXPECT_TRUE(console::readChange(asked, Screen{}).lines.empty());
}

}  // namespace
