// The whole-screen tests: every *.screen file under this folder, played on
// the scripted platform and compared cell for cell (format: the header of
// tests/support/screen_file.h), and each step's reading compared with the
// .reading file beside it (tests/support/reading_file.h). With SCREEN_UPDATE=1
// in the environment the screen files are rewritten with the screens the
// programs now draw, their directives and comments kept; with
// READING_UPDATE=1 the reading files: review the change with git diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "menu/menu.h"
#include "tests/support/reading_file.h"
#include "tests/support/screen_file.h"
#include "tests/support/scripted_session.h"
#include "tests/support/suite_programs.h"

namespace {

namespace fs = std::filesystem;
using console::Console;

// The entry of each program of the suite's list, by its name, and the
// menu's (its screens under menu/).
std::map<std::string, void (*)(Console&), std::less<>> programEntries() {
    std::map<std::string, void (*)(Console&), std::less<>> entries;
    for (const support::ListedProgram& program : support::suitePrograms()) entries[std::string(program.name)] = program.entry;
    entries["fortune-suite"] = menu::run;
    return entries;
}
const auto programs = programEntries();

// The scripted platform, stopped at the n-th wait for time once every key
// has been taken; it keeps the screen shown before the last one.
class StoppingPlatform : public console::ScriptedPlatform {
public:
    int stopAtWait = 0;
    console::Screen before;
    void sleepUntil(console::Nanos deadline) override {
        if (stopAtWait > 0 && keysLeft() == 0 && deadline > now() && --stopAtWait == 0) throw OutOfKeys{};
        ScriptedPlatform::sleepUntil(deadline);
    }
    void present(const console::Screen& screen) override {
        if (screen != shown()) before = shown();
        ScriptedPlatform::present(screen);
    }
};

bool environmentSays(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && std::string(value) == "1";
}

std::vector<fs::path> screenFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(SCREENS_DIR))
        if (entry.path().extension() == ".screen") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScreenFileTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(ScreenFileTest, ProgramDrawsTheScreen) {
    const bool updating = environmentSays("SCREEN_UPDATE");
    support::ScreenFile file = support::parseScreenFile(readAll(GetParam()), !updating);
    const auto program = programs.find(file.program);
    ASSERT_NE(program, programs.end()) << "no program " << file.program;

    // Each step plays the run again with the keys of every step up to it,
    // which shows the screen the step's keys lead to in one run.
    std::string keys;
    std::vector<support::StepReading> readings;
    for (support::ScreenFile::Step& step : file.steps) {
        SCOPED_TRACE("step " + std::to_string(&step - file.steps.data() + 1));
        keys += step.keys;
        support::ScriptedSession<StoppingPlatform> session;
        session.platform.stopAtWait = step.untilWait;
        session.platform.type(keys);
        const console::Outcome outcome = session.run(program->second);
        ASSERT_EQ(outcome.kind, console::Outcome::Kind::outOfKeys) << "the program ended or handed over";
        EXPECT_EQ(session.platform.keysLeft(), 0u);
        const console::Screen& shown = session.platform.shown();
        if (updating) step.screen = shown;
        else EXPECT_TRUE(support::sameScreen(step.screen, shown)) << GetParam().string();
        const console::Reading reading = console::readScreen(shown);
        readings.push_back({reading, console::readChange(console::readScreen(session.platform.before), reading)});
    }
    if (updating) std::ofstream(GetParam(), std::ios::binary) << support::formatScreenFile(file);

    fs::path readingPath = GetParam();
    readingPath.replace_extension(".reading");
    const std::string read = support::formatReadings(GetParam().filename().string(), readings);
    if (environmentSays("READING_UPDATE")) std::ofstream(readingPath, std::ios::binary) << read;
    ASSERT_TRUE(fs::exists(readingPath)) << "no reading " << readingPath.string() << " (READING_UPDATE=1 writes it)";
    EXPECT_EQ(readAll(readingPath), read) << readingPath.string();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFileTest, ::testing::ValuesIn(screenFiles()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             std::string name = info.param.parent_path().filename().string() + "_" + info.param.stem().string();
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

// Every program of the suite's list is the program its info names, and has
// whole screens of its own here.
TEST(SuitePrograms, EachHasItsInfoAndItsScreens) {
    ASSERT_FALSE(support::suitePrograms().empty());
    for (const support::ListedProgram& program : support::suitePrograms()) {
        EXPECT_EQ(program.info->name, program.name);
        EXPECT_FALSE(program.info->keyRow.empty()) << program.name;
        EXPECT_TRUE(fs::is_directory(fs::path(SCREENS_DIR) / program.name)) << "no screens of " << program.name;
    }
}

// The format reads back what it writes, and names what is wrong.
TEST(ScreenFileFormat, WritesAndReadsTheSameScreen) {
    support::ScreenFile file;
    file.comments = {"a test screen"};
    file.program = "tablets";
    support::ScreenFile::Step first, second;
    first.keys = "a\r\x1b\\\"\x82";
    first.untilWait = 2;
    first.screen.at(1, 1) = {0, console::TextAttribute::make(14, 1, true)};
    first.screen.at(3, 80) = {255, console::TextAttribute::make(0, 7)};
    first.screen.at(25, 40) = {201, console::TextAttribute::make(15, 4)};
    first.screen.cursorRow = 23, first.screen.cursorColumn = 9, first.screen.cursorVisible = true;
    second.keys = "m";
    second.screen.at(2, 2) = {65, console::TextAttribute::make(1, 2)};
    file.steps = {first, second};
    const support::ScreenFile read = support::parseScreenFile(support::formatScreenFile(file));
    EXPECT_EQ(read.comments, file.comments);
    EXPECT_EQ(read.program, file.program);
    ASSERT_EQ(read.steps.size(), 2u);
    EXPECT_EQ(read.steps[0].keys, first.keys);
    EXPECT_EQ(read.steps[0].untilWait, 2);
    EXPECT_TRUE(support::sameScreen(first.screen, read.steps[0].screen));
    EXPECT_EQ(read.steps[1].keys, "m");
    EXPECT_EQ(read.steps[1].untilWait, 0);
    EXPECT_TRUE(support::sameScreen(second.screen, read.steps[1].screen));
    EXPECT_FALSE(support::sameScreen(console::Screen{}, read.steps[0].screen));
    // Directives alone, as a new file is written before its screens: one
    // step for each keys directive.
    const support::ScreenFile fresh = support::parseScreenFile("program tablets\nkeys \" \"\nkeys \"a\"\nuntil wait\n", false);
    ASSERT_EQ(fresh.steps.size(), 2u);
    EXPECT_EQ(fresh.steps[1].keys, "a");
    EXPECT_EQ(fresh.steps[1].untilWait, 1);

    // A legend letter other than the table's for its colours, and a row
    // too short, are named.
    std::string text = support::formatScreenFile(file);
    text.replace(text.find("\nw white on black"), 2, "\nk");
    EXPECT_THROW(support::parseScreenFile(text), std::runtime_error);
    EXPECT_THROW(support::parseScreenFile("program tablets\ntext\n|short|\n"), std::runtime_error);
}

// The rows of a colour map, with the legend: what a diff shows.
std::vector<std::string> colourLines(const std::string& formatted) {
    std::vector<std::string> lines;
    std::istringstream in(formatted.substr(formatted.find("colours\n")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A colour changed on one row changes that row of the colour map and the
// legend's lines of the colours that came or went, whatever other colours
// the screen has: the letters are the colours', not the order they appear
// in. A pair of no fixed letter (blinking yellow on blue) keeps its own.
TEST(ScreenFileFormat, AChangedColourChangesOnlyItsRows) {
    support::ScreenFile file;
    file.program = "tablets";
    file.steps.resize(1);
    console::Screen& screen = file.steps[0].screen;
    for (int c = 1; c <= 80; ++c) screen.at(5, c).attribute = console::TextAttribute::make(4, 0);
    for (int c = 1; c <= 80; ++c) screen.at(9, c).attribute = console::TextAttribute::make(14, 1, true);
    screen.at(20, 3).attribute = console::TextAttribute::make(4, 0);
    const std::vector<std::string> before = colourLines(support::formatScreenFile(file));
    for (int c = 1; c <= 80; ++c) screen.at(5, c).attribute = console::TextAttribute::make(12, 0);
    const std::vector<std::string> after = colourLines(support::formatScreenFile(file));

    ASSERT_EQ(after.size(), before.size() + 1);  // "R light red on black" joins the legend
    std::vector<std::size_t> changedRows;
    for (std::size_t row = 1; row <= 25; ++row)
        if (before[row] != after[row]) changedRows.push_back(row);
    EXPECT_EQ(changedRows, std::vector<std::size_t>{5});
    EXPECT_EQ(after[5], "|" + std::string(80, 'R') + "|");
    EXPECT_EQ(after[9], before[9]);
    const std::vector<std::string> legend(after.begin() + 27, after.end());
    EXPECT_EQ(legend, (std::vector<std::string>{"r red on black", "w white on black", "R light red on black",
                                                "\u019E yellow on blue blink"}));
}

}  // namespace
