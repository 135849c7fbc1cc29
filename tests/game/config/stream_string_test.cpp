/*
 * Checks the length-prefixed string encoding of WriteStreamString and ReadStreamString. The
 * encoding is a four-byte little-endian length followed by the raw bytes, but an empty string is
 * written as a length of 2 followed by two marker bytes. The written helper turns a string into
 * its encoded bytes. The round trips append a tail to check that a read takes exactly one
 * encoding. Damaged lengths must fail and leave the caller's string as it was.
 */
#include "game/config/stream_string.h"

#include <gtest/gtest.h>

#include <string>

namespace qx7k {
namespace {

using namespace std::string_literals;

std::string written(std::string_view text) {
    ByteWriter writer;
    WriteStreamString(writer, text);
    return writer.bytes();
}

TEST(StreamString, WritesLengthThenBytesAndEmptyAsMarker) {
    // Empty is not written as a zero length: it becomes length 2 plus the marker bytes, and
    // ReadStreamString maps those back to an empty string.
    EXPECT_EQ(written(""), "\x02\x00\x00\x00\x01\x02"s);
    EXPECT_EQ(written("A"), "\x01\x00\x00\x00"
                            "A"s);
    EXPECT_EQ(written("CAVES.BD"), "\x08\x00\x00\x00"
                                   "CAVES.BD"s);
}

TEST(StreamString, ReadsBackWhatWasWritten) {
    const std::string long300(300, 'x');
    // 300 characters need a second length byte. The "a\0b"s literal keeps its zero byte only
    // because of the s suffix.
    for (const std::string& text : {""s, "A"s, "CAVES.BD"s, long300, "a\0b"s}) {
        const std::string bytes = written(text) + "tail";
        ByteReader reader(bytes);
        // Prefilled, so an empty result proves that the read assigned to it.
        std::string read = "unchanged";
        ASSERT_TRUE(ReadStreamString(reader, read)) << text.size();
        EXPECT_EQ(read, text);
        // Four bytes left means the reader stopped exactly at the appended tail.
        EXPECT_EQ(reader.remaining(), 4u);
    }
}

TEST(StreamString, MarkerBytesReadAsEmpty) {
    const std::string bytes = "\x02\x00\x00\x00\x01\x02"s;
    ByteReader reader(bytes);
    std::string read = "x";
    ASSERT_TRUE(ReadStreamString(reader, read));
    EXPECT_EQ(read, "");
}

TEST(StreamString, DamagedLengthOrShortDataFails) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each length must be refused. The cases are: too few bytes for a length; values huge or
    // negative when read as signed; a length longer than the bytes present; and 65537 (bytes 01 00
    // 01 00), above the reader's cap even though 70000 bytes follow.
    const Case cases[] = {
        {"no length", "\x01\x00"s},
        {"length -1", "\xff\xff\xff\xff"
                      "abc"s},
        {"length 2^31-1", "\xff\xff\xff\x7f"
                          "abc"s},
        {"longer than the data", "\x05\x00\x00\x00"
                                 "abc"s},
        {"above the cap", std::string("\x01\x00\x01\x00", 4) + std::string(70000, 'a')},
    };
    for (const Case& c : cases) {
        ByteReader reader(c.bytes);
        std::string read = "kept";
        EXPECT_FALSE(ReadStreamString(reader, read)) << c.what;
        // A failed read never touches the output string.
        EXPECT_EQ(read, "kept") << c.what;
    }
}

} // namespace
} // namespace qx7k
