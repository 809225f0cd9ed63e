// The whole-screen tests: every *.screen file under this folder, played on
// the scripted platform and compared cell for cell (format: the header of
// tests/support/screen_file.h). With SCREEN_UPDATE=1 in the environment the
// files are rewritten with the screens the programs now draw, their
// directives and comments kept: review the change with git diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "tests/support/screen_file.h"
#include "tests/support/scripted_session.h"
#include "tests/support/suite_programs.h"

namespace {

namespace fs = std::filesystem;
using console::Console;

// The entry of each program of the suite's list, by its name.
std::map<std::string, void (*)(Console&), std::less<>> programEntries() {
    std::map<std::string, void (*)(Console&), std::less<>> entries;
    for (const support::ListedProgram& program : support::suitePrograms()) entries[std::string(program.name)] = program.info->entry;
    return entries;
}
const auto programs = programEntries();

// The scripted platform, stopped at the n-th wait for time once every key
// has been taken.
class StoppingPlatform : public console::ScriptedPlatform {
public:
    int stopAtWait = 0;
    void sleepUntil(console::Nanos deadline) override {
        if (stopAtWait > 0 && keysLeft() == 0 && deadline > now() && --stopAtWait == 0) throw OutOfKeys{};
        ScriptedPlatform::sleepUntil(deadline);
    }
};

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
    const char* update = std::getenv("SCREEN_UPDATE");
    const bool updating = update != nullptr && std::string(update) == "1";
    support::ScreenFile file = support::parseScreenFile(readAll(GetParam()), !updating);
    const auto program = programs.find(file.program);
    ASSERT_NE(program, programs.end()) << "no program " << file.program;

    support::ScriptedSession<StoppingPlatform> session;
    session.platform.stopAtWait = file.untilWait;
    session.platform.type(file.keys);
    const console::Outcome outcome = session.run(program->second);
    ASSERT_EQ(outcome.kind, console::Outcome::Kind::outOfKeys) << "the program ended or handed over";
    EXPECT_EQ(session.platform.keysLeft(), 0u);
    const console::Screen& shown = session.platform.shown();

    if (updating) {
        file.screen = shown;
        std::ofstream(GetParam(), std::ios::binary) << support::formatScreenFile(file);
        return;
    }
    EXPECT_TRUE(support::sameScreen(file.screen, shown)) << GetParam().string();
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
        EXPECT_NE(program.info->entry, nullptr) << program.name;
        EXPECT_FALSE(program.info->keyRow.empty()) << program.name;
        EXPECT_TRUE(fs::is_directory(fs::path(SCREENS_DIR) / program.name)) << "no screens of " << program.name;
    }
}

// The format reads back what it writes, and names what is wrong.
TEST(ScreenFileFormat, WritesAndReadsTheSameScreen) {
    support::ScreenFile file;
    file.comments = {"a test screen"};
    file.program = "tablets";
    file.keys = std::string("a\r\x1b\\\"\0H", 7);
    file.untilWait = 2;
    file.screen.at(1, 1) = {0, console::TextAttribute::make(14, 1, true)};
    file.screen.at(3, 80) = {255, console::TextAttribute::make(0, 7)};
    file.screen.at(25, 40) = {201, console::TextAttribute::make(15, 4)};
    file.screen.cursorRow = 23, file.screen.cursorColumn = 9, file.screen.cursorVisible = true;
    const support::ScreenFile read = support::parseScreenFile(support::formatScreenFile(file));
    EXPECT_EQ(read.comments, file.comments);
    EXPECT_EQ(read.program, file.program);
    EXPECT_EQ(read.keys, file.keys);
    EXPECT_EQ(read.untilWait, 2);
    EXPECT_TRUE(support::sameScreen(file.screen, read.screen));
    EXPECT_FALSE(support::sameScreen(console::Screen{}, read.screen));

    std::string text = support::formatScreenFile(file);
    text.replace(text.find("legend\na"), 8, "legend\nz");
    EXPECT_THROW(support::parseScreenFile(text), std::runtime_error);
    EXPECT_THROW(support::parseScreenFile("program tablets\ntext\n|short|\n"), std::runtime_error);
}

}  // namespace
