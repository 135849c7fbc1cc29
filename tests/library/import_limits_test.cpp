// Hostile cave-set files: every reading limit at its edge and one past it, line
// ends of every kind, UTF-16, files that yield no cave, and memory running out.
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "export_guard.h"
#include "old_format_fixtures.h"
#include "reader_fixtures.h"
#include "test_support.h"
#include "text_file.h"

#include <gallmond/gallmond.h>

#include <cerrno>
#include <fstream>
#include <new>
#include <random>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gallmond::test {
namespace {

using ImportLimitsTest = LibraryTest;

// The error-log line of an import (or export) of the file refused for the reason.
std::string refusal(const std::filesystem::path& file, const std::string& reason,
                    const std::string& operation = "Importing") {
    return std::string(kStamp) + "[" + file.string() + "]." + operation + ".Refused." + reason + "\r\n";
}

// A set of count caves; cave i is named (BDCFF) or described (older format) C<i>.
std::string numberedCaves(uint8_t format, uint32_t count) {
    std::string text = format == 0 ? "[BDCFF]\n[game]\nName=Many\n" : "";
    for (uint32_t i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        if (format == 0)
            text += "[cave]\nName=C" + n + "\n[/cave]\n";
        else
            text += "(C" + n + ")}\n1,1,0,0,0,0,0,0,x," + std::string(18, ',') + "{#\n";
    }
    return text + (format == 0 ? "[/game]\n[/BDCFF]\n" : "");
}

TEST_F(ImportLimitsTest, CavesPastTheLimitRefuseTheSet) {
    const uint32_t limit = GALLMOND_MAX_FILE_CAVES;
    for (uint8_t format : {0, 1}) {
        SCOPED_TRACE(format);
        const auto file = dir() / (format == 0 ? "many.bd" : "many.map");
        ASSERT_EQ(importText(file, numberedCaves(format, limit), format), GALLMOND_OK);
        EXPECT_EQ(CSD_GetCaves(), limit);
        EXPECT_EQ(errorLog().find("Importing.Refused"), std::string::npos);

        EXPECT_EQ(importText(file, numberedCaves(format, limit + 1), format), GALLMOND_FILE_TOO_LARGE);
        EXPECT_EQ(CSD_GetCaves(), 0u) << "no cave of a refused set stays";
        EXPECT_NE(errorLog().find(refusal(file, "TooManyCaves.Limit[1000]")), std::string::npos)
            << errorLog();
        std::filesystem::remove(dir() / "Gallmond.error.log");
    }
    // Caves already in the set count: an import appends.
    const auto half = dir() / "half.bd";
    ASSERT_EQ(importText(half, numberedCaves(0, limit / 2 + 1)), GALLMOND_OK);
    EXPECT_EQ(CSD_Import(half.string().c_str(), 0), GALLMOND_FILE_TOO_LARGE);
    EXPECT_EQ(CSD_GetCaves(), limit / 2 + 1) << "the caves held before stay";
}

// One cave of the given object lines, in as many [objects] sections as given.
std::string caveOfObjects(const std::string& line, int count, int sections = 1) {
    std::string text = "[cave]\nName=Objects\n";
    for (int s = 0; s < sections; ++s) {
        const int here = count / sections + (s < count % sections ? 1 : 0);
        text += "[objects]\n" + repeated(line, here) + "[/objects]\n";
    }
    return text + "[/cave]\n";
}

TEST_F(ImportLimitsTest, ObjectsPastTheLimitsRefuseTheSet) {
    const int objects = GALLMOND_MAX_CAVE_OBJECTS;
    const int layers = GALLMOND_MAX_CAVE_DRAWN_CELLS / (200 * 200);
    const std::string whole = "FillRect=0 0 199 199 DIAMOND\n";
    struct Case {
        const char* what;
        std::string text;
        std::string reason; // empty: read
        uint32_t objects;   // of the cave read
    };
    const std::string point = "Point=1 1 WALL\n";
    const std::string adds = repeated("Add=1 0 DIRT DIRT\n", layers);
    const std::string fills = repeated(whole, layers);
    const auto cave = [](const std::string& sections) {
        return "[cave]\nName=Objects\n" + sections + "[/cave]\n";
    };
    const auto section = [](const std::string& lines) { return "[objects]\n" + lines + "[/objects]\n"; };
    const Case cases[] = {
        {"objects at the limit", caveOfObjects(point, objects), "", 40000},
        {"one object more", caveOfObjects(point, objects + 1), "Cave[0].TooManyObjects.Limit[40000]", 0},
        {"one more, in a second section", caveOfObjects(point, objects + 1, 2),
         "Cave[0].TooManyObjects.Limit[40000]", 0},
        {"drawn cells at the limit", cave(section(fills)), "", 100},
        {"one cell more", cave(section(fills + point)),
         "Cave[0].ObjectsDrawTooManyCells[4000001].Limit[4000000]", 0},
        {"one cell more, in a second section", cave(section(fills) + section(point)),
         "Cave[0].ObjectsDrawTooManyCells[4000001].Limit[4000000]", 0},
        {"a whole layer more", cave(section(fills + whole)),
         "Cave[0].ObjectsDrawTooManyCells[4040000].Limit[4000000]", 0},
        {"the next cave counts afresh", cave(section(fills)) + cave(section(fills)), "", 100},
        {"walks of the whole cave", cave(section(adds)), "", 100},
        {"and one point more", cave(section(adds + point)),
         "Cave[0].ObjectsDrawTooManyCells[4000001].Limit[4000000]", 0},
        {"a random fill stepping far outside the layer",
         cave(section("RandomFillC64=-2147483648 0 199 199 1 1 1 1 1 NONE WALL 100\n")),
         "Cave[0].ObjectsDrawTooManyCells[52468800].Limit[4000000]", 0},
        {"a random fill just outside it",
         cave(section("RandomFillC64=-5 -5 199 199 1 1 1 1 1 NONE WALL 100\n")), "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir() / "Gallmond.error.log");
        const auto file = dir() / "objects.bd";
        const int32_t result = importText(file, c.text);
        EXPECT_EQ(result, c.reason.empty() ? GALLMOND_OK : GALLMOND_FILE_TOO_LARGE);
        if (c.reason.empty()) {
            ASSERT_GE(CSD_GetCaves(), 1u);
            EXPECT_EQ(CaveSetData::Instance().AtCave(0)->AtMapData().getObjectCount(), c.objects);
            EXPECT_EQ(errorLog().find("Importing.Refused"), std::string::npos) << errorLog();
        } else {
            EXPECT_EQ(CSD_GetCaves(), 0u) << "no cave of a refused set stays";
            EXPECT_NE(errorLog().find(refusal(file, c.reason)), std::string::npos) << errorLog();
        }
    }
}

// Caves that each draw as many cells as one cave may: a hundred whole-map
// fills, or a hundred walks of the cave (each counted as the whole layer, as
// a cave may grow to it), which turn dirt into diamonds and cost little to draw.
std::string heaviestCaves(uint32_t count, const std::string& object = "FillRect=0 0 199 199 DIAMOND\n") {
    return repeated(caveOfObjects(object, GALLMOND_MAX_CAVE_DRAWN_CELLS / 40000), static_cast<int>(count));
}

// Caves that each stay within the cave's limits may still add up past the
// set's: the set is refused where the sum passes it, however the caves come.
TEST_F(ImportLimitsTest, CellsDrawnByTheWholeSetPastTheLimitRefuseTheSet) {
    const uint32_t heaviest = GALLMOND_MAX_FILE_DRAWN_CELLS / GALLMOND_MAX_CAVE_DRAWN_CELLS;
    ASSERT_EQ(heaviest, 25u);
    const std::string point = caveOfObjects("Point=1 1 WALL\n", 1);
    const struct {
        const char* what;
        std::string text;
        std::string reason; // empty: read
        uint32_t caves;
    } cases[] = {
        {"at the limit", heaviestCaves(heaviest), "", heaviest},
        {"and one cell more", heaviestCaves(heaviest) + point,
         "Cave[25].SetObjectsDrawTooManyCells[100000001].Limit[100000000]", 0},
        {"a cave more", heaviestCaves(heaviest + 1),
         "Cave[25].SetObjectsDrawTooManyCells[100040000].Limit[100000000]", 0},
        {"and a cave without objects", heaviestCaves(heaviest) + "[cave]\nName=Empty\n[/cave]\n", "",
         heaviest + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir() / "Gallmond.error.log");
        const auto file = dir() / "heavy.bd";
        EXPECT_EQ(importText(file, c.text), c.reason.empty() ? GALLMOND_OK : GALLMOND_FILE_TOO_LARGE);
        EXPECT_EQ(CSD_GetCaves(), c.caves);
        if (c.reason.empty())
            EXPECT_EQ(errorLog().find("Importing.Refused"), std::string::npos) << errorLog();
        else
            EXPECT_NE(errorLog().find(refusal(file, c.reason)), std::string::npos) << errorLog();
    }
    // An import appends: the caves already in the set count.
    const auto half = dir() / "half.bd";
    ASSERT_EQ(importText(half, heaviestCaves(heaviest / 2 + 1)), GALLMOND_OK);
    EXPECT_EQ(CSD_Import(half.string().c_str(), 0), GALLMOND_FILE_TOO_LARGE);
    EXPECT_EQ(CSD_GetCaves(), heaviest / 2 + 1) << "the caves held before stay";
    EXPECT_NE(
        errorLog().find(refusal(half, "Cave[25].SetObjectsDrawTooManyCells[100040000].Limit[100000000]")),
        std::string::npos)
        << errorLog();
}

TEST_F(ImportLimitsTest, AFileLargerThanTheLimitIsNotRead) {
    const std::string set = "[cave]\nName=Padded\n[/cave]\n";
    const auto padded = [&](uint64_t size) {
        const std::string line = ";" + std::string(99, '.') + "\n";
        std::string text = set;
        while (text.size() + line.size() <= size)
            text += line;
        return text + std::string(size - text.size(), ';');
    };
    const auto file = dir() / "padded.bd";
    CSD_SetupLogFileName("Gallmond.log");
    EXPECT_EQ(importText(file, padded(GALLMOND_MAX_FILE_BYTES)), GALLMOND_OK);
    EXPECT_EQ(CSD_GetCaves(), 1u);
    EXPECT_EQ(errorLog().find("Importing.Refused"), std::string::npos) << errorLog();
    EXPECT_EQ(importText(file, padded(GALLMOND_MAX_FILE_BYTES + 1)), GALLMOND_FILE_TOO_LARGE);
    EXPECT_EQ(CSD_GetCaves(), 0u);
    // The same line as the other limits give, in both logs.
    const std::string line = refusal(file, "FileSize[16777217].Limit[16777216]");
    EXPECT_TRUE(errorLog().ends_with(line)) << errorLog();
    EXPECT_TRUE(readFile(dir() / "Gallmond.log").ends_with(line)) << readFile(dir() / "Gallmond.log");

    const auto huge = dir() / "huge.bd";
    { std::ofstream create(huge, std::ios::binary); }
    std::error_code error;
    std::filesystem::resize_file(huge, uint64_t{1} << 31, error);
    if (error)
        return;
    EXPECT_EQ(CSD_Import(huge.string().c_str(), 0), GALLMOND_FILE_TOO_LARGE);
    EXPECT_TRUE(errorLog().ends_with(refusal(huge, "FileSize[2147483648].Limit[16777216]"))) << errorLog();
}

// Lowers the limit of the older format's checksum texts for one test.
class OldSourceLimit {
public:
    explicit OldSourceLimit(std::size_t limit) { CaveSetData::Instance().oldSourceLimit = limit; }
    ~OldSourceLimit() { CaveSetData::Instance().oldSourceLimit = CaveSetData::kMaxOldSourceBytes; }
};

// Lowers the cave limit for one test.
class CaveLimit {
public:
    explicit CaveLimit(uint32_t limit) { CaveSetData::Instance().caveLimit = limit; }
    ~CaveLimit() { CaveSetData::Instance().caveLimit = GALLMOND_MAX_FILE_CAVES; }
};

// Behind a flood of echoed lines that spends the log's quota of the import, a
// refusal and the damage of a file are still named.
TEST_F(ImportLimitsTest, RefusalAndDamageAreWrittenPastTheCapsBytes) {
    CSD_SetupLogFileName("t.log");
    const std::string flood = "[game]\n" + repeated("Date=x\n", 20000);
    const auto file = dir() / "flood.bd";
    struct Case {
        std::string text;
        uint32_t caveLimit;
        int32_t result;
        std::string line;
    };
    const Case cases[] = {
        {flood + "[cave]\n[/cave]\n[cave]\n[/cave]\n[/game]\n", 1, GALLMOND_FILE_TOO_LARGE,
         refusal(file, "TooManyCaves.Limit[1]")},
        {flood + "[cave]\n[/cave]\n", GALLMOND_MAX_FILE_CAVES, GALLMOND_OK,
         std::string(kStamp) + "[" + file.string() +
             "].Importing.UnexpectedEndOfData.MissingClosingTag[game].Line[20003]\r\n"},
        {flood + "[cave]\nName=Cut\n", GALLMOND_MAX_FILE_CAVES, GALLMOND_OK,
         std::string(kStamp) + "[" + file.string() +
             "].Cave[00][Cut].Remark[import].UnexpectedEndOfData.MissingClosingTag[cave].Line[20003]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CaveLimit caves(c.caveLimit);
        const std::size_t before = readFile(dir() / "t.log").size();
        EXPECT_EQ(importText(file, c.text), c.result);
        const std::string log = readFile(dir() / "t.log").substr(before);
        ASSERT_NE(log.find("].RepeatedLines.NotWritten["), std::string::npos) << "the quota was spent";
        EXPECT_NE(log.find(c.line), std::string::npos);
        EXPECT_NE(errorLog().find(c.line), std::string::npos);
    }
}

// Without descriptions, each older-format cave's checksum text runs to the end
// of the file: what they sum to is limited.
TEST_F(ImportLimitsTest, OlderFormatChecksumTextsPastTheLimitRefuseTheSet) {
    const std::string cave = "}\n1,1,0,0,0,0,0,0,x," + std::string(18, ',') + "{#\n";
    const std::string text = repeated(cave, 3) + "and some text behind the caves\n";
    const auto file = dir() / "old.map";
    ASSERT_EQ(importText(file, text, 1), GALLMOND_OK);
    ASSERT_EQ(CSD_GetCaves(), 3u);
    std::size_t total = 0;
    for (uint32_t i = 0; i < 3; ++i)
        total += CaveSetData::Instance().AtCave(i)->AtParams().oldSourceText().size();
    EXPECT_GT(total, 2 * text.size()) << "each runs to the end";
    {
        const OldSourceLimit limit(total);
        EXPECT_EQ(importText(file, text, 1), GALLMOND_OK);
        EXPECT_EQ(CSD_GetCaves(), 3u);
    }
    {
        const OldSourceLimit limit(total - 1);
        EXPECT_EQ(importText(file, text, 1), GALLMOND_FILE_TOO_LARGE);
        EXPECT_EQ(CSD_GetCaves(), 0u) << "no cave of a refused set stays";
        EXPECT_NE(errorLog().find(refusal(file, "OldFormatCaveTexts[" + std::to_string(total) + "].Limit[" +
                                                    std::to_string(total - 1) + "]")),
                  std::string::npos)
            << errorLog();
    }
    // At the real limit: ten caves before 8 MB of text refuse the set, unless
    // their descriptions end each cave's text.
    const std::string tail(8 * 1024 * 1024, '.');
    EXPECT_EQ(importText(file, repeated(cave, 10) + tail, 1), GALLMOND_FILE_TOO_LARGE);
    EXPECT_EQ(importText(file, repeated("(described)" + cave, 10) + tail, 1), GALLMOND_OK);
    EXPECT_EQ(CSD_GetCaves(), 10u);
}

// What a set holds, written back as BDCFF.
std::string setText() { return CaveSetData::Instance().bdcffText(-1); }

// A set that a refused import was appended to, as it stood before.
const std::string kSetBefore = "[BDCFF]\n[game]\nName=Before\nLevels=3\nLives=4 5\nRemark=kept\n"
                               "[cave]\nName=B1\n[/cave]\n[cave]\nName=B2\n[/cave]\n[/game]\n[/BDCFF]\n";

// Whichever limit refuses an import, and however far its reading came, the set
// holds what it held before: caves, texts, remarks, map codes, dirty flag.
TEST_F(ImportLimitsTest, ARefusedImportLeavesTheSetAsItWas) {
    // All that a set's own lines change, before the caves that pass a limit.
    const std::string game = "[game]\nName=After\nLevels=5\nLives=7 8\nRemark=added\nFoo=1\n"
                             "[mapcodes]\nq=WALL\n[/mapcodes]\n";
    const std::string oldCaves = repeated("}\n1,1,0,0,0,0,0,0,x," + std::string(18, ',') + "{#\n", 3);
    const std::string oldTexts = std::to_string(oldCaves.size() - 3);
    constexpr std::size_t kTexts = CaveSetData::kMaxOldSourceBytes;
    // The cave limit is lowered: a thousand caves read and dropped leave the
    // heap so large that the tests of running out of memory cannot cap it.
    const struct {
        const char* what;
        std::string text;
        uint8_t format;
        std::string reason;
        std::size_t oldSourceLimit = kTexts;
        uint32_t caveLimit = GALLMOND_MAX_FILE_CAVES;
        uint64_t fileSize = 0; // the text's when 0; a larger file is not held in memory
    } cases[] = {
        {"too many caves", game + numberedCaves(0, 4), 0, "TooManyCaves.Limit[5]", kTexts, 5},
        {"too many objects in a cave",
         game + caveOfObjects("Point=1 1 WALL\n", GALLMOND_MAX_CAVE_OBJECTS + 1), 0,
         "Cave[2].TooManyObjects.Limit[40000]"},
        {"too many cells drawn in a cave",
         game + caveOfObjects("FillRect=0 0 199 199 DIAMOND\n", GALLMOND_MAX_CAVE_DRAWN_CELLS / 40000 + 1), 0,
         "Cave[2].ObjectsDrawTooManyCells[4040000].Limit[4000000]"},
        {"too many cells drawn in the set", game + heaviestCaves(26), 0,
         "Cave[27].SetObjectsDrawTooManyCells[100040000].Limit[100000000]"},
        {"too many older-format caves", numberedCaves(1, 4), 1, "TooManyCaves.Limit[5]", kTexts, 5},
        {"older-format checksum texts", oldCaves, 1, "OldFormatCaveTexts[" + oldTexts + "].Limit[10]", 10},
        {"too large a file", game, 0, "FileSize[16777217].Limit[16777216]", kTexts, GALLMOND_MAX_FILE_CAVES,
         GALLMOND_MAX_FILE_BYTES + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_EQ(importText(dir() / "before.bd", kSetBefore), GALLMOND_OK);
        const std::string before = setText();
        const auto file = dir() / "refused.bd";
        writeFile(file, c.text);
        if (c.fileSize > 0)
            std::filesystem::resize_file(file, c.fileSize);
        const OldSourceLimit texts(c.oldSourceLimit);
        const CaveLimit caves(c.caveLimit);
        EXPECT_EQ(CSD_Import(file.string().c_str(), c.format), GALLMOND_FILE_TOO_LARGE);
        EXPECT_NE(errorLog().find(refusal(file, c.reason)), std::string::npos) << errorLog();
        EXPECT_EQ(CSD_GetCaves(), 2u);
        EXPECT_EQ(setText(), before);
        EXPECT_STREQ(CSD_GetName(), "Before");
        EXPECT_EQ(CSD_AtParams()->levels, 3u);
        EXPECT_EQ(CSD_AtParams()->initialLives, 4u);
        EXPECT_EQ(CSD_AtParams()->maximumLives, 5u);
        EXPECT_EQ(CaveSetData::Instance().remarks(RK_Original), std::vector<std::string>{"kept"});
        EXPECT_EQ(CaveSetData::Instance().remarks(RK_Import), std::vector<std::string>{});
        EXPECT_EQ(CaveSetData::Instance().GetElementFromMapCode('q'), GALLMOND_CEID_NONE);
        EXPECT_EQ(CSD_IsImportDirty(), 0);
    }
}

TEST_F(ImportLimitsTest, EveryKindOfLineEndReadsTheSame) {
    ASSERT_EQ(importText(dir() / "lf.bd", kCaveFixture), GALLMOND_OK);
    ASSERT_EQ(CSD_GetCaves(), 2u);
    const std::string expected = setText();
    std::string crOnly = kCaveFixture;
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    std::string mixed;
    for (std::size_t i = 0; i < kCaveFixture.size(); ++i)
        mixed += kCaveFixture[i] != '\n' ? std::string(1, kCaveFixture[i])
                 : i % 3 == 0            ? "\r"
                 : i % 3 == 1            ? "\r\n"
                                         : "\n";
    for (const std::string& text : {crOnly, toCrLf(kCaveFixture), mixed}) {
        ASSERT_EQ(importText(dir() / "ends.bd", text), GALLMOND_OK);
        EXPECT_EQ(setText(), expected);
    }
    std::string oldCrOnly = twoCaveFile();
    ASSERT_EQ(importText(dir() / "lf.map", oldCrOnly, 1), GALLMOND_OK);
    const std::string oldExpected = setText();
    const uint32_t crc = CSD_GetCaveCRC(1, 1);
    std::replace(oldCrOnly.begin(), oldCrOnly.end(), '\n', '\r');
    ASSERT_EQ(importText(dir() / "cr.map", oldCrOnly, 1), GALLMOND_OK);
    EXPECT_EQ(setText(), oldExpected);
    EXPECT_EQ(CSD_GetCaveCRC(1, 1), crc);
}

std::string utf16(std::u16string_view text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

std::u16string widened(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST_F(ImportLimitsTest, Utf16IsReadWhenItIsAsciiAndRefusedOtherwise) {
    ASSERT_EQ(importText(dir() / "plain.bd", kCaveFixture), GALLMOND_OK);
    const std::string expected = setText();
    for (bool little : {true, false}) {
        SCOPED_TRACE(little);
        ASSERT_EQ(importText(dir() / "wide.bd", utf16(widened(toCrLf(kCaveFixture)), little)), GALLMOND_OK);
        EXPECT_EQ(setText(), expected);

        const auto file = dir() / "letters.bd";
        EXPECT_EQ(importText(file, utf16(u"[cave]\r\nName=\u0141\u00f3d\u017a\r\n[/cave]\r\n", little)),
                  GALLMOND_CANNOT_OPEN);
        EXPECT_EQ(CSD_GetCaves(), 0u);
        EXPECT_NE(
            errorLog().find(refusal(file, std::string("Encoding[") + (little ? "UTF-16LE" : "UTF-16BE") +
                                              "].CharacterBeyondAscii[U+0141].Line[2]")),
            std::string::npos)
            << errorLog();
    }
}

TEST_F(ImportLimitsTest, AFileThatYieldsNoCaveIsReported) {
    std::mt19937 random(11);
    std::string binary(2048, '\0');
    for (char& c : binary)
        c = static_cast<char>(random());
    const struct {
        const char* name;
        std::string text;
        uint8_t format;
    } cases[] = {
        {"empty.bd", "", 0},
        {"binary.bd", binary, 0},
        {"binary.map", binary.substr(0, binary.find('}')), 1},
        {"settings.bd", "[BDCFF]\n[game]\nName=No caves\n[/game]\n[/BDCFF]\n", 0},
        {"after.bd", "[game]\n[/game]\n[cave]\nName=Too late\n[/cave]\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir() / c.name;
        EXPECT_EQ(importText(file, c.text, c.format), GALLMOND_OK) << "the file was read";
        EXPECT_EQ(CSD_GetCaves(), 0u);
        EXPECT_NE(errorLog().find(std::string(kStamp) + "[" + file.string() + "].Importing.NoCaveFound\r\n"),
                  std::string::npos)
            << errorLog();
    }
    ASSERT_EQ(importText(dir() / "caves.bd", kCaveFixture), GALLMOND_OK);
    EXPECT_EQ(errorLog().find("[" + (dir() / "caves.bd").string() + "].Importing.NoCaveFound"),
              std::string::npos);
}

// The child process's virtual memory in bytes.
[[maybe_unused]] uint64_t virtualMemory() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// In a child process whose memory is capped: the set's text fits, its objects do not.
TEST_F(ImportLimitsTest, RunningOutOfMemoryIsReportedAsASetTooLarge) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more memory than any cap leaves";
#else
    std::string text;
    while (text.size() + 40000 * 15 < GALLMOND_MAX_FILE_BYTES - 4096)
        text += caveOfObjects("Point=1 1 WALL\n", 40000);
    const auto file = dir() / "memory.bd";
    writeFile(file, text);
    writeFile(dir() / "before.bd", kSetBefore);
    constexpr int kSetChanged = 99;
    const pid_t child = fork();
    if (child == 0) {
        CSD_Reset();
        CSD_Import((dir() / "before.bd").string().c_str(), 0);
        const std::string before = setText();
        // Only the soft limit: the set is compared with the cap lifted, since
        // writing it out takes memory too.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        const rlim_t uncapped = limit.rlim_cur;
        limit.rlim_cur = virtualMemory() + 64 * 1024 * 1024;
        setrlimit(RLIMIT_AS, &limit);
        const int32_t result = CSD_Import(file.string().c_str(), 0);
        limit.rlim_cur = uncapped;
        setrlimit(RLIMIT_AS, &limit);
        _exit(CSD_GetCaves() == 2 && setText() == before ? result : kSetChanged);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), GALLMOND_FILE_TOO_LARGE) << "the set is left as it was before";
    EXPECT_NE(errorLog().find(refusal(file, "OutOfMemory")), std::string::npos) << errorLog();
#endif
}

// The writer never makes a file that the reader would refuse: such a set is not
// written, the old file stays, and the caller learns why.
TEST_F(ImportLimitsTest, ASetPastTheReadingLimitsIsNotWritten) {
    const auto file = dir() / "written.bd";
    const auto exportSet = [&] {
        errno = 0;
        return CSD_Export(file.string().c_str(), 0, -1);
    };
    ASSERT_EQ(importText(dir() / "many.bd", numberedCaves(0, GALLMOND_MAX_FILE_CAVES)), GALLMOND_OK);
    ASSERT_EQ(exportSet(), GALLMOND_OK);
    const std::string written = readFile(file);
    CSD_InsertCave(0);
    EXPECT_EQ(exportSet(), GALLMOND_FILE_TOO_LARGE);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(readFile(file), written);
    EXPECT_NE(errorLog().find("].Exporting.Refused.Caves[1001]."), std::string::npos) << errorLog();

    // The size counts the written line ends: one byte more than the limit is refused.
    CSD_Reset();
    CSD_InsertCave(0);
    ASSERT_EQ(exportSet(), GALLMOND_OK);
    const uint64_t bare = std::filesystem::file_size(file);
    const std::string line = "Description=\r\n";
    const std::string fits(GALLMOND_MAX_FILE_BYTES - bare - line.size(), 'd');
    CSD_SetDesc(fits.c_str());
    ASSERT_EQ(exportSet(), GALLMOND_OK);
    EXPECT_EQ(std::filesystem::file_size(file), GALLMOND_MAX_FILE_BYTES);
    CSD_SetDesc((fits + "d").c_str());
    EXPECT_EQ(exportSet(), GALLMOND_FILE_TOO_LARGE);
    EXPECT_EQ(std::filesystem::file_size(file), GALLMOND_MAX_FILE_BYTES);
}

// Copies of caves are made in memory, past what a file may hold: such a set is
// refused before its caves are drawn.
TEST_F(ImportLimitsTest, ASetDrawingTooManyCellsIsNotWritten) {
    const auto file = dir() / "written.bd";
    writeFile(file, "old contents");
    const uint32_t heaviest = GALLMOND_MAX_FILE_DRAWN_CELLS / GALLMOND_MAX_CAVE_DRAWN_CELLS;
    ASSERT_EQ(importText(dir() / "heavy.bd", heaviestCaves(heaviest, "Add=1 0 DIRT DIAMOND\n")), GALLMOND_OK);
    CSD_InsertCave(heaviest);
    CSD_CopyCave(0, heaviest);
    errno = 0;
    EXPECT_EQ(CSD_Export(file.string().c_str(), 0, -1), GALLMOND_FILE_TOO_LARGE);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(readFile(file), "old contents");
    EXPECT_TRUE(errorLog().ends_with(
        refusal(file, "SetObjectsDrawTooManyCells[104000000].Limit[100000000]", "Exporting")))
        << errorLog();
    // The map of no cave was built for it.
    for (uint32_t cave = 0; cave < CSD_GetCaves(); ++cave)
        EXPECT_EQ(CaveSetData::Instance().AtCave(cave)->AtMapData().GetElementCount(E_DIAMOND, 1), 0u)
            << cave;

    CSD_RemoveCave(heaviest);
    ASSERT_EQ(CSD_Export(file.string().c_str(), 0, -1), GALLMOND_OK) << "at the limit";
    EXPECT_GT(CaveSetData::Instance().AtCave(0)->AtMapData().GetElementCount(E_DIAMOND, 1), 0u)
        << "drawn now";
    CSD_Reset();
    EXPECT_EQ(CSD_Import(file.string().c_str(), 0), GALLMOND_OK) << "and read back";
    EXPECT_EQ(CSD_GetCaves(), heaviest);
}

// In a child process whose memory is capped once the set is in memory: the set
// is in, its text does not fit. The answer is the import's, and no file is left
// behind, the old one whole.
TEST_F(ImportLimitsTest, AnExportRunningOutOfMemoryIsASetTooLarge) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more memory than any cap leaves";
#else
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        SetUp();
        const auto file = dir() / "set.bd";
        if (existing)
            writeFile(file, "old contents");
        const pid_t child = fork();
        if (child == 0) {
            CSD_Reset();
            CSD_InsertCave(0);
            CSD_SetDesc(std::string(12 * 1024 * 1024, 'd').c_str());
            const uint64_t cap = virtualMemory() + 4 * 1024 * 1024;
            const rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
            errno = 0;
            const int32_t result = CSD_Export(file.string().c_str(), 0, -1);
            _exit(result == GALLMOND_FILE_TOO_LARGE && errno != ENOMEM ? 99 : result);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), GALLMOND_FILE_TOO_LARGE);
        const std::vector<std::string> expected =
            existing ? std::vector<std::string>{"Gallmond.error.log", "set.bd"}
                     : std::vector<std::string>{"Gallmond.error.log"};
        EXPECT_EQ(qx7k::test::folderEntries(dir()), expected) << "no temporary file";
        if (existing) {
            EXPECT_EQ(readFile(file), "old contents");
        }
        EXPECT_TRUE(errorLog().ends_with(refusal(file, "OutOfMemory", "Exporting"))) << errorLog();
    }
#endif
}

TEST_F(ImportLimitsTest, AnExportStoppedByAnExceptionSaysWhichAndWhy) {
    EXPECT_EQ(guarded<int>(6, []() -> int { throw std::runtime_error("no such thing"); }), 6);
    guarded([] { throw std::bad_alloc(); });
    const std::string log = errorLog();
    EXPECT_NE(log.find("TestBody().Stopped.Exception[no such thing]\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("TestBody().Stopped.Exception[std::bad_alloc]\r\n"), std::string::npos) << log;
}

} // namespace
} // namespace gallmond::test
