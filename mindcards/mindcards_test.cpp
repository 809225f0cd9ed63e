// The mind reader run whole on the scripted platform: keys typed ahead or at
// set moments of the virtual clock, every screen the program shows recorded
// with the moment it was shown, and the screen as drawn when each key is taken.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/keys.h"
#include "console/model/timing.h"
#include "console/scripted/scripted_platform.h"
#include "mindcards/mindcards.h"
#include "tests/support/screen_file.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_session.h"

namespace {

using namespace std::literals;
using console::Console;
using console::Key;
using console::Nanos;
using console::Outcome;
using console::Screen;
using console::ScreenCell;
using console::ScriptedPlatform;
using console::TextAttribute;
using mindcards::cardTable;

constexpr Nanos second = ScriptedPlatform::second;
constexpr double tickNanos = 1e9 / console::ticksPerSecond;

constexpr TextAttribute colour(int fg, int bg, bool blink = false) { return TextAttribute::make(fg, bg, blink); }

// Keeps every screen presented, with the moment it was presented.
class RecordingPlatform : public ScriptedPlatform {
public:
    struct Shot {
        Nanos at;
        Screen screen;
    };
    std::vector<Shot> shots;

    void present(const Screen& screen) override {
        ScriptedPlatform::present(screen);
        shots.push_back({now(), screen});
    }
};

// One run of the program, every screen it presents recorded.
struct Session : support::ScriptedSession<RecordingPlatform> {
    RecordingPlatform& p = platform;
    Outcome run() { return ScriptedSession::run(mindcards::run); }
};

using support::textAt;

// The screen of step `step` of tests/screens/mindcards/<name>.screen.
Screen expected(const std::string& name, int step = 1) {
    return support::expectedScreen("mindcards/" + name + ".screen", step);
}

// A wait of n clock ticks lasts between n - 1 and n tick periods.
::testing::AssertionResult lastsTicks(Nanos waited, int n) {
    if (waited >= (n - 1) * tickNanos - 1 && waited <= n * tickNanos + 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << waited / tickNanos << " ticks, expected " << n - 1 << ".."
                                         << n;
}

// Y or N for each card, as someone thinking of `number` answers.
std::string answersFor(int number) {
    std::string keys;
    for (const auto& card : cardTable) keys += (number & card.value) ? 'Y' : 'N';
    return keys;
}

// The card whose title is on the screen, 0 for none.
int shownCard(const Screen& s) {
    for (int k = 0; k < 6; ++k)
        if (textAt(s, 6, 26, 31) == cardTable[k].title) return k + 1;
    return 0;
}

// ------------------------------------------------------------------ screen model

// A text expected at its place, every cell in one attribute.
struct Text {
    int row;
    int column;
    std::string text;
    TextAttribute attribute;
};
using Layout = std::vector<Text>;

std::string box(int left, int width, int right) { return char(left) + std::string(width, char(205)) + char(right); }
const std::string bar(1, char(186));

Layout frame() {
    Layout items = {{2, 2, box(201, 76, 187), colour(14, 1)}, {24, 2, box(200, 76, 188), colour(14, 1)}};
    for (int r = 3; r <= 23; ++r) {
        items.push_back({r, 2, bar, colour(14, 1)});
        items.push_back({r, 79, bar, colour(14, 1)});
    }
    return items;
}

Layout operator+(Layout a, const Layout& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The screen shows exactly `items`, and every other cell is blank on
// `background`.
::testing::AssertionResult showsOnly(const Screen& s, const Layout& items, int background = 1) {
    std::vector<bool> covered(console::screenRows * console::screenColumns);
    for (const Text& t : items) {
        for (std::size_t i = 0; i < t.text.size(); ++i) {
            const int column = t.column + static_cast<int>(i);
            const ScreenCell cell = s.at(t.row, column);
            const ScreenCell want{static_cast<std::uint8_t>(t.text[i]), t.attribute};
            if (!(cell == want))
                return ::testing::AssertionFailure()
                       << "row " << t.row << " column " << column << ": code " << int(cell.code) << " attribute "
                       << int(cell.attribute.value) << ", expected code " << int(want.code) << " attribute "
                       << int(want.attribute.value) << " (text \"" << t.text << "\")";
            covered[(t.row - 1) * console::screenColumns + column - 1] = true;
        }
    }
    const ScreenCell blank{32, colour(background, background)};
    for (int r = 1; r <= console::screenRows; ++r)
        for (int c = 1; c <= console::screenColumns; ++c)
            if (!covered[(r - 1) * console::screenColumns + c - 1] && !console::looksSame(s.at(r, c), blank))
                return ::testing::AssertionFailure() << "row " << r << " column " << c << " is not blank: code "
                                                     << int(s.at(r, c).code) << " attribute "
                                                     << int(s.at(r, c).attribute.value);
    return ::testing::AssertionSuccess();
}

// The frame is intact and column 78, just inside it, is untouched since the
// frame was drawn: still the blank that clearScreen left in blue on blue.
::testing::AssertionResult frameAndColumn78Intact(const Screen& s) {
    if (auto frame = support::frameIntact(s, colour(14, 1)); !frame) return frame;
    for (int r = 3; r <= 23; ++r)
        if (!(s.at(r, 78) == ScreenCell{32, colour(1, 1)}))
            return ::testing::AssertionFailure() << "column 78 written on row " << r;
    return ::testing::AssertionSuccess();
}

Layout verdictScreen(const std::string& number) {
    return {
        {3, 9, " IF YOU TRY NOT TO PLAY HONEST WITH ME YOU WILL RECEIVE THE WRONG ", colour(7, 1)},
        {4, 9, " ANSWER. PLEASE LOOK  AT  THE  CARDS CAREFULLY FOR THE NUMBER YOU ", colour(7, 1)},
        {5, 9, " SELECTED AND ENTER <Y> FOR YES AND <N> FOR NO. AND I WILL BE  OK ", colour(7, 1)},
        {7, 9, " M Y   F R I E N D    I F    M Y    A N S W E R   I S   W R O N G ", colour(14, 1)},
        {8, 37, " Y O U ", colour(10, 1)},
        {9, 9, " * T R I E D  TO   O U T S M A R T    T H I S    C O M P U T E R * ", colour(14, 1)},
        {11, 25, " THIS IS THE NUMBER YOU THOUGHT ", colour(12, 1)},
        {14, 38, " OF ", colour(15, 1)},
        {16, 37, box(201, 4, 187), colour(14, 4)},
        {17, 37, bar + number, colour(14, 4)},
        {17, 42, bar, colour(14, 4)},
        {18, 37, box(200, 4, 188), colour(14, 4)},
        {21, 28, "         { R }   RETRY ", colour(14, 1)},
        {22, 28, " TYPE    { Q }   QUIT  ", colour(14, 1)},
        {23, 28, "         { M }   MAIN  ", colour(14, 1)},
    };
}

// ------------------------------------------------------------------ data

TEST(CardTable, EachCardListsTheNumbersHoldingItsValueSevenToARow) {
    for (int k = 1; k <= 6; ++k) {
        const auto& card = cardTable[k - 1];
        EXPECT_EQ(card.value, 1 << (k - 1));
        EXPECT_EQ(card.title, " C A R D   N U M B E R   ( " + std::to_string(k) + " ) ");
        std::vector<std::string> rows(5);
        int listed = 0;
        for (int n = 1; n <= 60; ++n) {
            if ((n & card.value) == 0) continue;
            std::string cell = std::to_string(n);
            rows[listed++ / 7] += std::string(4 - cell.size(), ' ') + cell;
        }
        EXPECT_EQ(listed, k <= 2 ? 30 : 29);
        for (int r = 0; r < 5; ++r) EXPECT_EQ(card.rows[r], rows[r] + std::string(30 - rows[r].size(), ' ')) << k;
    }
}

// ------------------------------------------------------------------ opening and ring

TEST(Opening, FrameAndBoxAtOnceThenThePhoneLineAndRingTwoSecondsLater) {
    Session s;
    EXPECT_EQ(s.run().kind, Outcome::Kind::outOfKeys);
    ASSERT_GE(s.p.shots.size(), 3u);
    // Shown at once, before the wait: frame, box and the green lines only.
    EXPECT_EQ(s.p.shots[0].at, s.start);
    EXPECT_TRUE(support::sameScreen(expected("opening"), s.p.shots[0].screen));
    // The red line comes with the ring, which waits for room in the queue.
    EXPECT_TRUE(support::sameScreen(expected("phone_line"), s.p.shots[1].screen));
    EXPECT_TRUE(lastsTicks(s.p.tones().front().queuedAt - s.start, 36));
    // Card 1 is up while the end of the ring still sounds.
    EXPECT_TRUE(support::sameScreen(expected("cards"), s.con.screen()));
    EXPECT_LT(s.p.now(), s.con.toneQueue().idleAt());
}

TEST(Ring, FourBurstsOfTwoTonesThenSilenceQueuedAsFastAsTheQueueAllows) {
    RecordingPlatform p;
    Console con(p);
    const Nanos start = p.now();
    mindcards::playPhoneRing(con);

    // It returns with the queue full, the last tone just queued.
    EXPECT_EQ(con.toneQueue().waiting(p.now()), 32u);
    const auto& tones = p.tones();
    ASSERT_EQ(tones.size(), 201u);
    EXPECT_EQ(p.now(), tones.back().queuedAt);

    Nanos toneStart = start;
    std::vector<Nanos> ends;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const bool tail = i == 200;
        const bool low = i % 2 == 0;
        EXPECT_EQ(tones[i].divisor, tail ? 36u : low ? 2209u : 1835u) << i;
        EXPECT_EQ(tones[i].start, toneStart) << i;
        EXPECT_EQ(tones[i].end, toneStart + console::playerTicksToNanos(tail ? 320 : low ? 19 : 16)) << i;
        // Queued at once while there is room; otherwise just when the player
        // takes out a tone and one place frees. The idle counts between the
        // bursts take no clock time to speak of.
        EXPECT_EQ(tones[i].queuedAt, i <= 32 ? start : ends[i - 33]) << i;
        ends.push_back(tones[i].end);
        toneStart = ends.back();
    }
}

TEST(Ring, IdleCountTakesNoVirtualTimeAndAddsNoTone) {
    RecordingPlatform p;
    Console con(p);
    const Nanos before = p.now();
    mindcards::countIdly();
    EXPECT_EQ(p.now(), before);
    EXPECT_TRUE(p.tones().empty());
}

// ------------------------------------------------------------------ cards

TEST(Cards, EachCardIsDrawnWholeOverTheLastInsideTheFrame) {
    Session s;
    s.p.type("NYNYNY");
    s.run();
    ASSERT_GE(s.taken.size(), 6u);
    for (int k = 1; k <= 6; ++k)
        EXPECT_TRUE(support::sameScreen(expected("cards", k), s.taken[k - 1].screen)) << "card " << k;
}

// The user reads each card off the screen and answers truthfully.
TEST(Cards, TruthfulAnswersNameEveryNumberFrom1To60) {
    for (int number = 1; number <= 60; ++number) {
        SCOPED_TRACE(number);
        Session s;
        s.p.type("?");  // dropped by each card; lets the user look at it
        s.react = [&](console::Key key) {
            if (!key.isChar('?')) return;
            const int card = shownCard(s.con.screen());
            ASSERT_NE(card, 0);
            bool onCard = false;
            for (int row = 10; row <= 14; ++row) {
                std::istringstream numbers(textAt(s.con.screen(), row, 26, 30));
                for (int n; numbers >> n;) onCard = onCard || n == number;
            }
            s.p.type(onCard ? "Y" : "N");
            if (card < 6) s.p.type("?");
        };
        ASSERT_EQ(s.run().kind, Outcome::Kind::outOfKeys);
        ASSERT_EQ(s.taken.size(), 12u);

        const Screen& v = s.con.screen();
        const std::string digits = std::to_string(number);
        EXPECT_EQ(textAt(v, 17, 37, 3 + static_cast<int>(digits.size())), bar + " " + digits + " ");
        for (int c = 37; c <= 40 + (number >= 10); ++c) EXPECT_EQ(v.at(17, c).attribute, colour(14, 4)) << c;
        if (number < 10) {
            EXPECT_EQ(v.at(17, 41).code, 255);
            EXPECT_EQ(v.at(17, 41).attribute.background(), 1);
        }
        EXPECT_EQ(v.at(17, 42).code, 186);
    }
}

TEST(Cards, LowerCaseCountsAndOtherKeysAreDropped) {
    const std::vector<Key> junk = {Key::character('\r'), Key::character(' '), Key::character('5'),
                                   Key::character('x'), console::key::escape, console::key::up, console::key::f1,
                                   Key::extended('Y'), Key::extended('N')};
    struct Case {
        std::string answers;
        int number;
    } cases[] = {{"ynnnnn", 1}, {"nnyyyy", 60}, {"nYnYyY", 58}, {"YyYyYn", 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        Session s;
        for (char answer : c.answers) {
            for (const Key key : junk) s.p.press(key);
            s.p.press(answer);
        }
        ASSERT_EQ(s.run().kind, Outcome::Kind::outOfKeys);
        const std::string shown = " " + std::to_string(c.number) + " ";
        EXPECT_EQ(textAt(s.con.screen(), 17, 38, static_cast<int>(shown.size())), shown);
    }
}

TEST(Cards, AnswersTypedDuringTheRingAnswerTheCardsOnceDrawn) {
    Session s;
    const Nanos typed = s.start + 3 * second;
    s.p.type("NNYNYN", typed);  // 20
    ASSERT_EQ(s.run().kind, Outcome::Kind::outOfKeys);
    ASSERT_LT(s.p.tones().front().queuedAt, typed);
    ASSERT_GT(s.p.tones().back().queuedAt, typed);
    ASSERT_EQ(s.taken.size(), 6u);
    EXPECT_EQ(s.taken[0].at, s.p.tones().back().queuedAt);  // as soon as card 1 is drawn
    EXPECT_EQ(textAt(s.con.screen(), 17, 38, 4), " 20 ");
}

// ------------------------------------------------------------------ computing and verdict

TEST(Verdict, ComputingScreenStandsEightSecondsThenTheNumberInItsBox) {
    Session s;
    s.p.type("YYYNNN");  // 7
    ASSERT_EQ(s.run().kind, Outcome::Kind::outOfKeys);
    const auto& shots = s.p.shots;
    ASSERT_GE(shots.size(), 2u);
    const auto& computing = shots[shots.size() - 2];
    const auto& verdict = shots.back();
    EXPECT_EQ(computing.at, s.taken.back().at);
    EXPECT_TRUE(support::sameScreen(expected("computing"), computing.screen));
    EXPECT_TRUE(lastsTicks(verdict.at - computing.at, 146));
    // " 7 " leaves column 41 of the box blue.
    EXPECT_TRUE(showsOnly(verdict.screen, frame() + verdictScreen(" 7 ")));
    EXPECT_EQ(s.con.attribute(), colour(7, 1));
}

TEST(Verdict, TwoDigitNumberFillsTheBox) {
    Session s;
    s.p.type("NYNYNY");  // 42
    s.run();
    EXPECT_TRUE(support::sameScreen(expected("verdict"), s.con.screen()));
}

TEST(Verdict, ImpossibleTotalsTauntAtOnceAndReturnToTheOpeningWithItsFrame) {
    struct Case {
        std::string answers;
        int total;
    } cases[] = {{"NNNNNN", 0}, {"YNYYYY", 61}, {"NYYYYY", 62}, {"YYYYYY", 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        Session s;
        // A first pass, then quit and "Y" to the fun question: the taunted pass
        // runs on a screen without the frame.
        s.p.type(answersFor(1) + "QY" + c.answers);
        ASSERT_EQ(s.run().kind, Outcome::Kind::outOfKeys);
        const auto& shots = s.p.shots;
        std::size_t t = 0;
        while (t < shots.size() && textAt(shots[t].screen, 13, 25, 31) != " DO  NOT  THINK  I  AM  STUPID ") ++t;
        ASSERT_LT(t + 2, shots.size());

        EXPECT_EQ(shots[t].at, s.taken.back().at);  // no 8-second wait before the taunt
        EXPECT_TRUE(support::sameScreen(expected("range_taunt"), shots[t].screen));
        // 8 seconds later the full opening, frame drawn anew, and the ring again.
        EXPECT_TRUE(lastsTicks(shots[t + 1].at - shots[t].at, 146));
        EXPECT_TRUE(support::sameScreen(expected("opening"), shots[t + 1].screen));
        ASSERT_EQ(s.p.tones().size(), 402u);
        EXPECT_TRUE(lastsTicks(s.p.tones()[201].queuedAt - shots[t + 1].at, 36));
        EXPECT_TRUE(support::sameScreen(expected("cards"), s.con.screen()));
    }
}

// ------------------------------------------------------------------ closing choices

enum class Lead { verdict, cardsInFrame, opening, funQuestion, cardsWithoutFrame, menuProgram };

TEST(Choices, KeysLeadWhereTheKeyTableSaysInEitherCaseAndOtherKeysAreDropped) {
    // Extended keys whose codes are the letters R, M, Q and Y (Insert, right
    // arrow, page down) must not pass for them.
    const std::vector<Key> junk = {Key::character('\r'), console::key::escape, Key::character('7'),
                                   Key::character(' '), Key::character('x'), console::key::insert,
                                   console::key::right, console::key::pageDown, Key::extended('Y'),
                                   console::key::f10};
    struct Case {
        std::string keys;
        Lead lead;
    } cases[] = {
        // On the verdict screen.
        {"", Lead::verdict},
        {"R", Lead::cardsInFrame},
        {"r", Lead::cardsInFrame},
        {"M", Lead::opening},
        {"m", Lead::opening},
        {"Q", Lead::funQuestion},
        {"q", Lead::funQuestion},
        {"Yq", Lead::funQuestion},  // the card answers mean nothing here
        {"NnQ", Lead::funQuestion},
        // On the fun question.
        {"QY", Lead::cardsWithoutFrame},
        {"qy", Lead::cardsWithoutFrame},
        {"QQ", Lead::menuProgram},
        {"qq", Lead::menuProgram},
        {"QR", Lead::funQuestion},  // the verdict's keys mean nothing here
        {"QM", Lead::funQuestion},
    };
    for (const bool withJunk : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("keys \"" + c.keys + (withJunk ? "\" among other keys" : "\""));
            Session s;
            s.p.type(answersFor(42));
            auto typeJunk = [&] {
                if (withJunk)
                    for (const Key key : junk) s.p.press(key);
            };
            for (char key : c.keys) {
                typeJunk();
                s.p.press(key);
            }
            typeJunk();
            const Outcome outcome = s.run();
            const Screen& screen = s.con.screen();
            // When the last choice key was taken.
            Nanos lastKey = 0;
            for (const auto& t : s.taken)
                if (!c.keys.empty() && t.key.isChar(c.keys.back())) lastKey = t.at;
            switch (c.lead) {
            case Lead::verdict:
                EXPECT_EQ(outcome.kind, Outcome::Kind::outOfKeys);
                EXPECT_TRUE(support::sameScreen(expected("verdict"), screen));
                break;
            case Lead::cardsInFrame:  // at once: no opening, no ring
                EXPECT_EQ(outcome.kind, Outcome::Kind::outOfKeys);
                EXPECT_TRUE(support::sameScreen(expected("cards"), screen));
                EXPECT_EQ(s.p.tones().size(), 201u);
                EXPECT_EQ(s.p.now(), lastKey);
                break;
            case Lead::opening:
                EXPECT_EQ(outcome.kind, Outcome::Kind::outOfKeys);
                EXPECT_TRUE(support::sameScreen(expected("cards"), screen));
                ASSERT_EQ(s.p.tones().size(), 402u);
                EXPECT_TRUE(lastsTicks(s.p.tones()[201].queuedAt - lastKey, 36));
                break;
            case Lead::funQuestion:
                EXPECT_EQ(outcome.kind, Outcome::Kind::outOfKeys);
                EXPECT_TRUE(support::sameScreen(expected("fun_question"), screen));
                break;
            case Lead::cardsWithoutFrame:
                EXPECT_EQ(outcome.kind, Outcome::Kind::outOfKeys);
                EXPECT_TRUE(support::sameScreen(expected("fun_question", 2), screen));
                EXPECT_EQ(s.p.tones().size(), 201u);
                break;
            case Lead::menuProgram:
                EXPECT_EQ(outcome.kind, Outcome::Kind::handedOver);
                EXPECT_EQ(outcome.program, "TELVA.EXE");
                // Keys typed ahead pass to the menu program.
                EXPECT_EQ(s.p.keysLeft(), withJunk ? junk.size() : 0u);
                break;
            }
        }
    }
}

TEST(Choices, RetryTypedDuringTheComputingWaitRestartsTheCardsOnceTheVerdictIsUp) {
    Session s;
    s.p.type("NNNNNY");  // 32
    const Nanos typed = s.start + 10 * second;
    s.p.type("R", typed);
    ASSERT_EQ(s.run().kind, Outcome::Kind::outOfKeys);
    ASSERT_EQ(s.taken.size(), 7u);
    ASSERT_GE(s.p.shots.size(), 2u);
    const auto& computing = s.p.shots[s.p.shots.size() - 2];
    ASSERT_TRUE(support::sameScreen(expected("computing"), computing.screen));
    ASSERT_GT(typed, computing.at);
    ASSERT_LT(typed, computing.at + 8 * second);
    EXPECT_TRUE(lastsTicks(s.taken[6].at - computing.at, 146));
    EXPECT_TRUE(showsOnly(s.taken[6].screen, frame() + verdictScreen(" 32 ")));
    EXPECT_TRUE(support::sameScreen(expected("cards"), s.con.screen()));
}

TEST(Choices, ManyRetriesKeepTheFrameAndEachPassStartsFromZero) {
    Session s;
    std::vector<int> numbers;
    for (int pass = 0; pass < 25; ++pass) numbers.push_back(pass * 37 % 60 + 1);
    for (std::size_t pass = 0; pass < numbers.size(); ++pass) s.p.type((pass ? "R" : "") + answersFor(numbers[pass]));
    ASSERT_EQ(s.run().kind, Outcome::Kind::outOfKeys);

    std::size_t pass = 0;
    for (const auto& key : s.taken) {
        if (!key.key.isChar('R')) continue;
        SCOPED_TRACE(numbers[pass]);
        EXPECT_TRUE(frameAndColumn78Intact(key.screen));
        const std::string number = std::to_string(numbers[pass++]);
        EXPECT_EQ(textAt(key.screen, 17, 38, 1 + static_cast<int>(number.size())), " " + number);
    }
    EXPECT_EQ(pass, numbers.size() - 1);
    EXPECT_TRUE(showsOnly(s.con.screen(), frame() + verdictScreen(" " + std::to_string(numbers.back()) + " ")));
    EXPECT_EQ(s.p.tones().size(), 201u);
}

TEST(Choices, FarewellStandsEightSecondsThenBlackScreenAndTheMenuProgram) {
    Session s;
    s.p.type(answersFor(60) + "QQ");
    const Outcome outcome = s.run();
    ASSERT_EQ(outcome.kind, Outcome::Kind::handedOver);
    EXPECT_EQ(outcome.program, "TELVA.EXE");
    const auto& shots = s.p.shots;
    ASSERT_GE(shots.size(), 2u);
    const auto& farewell = shots[shots.size() - 2];
    EXPECT_EQ(farewell.at, s.taken.back().at);
    EXPECT_TRUE(support::sameScreen(expected("farewell"), farewell.screen));
    EXPECT_TRUE(lastsTicks(shots.back().at - farewell.at, 146));
    EXPECT_TRUE(showsOnly(shots.back().screen, {}, 0));
    EXPECT_EQ(s.p.handOverAttribute(), colour(0, 0));
}

TEST(Choices, MissingMenuProgramEndsWithError53OnTheBlackScreen) {
    ScriptedPlatform p;
    Console con(p);
    p.type(answersFor(5) + "QQ");
    const Outcome outcome = console::runScripted([&] { mindcards::run(con); });
    ASSERT_EQ(outcome.kind, Outcome::Kind::ended);
    EXPECT_EQ(outcome.status, console::exitStatus::runtimeError);
    EXPECT_EQ(textAt(p.shown(), 2, 1, 8), "Error 53");
}

}  // namespace
