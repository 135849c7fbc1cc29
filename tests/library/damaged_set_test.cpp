// Cave-set files cut short or holding a zero byte: what can be read is loaded,
// the import is dirty, and both logs say where the text ended.
#include "cave_data.h"
#include "cave_set_data.h"
#include "old_format_fixtures.h"
#include "test_support.h"
#include "text_file.h"

#include <gallmond/gallmond.h>

#include <algorithm>

namespace gallmond::test {
namespace {

using DamagedSetTest = LibraryTest;

// Three caves that close every section, each with a map and an object. Line
// numbers: cave 3 runs from line 30 ([cave]) to line 42 ([/cave]); [/game] is
// line 43 and [/BDCFF] line 44.
std::string threeCaves() {
    std::string text = "[BDCFF]\n[game]\nName=Three\n";
    for (const char* name : {"C1", "C2", "C3"})
        text += std::string("[cave]\nName=") + name +
                "\nCaveScheduling=bd1\nSize=4 3 0 0 3 2\n[map]\nWWWW\nWP.W\nWWWW\n[/map]\n"
                "[objects]\nPoint=2 1 DIAMOND\n[/objects]\n[/cave]\n";
    return text + "[/game]\n[/BDCFF]\n";
}

// Where the third cave begins.
std::size_t thirdCave(const std::string& text) { return text.find("[cave]\nName=C3"); }

// The text up to the marker's first place in the third cave.
std::string cutAt(const std::string& marker) {
    const std::string text = threeCaves();
    return text.substr(0, text.find(marker, thirdCave(text)));
}

std::vector<std::string> caveNames() {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < CSD_GetCaves(); ++i) {
        const char* name = CP_GetName(CSD_AtCaveParams(i));
        names.push_back(name ? name : "");
    }
    return names;
}

// A line of either log: time stamp, file prefix, text.
std::string logLine(const std::filesystem::path& file, const std::string& text) {
    return std::string(kStamp) + "[" + file.string() + "]." + text + "\r\n";
}

TEST_F(DamagedSetTest, ASetCutShortLoadsWhatItCanAndSaysWhereItEnded) {
    std::string unclosedMap = threeCaves();
    unclosedMap.erase(unclosedMap.find("[/map]\n", unclosedMap.find("Name=C2")), 7);
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> caves;
        std::string setLine;  // empty: no game or BDCFF section was opened
        std::string caveLine; // empty: no cave was being read
    } cases[] = {
        {"before a cave", cutAt("[cave]"), {"C1", "C2"}, "MissingClosingTag[game].Line[29]", ""},
        {"inside a cave's attributes",
         cutAt("\n[map]"),
         {"C1", "C2", "C3"},
         "MissingClosingTag[game].Line[33]",
         "Cave[02][C3].Remark[import].UnexpectedEndOfData.MissingClosingTag[cave].Line[33]"},
        {"inside a map row",
         cutAt(".W\nWWWW\n[/map]"),
         {"C1", "C2", "C3"},
         "MissingClosingTag[game].Line[36]",
         "Cave[02][C3].Remark[import].UnexpectedEndOfData.MissingClosingTag[map].Line[36]"},
        {"inside the objects",
         cutAt(" DIAMOND"),
         {"C1", "C2", "C3"},
         "MissingClosingTag[game].Line[40]",
         "Cave[02][C3].Remark[import].UnexpectedEndOfData.MissingClosingTag[objects].Line[40]"},
        {"after the last cave", cutAt("[/game]"), {"C1", "C2", "C3"}, "MissingClosingTag[game].Line[42]", ""},
        {"without [game]",
         cutAt("[/game]").replace(8, 7, ""),
         {"C1", "C2", "C3"},
         "MissingClosingTag[BDCFF].Line[41]",
         ""},
        // The rest of the file became rows of the second cave's map: the map
        // is what is named, not the cave whose closing tag is there.
        {"a map never closed",
         unclosedMap,
         {"C1", "C2"},
         "MissingClosingTag[game].Line[43]",
         "Cave[01][C2].Remark[import].UnexpectedEndOfData.MissingClosingTag[map].Line[43]"},
        // A text of caves alone, as a single cave is written out.
        {"caves alone, inside a map row",
         cutAt(".W\nWWWW\n[/map]").substr(threeCaves().find("[cave]")),
         {"C1", "C2", "C3"},
         "",
         "Cave[02][C3].Remark[import].UnexpectedEndOfData.MissingClosingTag[map].Line[33]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CSD_SetupLogFileName("t.log");
        const auto file = dir() / "cut.bd";
        ASSERT_EQ(importText(file, c.text), GALLMOND_OK);
        EXPECT_EQ(caveNames(), c.caves);
        EXPECT_EQ(CSD_IsImportDirty(), 1);
        const std::string setLine = logLine(file, "Importing.UnexpectedEndOfData." + c.setLine);
        for (const std::string& log : {errorLog(), readFile(dir() / "t.log")}) {
            if (!c.setLine.empty())
                EXPECT_NE(log.find(setLine), std::string::npos) << log;
            else
                EXPECT_EQ(log.find("Importing.UnexpectedEndOfData"), std::string::npos) << log;
            if (!c.caveLine.empty())
                EXPECT_NE(log.find(logLine(file, c.caveLine)), std::string::npos) << log;
            else
                EXPECT_EQ(log.find("Remark[import].UnexpectedEndOfData"), std::string::npos) << log;
        }
        // Only the cave that was being read is marked.
        for (uint32_t i = 0; i < CSD_GetCaves(); ++i) {
            const CaveData& cave = *CaveSetData::Instance().AtCave(i);
            const bool cut = !c.caveLine.empty() && i + 1 == CSD_GetCaves();
            EXPECT_EQ(cave.AtParams().importDirty, cut ? 1 : 0) << i;
            if (cut) {
                const std::string remark = c.caveLine.substr(c.caveLine.find("UnexpectedEndOfData"));
                EXPECT_NE(std::find(cave.remarks(RK_Import).begin(), cave.remarks(RK_Import).end(), remark),
                          cave.remarks(RK_Import).end())
                    << remark;
            }
        }
        EXPECT_NE(readFile(dir() / "t.log").find("Importing.Format[BDCFF].OK.ImportDirty[true]"),
                  std::string::npos);
    }
}

// A set that closes its game (or only its BDCFF) section, and a text of caves
// alone, read as before: nothing dirty, no new line, and for the fixtures not
// a line in the error log. Nothing after the first closing tag is read, so a
// set that ends after [/game] without [/BDCFF] has lost nothing.
TEST_F(DamagedSetTest, ASoundSetIsNotDirtyAndLogsNoEnd) {
    const std::string text = threeCaves();
    const std::string bdcffOnly = "[BDCFF]\n[cave]\nName=C1\nCaveScheduling=bd1\n[/cave]\n[/BDCFF]";
    const std::string cavesAlone = "[cave]\nName=C1\nCaveScheduling=bd1\n[/cave]\n";
    for (const std::string& sound :
         {text, text.substr(0, text.find("[/BDCFF]")), toCrLf(text), bdcffOnly, cavesAlone}) {
        SetUp();
        CSD_SetupLogFileName("t.log");
        ASSERT_EQ(importText(dir() / "sound.bd", sound), GALLMOND_OK);
        EXPECT_EQ(CSD_IsImportDirty(), 0) << sound;
        EXPECT_EQ(errorLog(), "") << sound;
        EXPECT_NE(readFile(dir() / "t.log").find("Importing.Format[BDCFF].OK.ImportDirty[false]"),
                  std::string::npos);
    }
    EXPECT_EQ(caveNames(), std::vector<std::string>{"C1"});

    // Our own sets and the reader fixtures close everything.
    std::vector<std::pair<std::filesystem::path, uint8_t>> files = {
        {std::filesystem::path(GALLMOND_LEVEL_FILES) / "Kavrix.bd", 0},
        {std::filesystem::path(GALLMOND_LEVEL_FILES) / "Relics.map", 1}};
    for (const char* name : {"small.bd", "small-304.bd", "roundtrip-one.bd", "roundtrip-five.bd"})
        files.emplace_back(std::filesystem::path(GALLMOND_FIXTURES) / name, 0);
    for (const auto& [file, format] : files) {
        SCOPED_TRACE(file.filename().string());
        SetUp();
        CSD_Reset();
        ASSERT_EQ(CSD_Import(file.string().c_str(), format), GALLMOND_OK);
        EXPECT_GT(CSD_GetCaves(), 0u);
        EXPECT_EQ(CSD_IsImportDirty(), 0);
        EXPECT_EQ(errorLog().find("UnexpectedEndOfData"), std::string::npos) << errorLog();
        EXPECT_EQ(errorLog().find("NulByte"), std::string::npos) << errorLog();
    }
}

// A little-endian UTF-16 file of an 8-bit text, with its byte-order mark.
std::string utf16le(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text)
        bytes += {c, '\0'};
    return bytes;
}

