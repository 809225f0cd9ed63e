// The suite's menu through the scripted platform, and how it finds its
// folder.
#include "menu/menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console/scripted/scripted_platform.h"
#include "tests/support/key_script.h"
#include "tests/support/screen_file.h"
#include "tests/support/screen_text.h"
#include "tests/support/suite_programs.h"

namespace menu {
namespace {

using console::Outcome;
using console::ScriptedPlatform;
using console::Screen;
using console::TextAttribute;

std::string text(const Screen& s, int row, int from, int to) { return support::textAt(s, row, from, to - from + 1); }

struct MenuRun {
    ScriptedPlatform platform;
    Console con{platform};
    Outcome outcome;

    explicit MenuRun(const support::Keys& keys) {
        for (const support::ListedProgram& program : support::suitePrograms()) platform.addProgram(std::string(program.name));
        support::press(platform, keys);
        outcome = console::runScripted([&] { run(con); });
    }
};

// The menu's screen is tests/screens/menu/menu.screen. Its rows for other
// lengths of the list: two rows apart while four fit, then one, the leave
// entry after a blank row more, above the note on row 19; the prompt names
// every key.
TEST(Menu, LaidOutForTheListsLength) {
    struct Case {
        int count, spacing, leaveRow;
        bool fits;
        std::string prompt;
    };
    const Case cases[] = {
        {1, 2, 11, true, " PRESS 1  -  Q OR ESC TO LEAVE "},
        {2, 2, 13, true, " PRESS 1 OR 2  -  Q OR ESC TO LEAVE "},
        {3, 2, 15, true, " PRESS 1, 2 OR 3  -  Q OR ESC TO LEAVE "},
        {4, 2, 17, true, " PRESS 1, 2, 3 OR 4  -  Q OR ESC TO LEAVE "},
        {5, 1, 14, true, " PRESS 1, 2, 3, 4 OR 5  -  Q OR ESC TO LEAVE "},
        {8, 1, 17, true, " PRESS 1, 2, 3, 4, 5, 6, 7 OR 8  -  Q OR ESC TO LEAVE "},
        {9, 1, 18, false, " PRESS 1, 2, 3, 4, 5, 6, 7, 8 OR 9  -  Q OR ESC TO LEAVE "},
    };
    for (const Case& c : cases) {
        const MenuLayout layout = menuLayout(c.count);
        EXPECT_EQ(layout.firstRow, 8) << c.count;
        EXPECT_EQ(layout.spacing, c.spacing) << c.count;
        EXPECT_EQ(layout.leaveRow, c.leaveRow) << c.count;
        EXPECT_EQ(layout.fits, c.fits) << c.count;
        EXPECT_EQ(menuPrompt(c.count), c.prompt) << c.count;
    }
}

// The digit after the last program's key (none when the list has nine).
std::string beyondTheList() {
    const std::size_t count = support::suitePrograms().size();
    return count < 9 ? std::string(1, static_cast<char>('1' + count)) : "";
}

TEST(Menu, KeysStartAProgramOrLeave) {
    struct Case {
        std::string name;
        support::Keys keys;
        Outcome::Kind kind;
        std::string program;
        std::size_t keysLeft;
    };
    const Case cases[] = {
        {"1", "1", Outcome::Kind::handedOver, "horoscope", 0},
        {"2", "2", Outcome::Kind::handedOver, "tablets", 0},
        {"3", "3", Outcome::Kind::handedOver, "mindcards", 0},
        {"3xyz", "3xyz", Outcome::Kind::handedOver, "mindcards", 3},  // typed ahead: kept for the program
        {"q", "q", Outcome::Kind::ended, "", 0},
        {"Q", "Q", Outcome::Kind::ended, "", 0},
        {"Escape", console::key::escape, Outcome::Kind::ended, "", 0},
        {"others", "0" + beyondTheList() + "x \r\x7f" "E", Outcome::Kind::outOfKeys, "", 0},
        {"F1, Up", support::Keys(console::key::f1) + console::key::up + "w2", Outcome::Kind::handedOver, "tablets", 0},
    };
    for (const Case& c : cases) {
        MenuRun run(c.keys);
        EXPECT_EQ(run.outcome.kind, c.kind) << c.name;
        EXPECT_EQ(run.outcome.program, c.program) << c.name;
        EXPECT_EQ(run.platform.keysLeft(), c.keysLeft) << c.name;
        if (c.kind == Outcome::Kind::ended) {
            EXPECT_EQ(run.outcome.status, 0);
        }
        if (c.kind == Outcome::Kind::outOfKeys) {
            EXPECT_TRUE(support::sameScreen(support::expectedScreen("menu/menu.screen"), run.con.screen())) << c.name;
        }
    }
}

TEST(Menu, ScreenClearedToWhiteOnBlackBeforeHandOverAndLeaving) {
    for (const char* keys : {"1", "q"}) {
        MenuRun run(keys);
        const Screen& s = run.con.screen();
        for (int row : {1, 8, 25}) EXPECT_EQ(text(s, row, 1, 80), std::string(80, ' ')) << keys;
        EXPECT_EQ(s.at(12, 40).attribute, TextAttribute::make(7, 0)) << keys;
        EXPECT_EQ(run.con.attribute(), TextAttribute::make(7, 0)) << keys;
    }
}

TEST(Menu, RefusedHandOverIsTheRuntimeError) {
    ScriptedPlatform platform;
    Console con{platform};
    platform.type("1");  // no program file "horoscope" here
    const Outcome outcome = console::runScripted([&] { run(con); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::ended);
    EXPECT_EQ(text(con.screen(), 2, 1, 8), "Error 53");
}

class Folders : public ::testing::Test {
protected:
    std::filesystem::path root;
    void SetUp() override {
        char pattern[] = "/tmp/suite-menu-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        std::filesystem::create_directories(root / "bin");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void telva(const std::filesystem::path& folder, mode_t mode) { file(folder, "TELVA.EXE", mode); }
    void file(const std::filesystem::path& folder, const std::string& name, mode_t mode) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name) << "#!/bin/sh\n";
        chmod((folder / name).c_str(), mode);
    }
    std::optional<std::string> find() {
        return findSuiteFolder((root / "bin" / "fortune-suite").string(), "../lib/fortune-suite");
    }
};

TEST_F(Folders, InstalledLayoutFirstThenBuildTree) {
    EXPECT_EQ(find(), std::nullopt);
    telva(root / "bin" / "suite", 0755);
    EXPECT_EQ(find(), (root / "bin" / "suite").string());
    telva(root / "lib" / "fortune-suite", 0755);
    EXPECT_EQ(find(), (root / "bin" / "../lib/fortune-suite").string());
}

TEST_F(Folders, TelvaMustBeExecutable) {
    telva(root / "lib" / "fortune-suite", 0644);
    EXPECT_EQ(find(), std::nullopt);
    EXPECT_EQ(findSuiteFolder("fortune-suite", "../lib/fortune-suite"), std::nullopt);  // no folder known
}

// A suite folder copied whole (the menu as TELVA.EXE, the programs beside
// it) is its own suite folder; the menu under another name, or with a
// program missing or not executable there, is not.
TEST_F(Folders, CopiedSuiteFolderIsItsOwn) {
    const std::filesystem::path copy = root / "copy";
    telva(copy, 0755);
    const std::string menu = (copy / "TELVA.EXE").string();
    const auto programs = support::suitePrograms();
    for (std::size_t i = 0; i + 1 < programs.size(); ++i) file(copy, std::string(programs[i].name), 0755);
    EXPECT_EQ(findSuiteFolder(menu, "../lib/fortune-suite"), std::nullopt);  // the last program missing
    file(copy, std::string(programs.back().name), 0644);
    EXPECT_EQ(findSuiteFolder(menu, "../lib/fortune-suite"), std::nullopt);  // not executable
    chmod((copy / std::string(programs.back().name)).c_str(), 0755);
    EXPECT_EQ(findSuiteFolder(menu, "../lib/fortune-suite"), copy.string());
    EXPECT_EQ(findSuiteFolder((copy / "fortune-suite").string(), "../lib/fortune-suite"), std::nullopt);
    EXPECT_EQ(findSuiteFolder((copy / "telva.exe").string(), "../lib/fortune-suite"), std::nullopt);
}

// The menu offers every program of the suite's list, each on one key.
TEST(Menu, OffersEveryProgramOfTheSuite) {
    std::vector<std::string_view> offered;
    for (int c = 1; c < 128; ++c)
        if (const auto program = programOfKey(Key::character(static_cast<std::uint8_t>(c)))) offered.push_back(*program);
    std::vector<std::string_view> listed;
    for (const support::ListedProgram& program : support::suitePrograms()) listed.push_back(program.name);
    std::sort(offered.begin(), offered.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(offered, listed);
}

}  // namespace
}  // namespace menu
