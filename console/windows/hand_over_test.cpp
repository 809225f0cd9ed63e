#include "console/windows/hand_over.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "console/model/exec_errors.h"

namespace {

using namespace console::windows;

TEST(HandOver, TheSessionLinkRoundTripsAndNothingElseParses) {
    const SessionLink link{0x2c4, 0x1f8};
    EXPECT_EQ(parseSessionLink(formatSessionLink(link)), link);
    for (const char* bad : {"", "12", "12:", ":12", "0:12", "12:0", "a:b", "12:34:56", "-1:2", "12 :34"})
        EXPECT_FALSE(parseSessionLink(bad)) << bad;
}

TEST(HandOver, TheFirstProgramStartsAndWaitsTheOthersPassToIt) {
    EXPECT_EQ(handOverWay(std::nullopt), HandOverWay::startAndWait);
    EXPECT_EQ(handOverWay(SessionLink{8, 12}), HandOverWay::passToAnchor);
}

TEST(HandOver, TheProgramFileLiesInTheCurrentFolder) {
    EXPECT_EQ(programFile("TELVA.EXE"), ".\\TELVA.EXE");
    EXPECT_EQ(programFile("horoscope"), ".\\horoscope.exe");
    EXPECT_EQ(programFile("sub/tool"), ".\\sub\\tool.exe");
    EXPECT_EQ(programFile("v1.2/tool"), ".\\v1.2\\tool.exe");
}

TEST(HandOver, StartErrorsGiveTheConsolesRunTimeErrors) {
    using namespace console;
    EXPECT_EQ(runtimeErrorForStart(errnoOfStartError(2)), fileNotFound);
    EXPECT_EQ(runtimeErrorForStart(errnoOfStartError(3)), pathNotFound);
    EXPECT_EQ(runtimeErrorForStart(errnoOfStartError(5)), accessDenied);
    EXPECT_EQ(runtimeErrorForStart(errnoOfStartError(8)), outOfMemory);
    EXPECT_EQ(runtimeErrorForStart(errnoOfStartError(193)), notAProgram);
    EXPECT_EQ(runtimeErrorForStart(errnoOfStartError(1455)), otherStartError);
}

}  // namespace