TEST_F(DamagedSetTest, AZeroByteEndsTheTextWhereItStands) {
    const std::string text = threeCaves();
    const std::size_t third = thirdCave(text);
    const std::string nul(1, '\0');
    const std::string crLf = toCrLf(text);
    const std::size_t thirdCrLf = crLf.find("[cave]\r\nName=C3");
    const std::string old = twoCaveFile();
    const std::size_t second = old.find("(Second");
    const std::string cut = "Importing.UnexpectedEndOfData.MissingClosingTag[game].Line[29]";
    const struct {
        const char* what;
        std::string bytes;
        uint8_t format;
        std::vector<std::string> lines;
        uint32_t caves;
    } cases[] = {
        {"before a cave",
         text.substr(0, third) + nul + text.substr(third),
         0,
         {"Importing.NulByte.Line[30].Offset[" + std::to_string(third) + "].RestNotRead", cut},
         2},
        {"in a text of CR LF lines",
         crLf.substr(0, thirdCrLf) + nul + crLf.substr(thirdCrLf),
         0,
         {"Importing.NulByte.Line[30].Offset[" + std::to_string(thirdCrLf) + "].RestNotRead", cut},
         2},
        {"in UTF-16",
         utf16le(crLf.substr(0, thirdCrLf) + nul + crLf.substr(thirdCrLf)),
         0,
         {"Importing.NulByte.Line[30].Offset[" + std::to_string(2 + 2 * thirdCrLf) + "].RestNotRead", cut},
         2},
        {"behind the closing tags",
         text + nul + "[cave]\nName=C4\n[/cave]\n",
         0,
         {"Importing.NulByte.Line[45].Offset[" + std::to_string(text.size()) + "].RestNotRead"},
         3},
        {"before an older-format cave",
         old.substr(0, second) + nul + old.substr(second),
         1,
         {"Importing.NulByte.Line[9].Offset[" + std::to_string(second) + "].RestNotRead"},
         1},
        {"behind the last older-format cave",
         old + nul + "junk",
         1,
         {"Importing.NulByte.Line[21].Offset[" + std::to_string(old.size()) + "].RestNotRead"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CSD_SetupLogFileName("t.log");
        const auto file = dir() / (c.format == 0 ? "zero.bd" : "zero.map");
        ASSERT_EQ(importText(file, c.bytes, c.format), GALLMOND_OK);
        EXPECT_EQ(CSD_GetCaves(), c.caves);
        EXPECT_EQ(CSD_IsImportDirty(), 1);
        for (const std::string& log : {errorLog(), readFile(dir() / "t.log")})
            for (const std::string& line : c.lines)
                EXPECT_NE(log.find(logLine(file, line)), std::string::npos) << line << "\n" << log;
        if (c.lines.size() == 1) {
            EXPECT_EQ(errorLog().find("MissingClosingTag"), std::string::npos) << errorLog();
        }
    }
    ASSERT_EQ(importText(dir() / "zero.map", old + nul, 1), GALLMOND_OK);
    EXPECT_STREQ(CP_GetDesc(CSD_AtCaveParams(0)), "First cave");
    EXPECT_STREQ(CP_GetDesc(CSD_AtCaveParams(1)), "Second cave");
}

} // namespace
} // namespace gallmond::test
