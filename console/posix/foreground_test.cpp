#include "console/posix/foreground.h"

#include <gtest/gtest.h>

namespace console {
namespace {

// The group a hand-over names is believed only when the note is exactly
// "<pid> <group>" for this very process: a stale or forged copy is ignored.
TEST(HandedOverGroup, OnlyAWellFormedNoteForThisProcess) {
    const struct {
        const char* value;
        std::optional<pid_t> group;
    } cases[] = {
        {"4242 77", 77},
        {"4242 4242", 4242},
        {"4243 77", std::nullopt},  // another process's
        {"4242", std::nullopt},
        {"4242 ", std::nullopt},
        {"4242  77", std::nullopt},
        {" 4242 77", std::nullopt},
        {"4242 77 ", std::nullopt},
        {"4242 77x", std::nullopt},
        {"4242 0", std::nullopt},
        {"4242 -77", std::nullopt},
        {"4242 99999999999999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(handedOverGroup(c.value, 4242), c.group) << '"' << c.value << '"';
}

}  // namespace
}  // namespace console
