#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace console {
namespace {

std::vector<Key> decode(const std::string& bytes, bool expire = true) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (char c : bytes) decoder.feed(static_cast<std::uint8_t>(c), keys);
    if (expire) decoder.expire(keys);
    return keys;
}

Key ext(int code) { return Key::extended(static_cast<std::uint8_t>(code)); }
// Ordinary keys, one for each byte of `bytes`.
std::vector<Key> chars(std::string_view bytes) {
    std::vector<Key> keys;
    for (char c : bytes) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return keys;
}
using Keys = std::vector<Key>;

TEST(KeyDecoder, OrdinaryKeys) {
    EXPECT_EQ(decode("aZ5 "), chars("aZ5 "));
    EXPECT_EQ(decode("\r\t\x7f\x08\x03\x1a\x13\x11"),
              chars("\r\t\b\b\x03\x1a\x13\x11"));
    EXPECT_EQ(decode(std::string(1, '\0')), Keys{ext(3)});
}

TEST(KeyDecoder, SequencesGiveExtendedCodes) {
    struct Case {
        const char* bytes;
        int code;
    } cases[] = {
        // xterm and VT220
        {"\x1b[A", 72}, {"\x1b[B", 80}, {"\x1b[C", 77}, {"\x1b[D", 75}, {"\x1b[H", 71}, {"\x1b[F", 79},
        {"\x1b[1~", 71}, {"\x1b[2~", 82}, {"\x1b[3~", 83}, {"\x1b[4~", 79}, {"\x1b[5~", 73}, {"\x1b[6~", 81},
        {"\x1b[7~", 71}, {"\x1b[8~", 79}, {"\x1b[11~", 59}, {"\x1b[15~", 63}, {"\x1b[17~", 64}, {"\x1b[21~", 68},
        {"\x1b[23~", 133}, {"\x1b[24~", 134}, {"\x1b[Z", 15},
        // SS3 forms
        {"\x1bOP", 59}, {"\x1bOQ", 60}, {"\x1bOR", 61}, {"\x1bOS", 62}, {"\x1bOA", 72}, {"\x1bOH", 71},
        {"\x1bOF", 79},
        // Linux console
        {"\x1b[[A", 59}, {"\x1b[[E", 63},
        // modifiers
        {"\x1b[1;5D", 115}, {"\x1b[1;5C", 116}, {"\x1b[1;5A", 141}, {"\x1b[1;5B", 145}, {"\x1b[1;3A", 152},
        {"\x1b[1;2A", 72},  {"\x1b[1;5H", 119}, {"\x1b[5;5~", 132}, {"\x1b[6;5~", 118}, {"\x1b[3;5~", 147},
        {"\x1b[1;2P", 84},  {"\x1b[1;5P", 94},  {"\x1b[1;3P", 104}, {"\x1b[21;2~", 93}, {"\x1b[24;5~", 138},
        {"\x1b[23;3~", 139}, {"\x1bO5P", 94},   {"\x1b[2^", 146},
        // Alt + key
        {"\x1b" "a", 30}, {"\x1b" "Q", 16}, {"\x1b" "m", 50}, {"\x1b" "1", 120}, {"\x1b" "0", 129},
        {"\x1b\x7f", 14},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), Keys{ext(c.code)}) << c.bytes + 1;
}

TEST(KeyDecoder, LoneEscapeAndBrokenSequences) {
    EXPECT_EQ(decode("\x1b"), chars("\x1b"));
    EXPECT_TRUE(decode("\x1b", false).empty());
    EXPECT_EQ(decode("\x1b\x1b"), chars("\x1b\x1b"));
    EXPECT_EQ(decode("\x1b[1;5"), Keys{});          // cut short: dropped
    EXPECT_EQ(decode("\x1b[12\rx"), chars("\rx"));  // broken: the byte starts afresh
    EXPECT_EQ(decode("\x1b[?1;2c\x1b[12;40R\x1b[<0;3;4M"), Keys{});  // reports
    EXPECT_EQ(decode("\x1b[99~q"), chars("q"));
    // An overlong sequence is given up; what follows still decodes.
    const auto keys = decode(std::string("\x1b[") + std::string(100, '1') + "~z");
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), Key::character('z'));
}

TEST(KeyDecoder, Utf8CharactersOfTheCodePage) {
    EXPECT_EQ(decode("\xc3\xa9"), chars("\x82"));        // é
    EXPECT_EQ(decode("\xe2\x95\x90"), chars("\xcd"));    // ═
    EXPECT_EQ(decode("\xc2\xa0"), chars("\xff"));        // no-break space
    EXPECT_EQ(decode("\xe2\x82\xac" "a"), chars("a"));   // € is not in it
    EXPECT_EQ(decode("\xf0\x9f\x98\x80" "b"), chars("b"));
    EXPECT_EQ(decode("\xc3" "a"), chars("a"));           // broken
    EXPECT_EQ(decode("\xff\xfe\x80" "c"), chars("c"));
    EXPECT_EQ(decode("\xe0\x80\xa9"), Keys{});            // overlong
}

TEST(KeyDecoder, NoByteStringCrashesOrHangs) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    unsigned seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245 + 12345;
        const auto byte = static_cast<std::uint8_t>((seed >> 16) % 5 == 0 ? 0x1b : (seed >> 8));
        decoder.feed(byte, keys);
        if (keys.size() > 1000) keys.clear();
    }
    decoder.expire(keys);
    for (const Key key : keys) EXPECT_TRUE(key.isChar() || (key.isExtended() && key.code() != 0));
}

}  // namespace
}  // namespace console
