#include "console/codec/cp437.h"

#include <gtest/gtest.h>

namespace console {
namespace {

// Each case: the bytes, and the characters read from them one after another.
TEST(Utf8, EachWellFormedCharacterAndEachBadByteOnItsOwn) {
    const struct {
        std::string bytes;
        std::vector<char32_t> read;
    } cases[] = {
        {"A\xE2\x95\x94z", {U'A', 0x2554, U'z'}},             // ╔ between ASCII
        {"\xC3\xA9\xF0\x9F\x98\x80", {0xE9, 0x1F600}},         // two and four bytes
        {"\x80" "a", {notUtf8, U'a'}},                         // stray continuation
        {"\xE2\x95", {notUtf8, notUtf8}},                      // cut at the end
        {"\xE2" "a", {notUtf8, U'a'}},                         // cut by another character
        {"\xC0\xAF", {notUtf8, notUtf8}},                      // overlong '/'
        {"\xF4\x90\x80\x80", {notUtf8, notUtf8, notUtf8, notUtf8}},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        std::vector<char32_t> read;
        for (std::size_t i = 0; i < c.bytes.size();) read.push_back(nextUtf8(c.bytes, i));
        EXPECT_EQ(read, c.read) << testing::PrintToString(c.bytes);
    }
    // Every glyph the console writes reads back as itself.
    for (int code = 0; code < 256; ++code) {
        std::string s;
        appendGlyphUtf8(s, static_cast<std::uint8_t>(code));
        std::size_t i = 0;
        EXPECT_EQ(nextUtf8(s, i), cp437ToUnicode(static_cast<std::uint8_t>(code))) << code;
        EXPECT_EQ(i, s.size()) << code;
    }
}

}  // namespace
}  // namespace console
