/*
 * Checks the text helpers that convert line ends between the in-memory form (LF) and the on-disk
 * form (CR LF), and that turn UTF-16 input with a byte order mark into single-byte text. Decoding
 * succeeds only when every character is ASCII. Otherwise it returns false, fills a refusal string
 * naming the encoding, the first offending code point and its line, and leaves the bytes
 * untouched. Input without a UTF-16 mark passes through unchanged.
 */
#include "text_file.h"

#include <gtest/gtest.h>

namespace gallmond {
namespace {

TEST(TextFile, LineEndsBetweenMemoryAndDisk) {
    struct Case {
        std::string memory;
        std::string disk;
    };
    // Each pair must convert both ways. The Ctrl-Z case shows that byte is ordinary text to both
    // functions.
    for (const Case& c :
         {Case{"", ""}, Case{"a\nb", "a\r\nb"}, Case{"\n\n", "\r\n\r\n"}, Case{"\x1a\n", "\x1a\r\n"}}) {
        EXPECT_EQ(toCrLf(c.memory), c.disk) << c.memory;
        EXPECT_EQ(lfLineEnds(c.disk), c.memory) << c.memory;
    }
    // An existing CR LF is kept as it is, not turned into CR CR LF.
    EXPECT_EQ(toCrLf("a\r\nb"), "a\r\nb");
}

// CR LF, LF and a lone CR (old Macs) all end a line; a CR LF is one line end, LF CR two.
TEST(TextFile, EveryLineEndBecomesOneLf) {
    struct Case {
        std::string disk;
        std::string memory;
    };
    // In "a\r\r\nb\r" the lone CR and the following CR LF make two line ends, and the final CR
    // makes a third.
    for (const Case& c : {Case{"a\rb\rc", "a\nb\nc"}, Case{"a\r\r\nb\r", "a\n\nb\n"},
                          Case{"a\n\rb", "a\n\nb"}, Case{"\r", "\n"}, Case{"a\r\nb\nc\rd", "a\nb\nc\nd"}}) {
        EXPECT_EQ(lfLineEnds(c.disk), c.memory) << c.disk;
    }
}

// Builds the mark for the chosen order, then splits each code unit into its low and high bytes in
// that order. For example, u'A' (0x0041) becomes 41 00 little-endian and 00 41 big-endian.
std::string utf16(const std::u16string& text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

TEST(TextFile, Utf16WithAByteOrderMarkIsDecodedWhenItIsAscii) {
    for (bool little : {true, false}) {
        std::string bytes = utf16(u"[cave]\r\nName=A\r\n", little);
        std::string refusal;
        ASSERT_TRUE(decodeUtf16(bytes, refusal)) << little;
        EXPECT_EQ(bytes, "[cave]\r\nName=A\r\n");
        EXPECT_EQ(refusal, "");

        // U+0141 is on the second line, and lines are counted from 1.
        bytes = utf16(u"[cave]\nName=\u0141\u00f3d\u017a\n", little);
        const std::string before = bytes;
        EXPECT_FALSE(decodeUtf16(bytes, refusal));
        EXPECT_EQ(refusal, std::string("Encoding[") + (little ? "UTF-16LE" : "UTF-16BE") +
                               "].CharacterBeyondAscii[U+0141].Line[2]");
        EXPECT_EQ(bytes, before) << "a text not read is left as it was";
    }
    // Half a character at the end is left out.
    std::string odd = utf16(u"ab", true) + "c";
    std::string refusal;
    ASSERT_TRUE(decodeUtf16(odd, refusal));
    EXPECT_EQ(odd, "ab");
}

TEST(TextFile, TextWithoutAUtf16MarkStaysAsItIs) {
    // Empty and single-byte input are too short for a mark, and FF FD is not one. NUL-interleaved
    // text without a mark is not treated as UTF-16, and a UTF-8 mark is kept as ordinary bytes.
    for (const std::string& text : {std::string(), std::string("\xFF"), std::string("\xFF\xFD[cave]"),
                                    std::string("[\0c\0", 4), std::string("\xEF\xBB\xBF[cave]")}) {
        std::string bytes = text;
        std::string refusal;
        EXPECT_TRUE(decodeUtf16(bytes, refusal));
        EXPECT_EQ(bytes, text);
    }
}

} // namespace
} // namespace gallmond
