// Where the import of a damaged set file stopped, learned from the file and the
// library's remarks after a real import: the line, the cave, and how much of
// the file lies beyond, whatever the file's line ends or encoding; nothing for
// a file read to its end.
#include "editor/core/early_end.h"

#include "session_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qx7k::editor {
namespace {

using test::caveOf;
using test::kTestMap;
using test::lineStart;
using test::setOf;

// Each cave takes 16 lines after the 5 of the set's head: cave k from line
// 16k - 10 ([cave]) to 16k + 5 ([/cave]), its map rows on lines 16k - 2 to
// 16k + 3. [/game] is line 54, [/BDCFF] line 55, the last.
const std::string kWhole =
    setOf("Three", caveOf("A", kTestMap) + caveOf("B", kTestMap) + caveOf("C", kTestMap));

std::string withZeroAt(std::string text, std::size_t at) {
    text.insert(at, 1, '\0');
    return text;
}

std::string crLf(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string crOnly(std::string text) {
    for (char& c : text)
        if (c == '\n')
            c = '\r';
    return text;
}

std::string utf16Le(const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

class EarlyEndTest : public qx7k::test::TempFolderTest {
protected:
    void SetUp() override {
        enter();
        CSD_Reset();
    }
    void TearDown() override { CSD_Reset(); }

    // The file imported as the game imports a set, then what was not read.
    std::optional<EarlyEnd> afterImport(const std::string& bytes) {
        qx7k::test::writeFile("set.bd", bytes);
        CSD_Reset();
        EXPECT_EQ(CSD_Import("set.bd", 0), GALLMOND_OK);
        return findEarlyEnd(std::filesystem::path("set.bd"), linkedLibrary());
    }
};

TEST_F(EarlyEndTest, ADamagedFileSaysWhereTheReadingStoppedAndWhatLiesBeyond) {
    // A zero byte in the middle of the second cave's map (line 31), one before
    // the third cave's section (line 38), and one in the set's head (line 3).
    const std::size_t inMap = lineStart(kWhole, 31) + 4;
    const std::size_t beforeCave = lineStart(kWhole, 38);
    const std::size_t inHead = lineStart(kWhole, 3) + 2;
    const std::string mapZero = withZeroAt(kWhole, inMap);
    const std::string crLfZero = crLf(mapZero);
    const std::string wideZero = utf16Le(mapZero);
    const std::string cutInMap = kWhole.substr(0, lineStart(kWhole, 48) + 3);
    // Without the second cave's [/map] (line 36) its map takes in every line after it.
    std::string mapLeftOpen = kWhole;
    mapLeftOpen.erase(lineStart(kWhole, 36), 7);
    const struct {
        const char* what;
        std::string file;
        EarlyEnd end;
    } cases[] = {
        {"a zero byte in a cave's map",
         mapZero,
         {true, 31, inMap, 2, true, "B", mapZero.size() - inMap, 24, 1}},
        {"the same with CR LF line ends",
         crLfZero,
         {true, 31, crLfZero.find('\0'), 2, true, "B", crLfZero.size() - crLfZero.find('\0'), 24, 1}},
        {"the same in UTF-16",
         wideZero,
         {true, 31, 2 + 2 * inMap, 2, true, "B", wideZero.size() - 2 - 2 * inMap, 24, 1}},
        {"a zero byte between caves",
         withZeroAt(kWhole, beforeCave),
         {true, 38, beforeCave, 2, false, "B", kWhole.size() + 1 - beforeCave, 17, 1}},
        {"a zero byte before the first cave",
         withZeroAt(kWhole, inHead),
         {true, 3, inHead, 0, false, "", kWhole.size() + 1 - inHead, 52, 3}},
        {"a text cut in a cave's map", cutInMap, {false, 48, 0, 3, true, "C", 0, 0, 0}},
        {"the same with CR line ends", crOnly(cutInMap), {false, 48, 0, 3, true, "C", 0, 0, 0}},
        {"a map never closed", mapLeftOpen, {false, 54, 0, 2, true, "B", 0, 0, 1}},
        {"a text cut between caves",
         kWhole.substr(0, lineStart(kWhole, 38)),
         {false, 37, 0, 2, false, "B", 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<EarlyEnd> end = afterImport(c.file);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(*end, c.end);
    }
}

TEST_F(EarlyEndTest, AFileReadToItsEndHasNone) {
    const std::string unknownAttribute = setOf("Three", "Foo=1\n" + caveOf("A", kTestMap));
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"a whole set", kWhole},
        {"a whole set with CR LF line ends", crLf(kWhole)},
        {"closed by [/game] alone", kWhole.substr(0, kWhole.find("[/BDCFF]"))},
        {"caves alone, as one cave is written out", caveOf("A", kTestMap)},
        {"dirty for an unknown attribute, yet whole", unknownAttribute},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(afterImport(c.file), std::nullopt);
    }
    afterImport(unknownAttribute);
    EXPECT_EQ(CSD_IsImportDirty(), 1) << "the dirty import alone is no early end";
}

} // namespace
} // namespace qx7k::editor
