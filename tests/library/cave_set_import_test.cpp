/*
 * Tests CSD_Import on BDCFF text and on the older format: game attributes, map codes, cave
 * parameters, maps, objects and demos, section nesting, and the remarks, log lines and
 * import-dirty flag that problems leave. Texts are written inline, imported through importText,
 * and read back through the C entry points or the CaveSetData class. Several inputs are given both
 * with LF and with CRLF ends, or with blanks after a tag, to show these do not change what is
 * read. The later tests check that repeated problem lines are capped within each import, with one
 * count line standing for the lines left out.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "log.h"
#include "reader_fixtures.h"
#include "test_support.h"
#include "tests/support/pipe_in_place.h"
#include "text_file.h"

#include <gallmond/gallmond.h>

#include <random>
#include <regex>

namespace gallmond::test {
namespace {

using ImportTest = LibraryTest;

// The log with the elapsed time masked.
std::string maskedTime(std::string log) {
    // Elapsed times differ from run to run; masking their digits lets expected lines be matched
    // exactly.
    return std::regex_replace(log, std::regex(R"(\.Time\[\d+\])"), ".Time[]");
}

TEST_F(ImportTest, GameSectionAndMapCodes) {
    CSD_SetupLogFileName("t.log");
    // The LF form and the CRLF form must give the same results. Remarks match exactly on the
    // second pass too, so an import starts from a clean set rather than adding to the previous
    // one.
    for (const std::string& text : {kGameFixture, toCrLf(kGameFixture)}) {
        ASSERT_EQ(importText(dir() / "game.bd", text), 0);
        EXPECT_STREQ(CSD_GetName(), "Test");
        EXPECT_EQ(CSD_AtParams()->initialLives, 4u);
        EXPECT_EQ(CSD_AtParams()->maximumLives, 10u);
        EXPECT_EQ(CSD_AtParams()->levels, 5u);
        CaveSetData& set = CaveSetData::Instance();
        // Remark texts holding % are kept as literal text.
        EXPECT_EQ(set.remarks(0), (std::vector<std::string>{"50%", "%s%n"}));
        EXPECT_EQ(set.remarks(1), (std::vector<std::string>{"UnrecognizedElementInMapCodes.Data[y=NOSUCH]"}));
        EXPECT_EQ(CSD_IsImportDirty(), 1);
        EXPECT_EQ(CSD_GetCaves(), 0u) << "nothing after [/game] is read";
        EXPECT_EQ(set.GetElementFromMapCode('x'), E_BOULDER);
        EXPECT_EQ(set.GetElementFromMapCode('z'), 41);
    }
    const std::string log = maskedTime(readFile(dir() / "t.log"));
    const std::string prefix = std::string(kStamp) + "[" + (dir() / "game.bd").string() + "].";
    // Each line must appear whole, between the file's prefix and CRLF, in the set's log file.
    for (const char* line : {"Importing.Format[BDCFF].>>", "Version[0.5].NotImplemented", "Name[Test]",
                             "Lives[4][10]", "Levels[5]", "Remark[50%]", "Remark[%s%n]",
                             "CaveSetData::ProcessSingleLine().UnrecognizedGameAttribute.Name[Foo].Data[1]",
                             "MapCode[x].Element[BOULDER]", "UnrecognizedElementInMapCodes.Data[y=NOSUCH]",
                             "Importing.Format[BDCFF].OK.ImportDirty[true].Time[]"})
        EXPECT_NE(log.find(prefix + line + "\r\n"), std::string::npos) << line << "\n" << log;
}

TEST_F(ImportTest, SingleGameLines) {
    struct Case {
        const char* line;
        uint32_t initial, maximum, levels;
        bool remark;
    };
    // Lives=4 sets the initial count and leaves the maximum at 99. An empty value keeps 3, and a
    // negative initial count gives 0. Levels values that are not a number, are blank, or are 7 add
    // one kind-1 remark, and 7 is cut to 5. A word after a valid 5 is ignored without a remark.
    const Case cases[] = {
        {"Lives=4", 4, 99, 1, false},       {"Lives=", 3, 99, 1, false},    {"Lives=-2 7", 0, 7, 1, false},
        {"Levels=abc", 3, 99, 1, true},     {"Levels=   ", 3, 99, 1, true}, {"Levels=7", 3, 99, 5, true},
        {"Levels=5 junk", 3, 99, 5, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(importText(dir() / "g.bd", std::string("[game]\n") + c.line + "\n[/game]\n"), 0);
        EXPECT_EQ(CSD_AtParams()->initialLives, c.initial) << c.line;
        EXPECT_EQ(CSD_AtParams()->maximumLives, c.maximum) << c.line;
        EXPECT_EQ(CSD_AtParams()->levels, c.levels) << c.line;
        EXPECT_EQ(CaveSetData::Instance().remarks(1).size(), c.remark ? 1u : 0u) << c.line;
    }
    // A BonusLife=x9 line given with no [game] section leaves bonusLife at 0.
    importText(dir() / "g.bd", "BonusLife=x9\n");
    EXPECT_EQ(CSD_AtParams()->bonusLife, 0u);
}

TEST_F(ImportTest, CavesWithMapsObjectsAndDemos) {
    std::vector<std::string> pictures;
    // The fixture is read in three forms: with LF ends, with CRLF ends, and without its last
    // character. All three must give the same caves and the same base picture.
    for (const std::string& text :
         {kCaveFixture, toCrLf(kCaveFixture), kCaveFixture.substr(0, kCaveFixture.size() - 1)}) {
        ASSERT_EQ(importText(dir() / "caves.bd", text), 0);
        ASSERT_EQ(CSD_GetCaves(), 2u);
        CaveData& first = *CaveSetData::Instance().AtCave(0);
        CaveParamsExt& p = first.AtParams();
        EXPECT_STREQ(CP_GetName(&p), "First");
        EXPECT_EQ(p.caveScheduling, 1);
        EXPECT_EQ(p.palTiming, 1) << "the defaults of bd1";
        EXPECT_EQ(p.width, 6u);
        EXPECT_EQ(p.height, 4u);
        EXPECT_EQ(p.caveTime[4], 60u);
        EXPECT_EQ(p.diamondsRequired[3], 5u);
        EXPECT_EQ(p.GetRandomFillElements(), 1u);
        EXPECT_EQ(p.colors[3].id, 2);
        EXPECT_EQ(first.remarks(RK_Original), std::vector<std::string>{"made for the tests"});
        EXPECT_STREQ(p.getDemoData(), "rrd ddl u");
        ASSERT_EQ(first.AtMapData().getObjectCount(), 1u);
        EXPECT_EQ(first.AtMapData().atObject(0)->levels, (std::array<uint8_t, 5>{0, 1, 1, 0, 0}));
        // A random cell in the base map is stored as E_VIRTUALRAND with 1.
        EXPECT_EQ(first.AtMapData().base()[cellIndex(4, 1)], (MapCell{E_VIRTUALRAND, 1}));
        pictures.push_back(picture(first.AtMapData().base(), 6, 4));

        CaveData& second = *CaveSetData::Instance().AtCave(1);
        // The second cave has no scheduling line of its own, so it gets 0 instead of taking the
        // first cave's value; its size comes from its map, with one import remark per side.
        EXPECT_EQ(second.AtParams().caveScheduling, 0) << "no scheduling line of its own";
        EXPECT_EQ(second.AtParams().width, 3u);
        EXPECT_EQ(second.AtParams().height, 2u);
        EXPECT_EQ(second.remarks(RK_Import),
                  (std::vector<std::string>{"CaveSizeNotDefined.ReadingFromMapData.SizeX[3]",
                                            "CaveSizeNotDefined.ReadingFromMapData.SizeY[2]"}));
        EXPECT_EQ(CSD_IsImportDirty(), 0);
    }
    EXPECT_EQ(pictures[0], "WWWWWW\nWP.d@W\nW rr W\nWWWWWW\n");
    EXPECT_EQ(pictures[1], pictures[0]);
    EXPECT_EQ(pictures[2], pictures[0]);

    // The first cave's level 2 shows the object, level 1 does not.
    EXPECT_EQ(MD_AtElement(CSD_AtMapData(0, 1, 0), 2, 2, 0)->element, E_DIAMOND);
    EXPECT_EQ(MD_AtElement(CSD_AtMapData(0, 0, 0), 2, 2, 0)->element, E_BOULDER);
}

// The CaveScheduling inside a Remark value does not count, so the first cave gets scheduling 0,
// palTiming 0 and an error line saying the default ms was used. The second cave's line, indented
// with blanks, is read as crli: scheduling 8 and dummyPenalty 1.
TEST_F(ImportTest, SchedulingComesFromTheCavesOwnLine) {
    CSD_SetupLogFileName("t.log");
    const std::string text = "[cave]\nRemark=see CaveScheduling=bd2\nName=A\n[/cave]\n"
                             "[cave]\n  CaveScheduling=crli\n[/cave]\n";
    ASSERT_EQ(importText(dir() / "s.bd", text), 0);
    EXPECT_EQ(CSD_AtCaveParams(0)->caveScheduling, 0);
    EXPECT_EQ(CSD_AtCaveParams(0)->palTiming, 0);
    EXPECT_EQ(CSD_AtCaveParams(1)->caveScheduling, 8);
    EXPECT_EQ(CSD_AtCaveParams(1)->dummyPenalty, 1);
    const std::string expected =
        "[" + (dir() / "s.bd").string() + "].CaveScheduling.NotDetected.UsingDefault[ms]";
    EXPECT_NE(errorLog().find(expected), std::string::npos);
}

// [objects] inside [map] is reported, and the W..W that follows is read as a map row. [map] inside
// [replay] is reported and dropped, and the replay gets a not-supported remark. The third row,
// which was never given, is random.
TEST_F(ImportTest, SectionNesting) {
    const std::string text = "[cave]\nSize=4 3 0 0 0 0\n[map]\nWWWW\n[objects]\nW..W\n[/map]\n"
                             "[replay]\n[map]\nWWWW\n[/map]\nignored=1\n[/replay]\n[/cave]\n";
    ASSERT_EQ(importText(dir() / "n.bd", text), 0);
    CaveData& cave = *CaveSetData::Instance().AtCave(0);
    EXPECT_EQ(picture(cave.AtMapData().base(), 4, 3), "WWWW\nW..W\n@@@@\n") << "a row not given is random";
    EXPECT_EQ(cave.AtMapData().getObjectCount(), 0u);
    const std::string log = errorLog();
    EXPECT_NE(log.find("CaveData::ProcessData().Tag[objects].FoundInsideTag[map]"), std::string::npos);
    EXPECT_NE(log.find("CaveData::ProcessData().Tag[map].FoundInsideTag[replay]"), std::string::npos);
    EXPECT_EQ(cave.remarks(RK_Import), std::vector<std::string>{"Replay.NotSupportedYet!"});
}

// 100000 nested [map] tags after [replay]: the import still returns 0 with one cave, and the set
// is marked dirty.
TEST_F(ImportTest, DeepNestingIsBounded) {
    std::string text = "[cave]\n[replay]\n";
    for (int i = 0; i < 100000; ++i)
        text += "[map]\n";
    ASSERT_EQ(importText(dir() / "deep.bd", text), 0);
    EXPECT_EQ(CSD_GetCaves(), 1u);
    EXPECT_EQ(CSD_IsImportDirty(), 1);
}

// Blanks and tabs after [/objects], as hand edits leave them, close the
// section: each cave keeps its own lines, and a save writes what it writes
// for the same set without them.
TEST_F(ImportTest, TextAfterClosingObjectsTagKeepsTheCavesApart) {
    const auto twoCaves = [](const std::string& afterFirst, const std::string& afterSecond) {
        std::string text = "[BDCFF]\n[game]\nName=Two\n";
        const std::string after[] = {afterFirst, afterSecond};
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i + 1);
            text += "[cave]\nName=C" + n +
                    "\nCaveScheduling=bd1\nSize=4 3 0 0 3 2\n[map]\nWWWW\nWP.W\nWWWW\n"
                    "[/map]\n[objects]\nPoint=2 1 DIAMOND\n[/objects]" +
                    after[i] + "\nDiamondsRequired=" + n + "\n[/cave]\n";
        }
        return text + "[/game]\n[/BDCFF]\n";
    };
    // The import and save without any trailing text give the reference bytes: two caves, with the
    // first cave's [/objects] followed directly by its [/cave].
    ASSERT_EQ(importText(dir() / "plain.bd", twoCaves("", "")), 0);
    ASSERT_EQ(CSD_Export("plain-saved.bd", 0, -1), 0);
    const std::string saved = readFile(dir() / "plain-saved.bd");
    ASSERT_NE(saved.find("Caves=2"), std::string::npos) << saved;
    ASSERT_NE(saved.find("[/objects]\r\n[/cave]\r\n\r\n[cave]\r\nName=C2\r\n"), std::string::npos) << saved;

    // Each pair adds text after the first and after the second cave's [/objects]: a blank, a tab,
    // and blanks before a comment.
    const std::pair<std::string, std::string> cases[] = {{" ", ""}, {"\t", " "}, {" \t; hand edit", "\t"}};
    for (const auto& [afterFirst, afterSecond] : cases) {
        SCOPED_TRACE(afterFirst + "|" + afterSecond);
        ASSERT_EQ(importText(dir() / "blanks.bd", twoCaves(afterFirst, afterSecond)), 0);
        ASSERT_EQ(CSD_GetCaves(), 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            const CaveData& cave = *CaveSetData::Instance().AtCave(i);
            EXPECT_STREQ(CP_GetName(CSD_AtCaveParams(i)), i == 0 ? "C1" : "C2");
            EXPECT_EQ(cave.AtParams().diamondsRequired[0], i + 1);
            EXPECT_EQ(cave.AtMapData().getObjectCount(), 1u);
            EXPECT_EQ(cave.remarks(RK_Import), std::vector<std::string>{});
        }
        EXPECT_EQ(CSD_IsImportDirty(), 0);
        ASSERT_EQ(CSD_Export("blanks-saved.bd", 0, -1), 0);
        EXPECT_EQ(readFile(dir() / "blanks-saved.bd"), saved);
    }
}

// Row 0 "  W" is missing cells 3 and 4, and row 2 "WW" is missing cells 2 to 4. Missing cells and
// the unknown Z are all random cells. Z is logged only to the set's log with ForcingRandom, while
// the missing cells of row 0 go to the error log one index at a time. Both problems mark the set
// and the cave dirty.
TEST_F(ImportTest, MapRows) {
    CSD_SetupLogFileName("t.log");
    const std::string text = "[cave]\nName=Rows\nSize=5 3\n[map]\n  W\nWZWWW\nWW\n[/map]\n[/cave]\n";
    ASSERT_EQ(importText(dir() / "m.bd", text), 0);
    CaveData& cave = *CaveSetData::Instance().AtCave(0);
    // Cells missing at the end of a row are random cells, like an unknown one.
    EXPECT_EQ(picture(cave.AtMapData().base(), 5, 3), "  W@@\nW@WWW\nWW@@@\n");
    for (const auto& [x, y] : {std::pair{1, 1}, {4, 0}, {2, 2}})
        EXPECT_EQ(cave.AtMapData().base()[cellIndex(x, y)], (MapCell{E_VIRTUALRAND, 1}));
    const std::string prefix = "[" + (dir() / "m.bd").string() + "].CaveIndex[0].CaveName[Rows].";
    const std::string log = readFile(dir() / "t.log");
    EXPECT_NE(log.find(prefix + "UnrecognizedElement.Index[1].Code[Z].Row[1].ForcingRandom"),
              std::string::npos);
    EXPECT_EQ(errorLog().find("ForcingRandom"), std::string::npos);
    for (int x : {3, 4})
        EXPECT_NE(
            errorLog().find(prefix + "MissingElement.Index[" + std::to_string(x) + "].Row[0].MapSizeX[5]"),
            std::string::npos);
    EXPECT_EQ(CSD_IsImportDirty(), 1);
    EXPECT_EQ(cave.AtParams().importDirty, 1);
    // ProcessMapRow called directly with a row index of 200 returns 7.
    EXPECT_EQ(cave.ProcessMapRow("WWW", 200), 7);
}

// A first row of 250 cells and 210 rows in all, one plus 209, are cut to 200 by 200, and the map
// still builds.
TEST_F(ImportTest, MapsNeverMakeACaveLargerThanTheLayer) {
    std::string text = "[cave]\n[map]\n" + std::string(250, 'W') + "\n";
    for (int i = 0; i < 209; ++i)
        text += "WWW\n";
    text += "[/map]\n[/cave]\n";
    ASSERT_EQ(importText(dir() / "big.bd", text), 0);
    EXPECT_EQ(CSD_AtCaveParams(0)->width, 200u);
    EXPECT_EQ(CSD_AtCaveParams(0)->height, 200u);
    ASSERT_NE(CSD_AtMapData(0, 0, 0), nullptr);
}

// [mapcodes] is ended by [cave] without its own closing tag. q=WALL still applies, so "qq" reads
// as the cells pictured "ww", and the missing tag leaves a set remark and the dirty flag.
TEST_F(ImportTest, MapCodesWithoutClosingTag) {
    const std::string text =
        "[game]\n[mapcodes]\nq=WALL\n[cave]\nSize=2 1\n[map]\nqq\n[/map]\n[/cave]\n[/game]\n";
    ASSERT_EQ(importText(dir() / "c.bd", text), 0);
    ASSERT_EQ(CSD_GetCaves(), 1u);
    EXPECT_EQ(picture(CaveSetData::Instance().AtCave(0)->AtMapData().base(), 2, 1), "ww\n");
    EXPECT_EQ(CaveSetData::Instance().remarks(1), std::vector<std::string>{"MissingClosingTag[mapcodes]"});
    EXPECT_EQ(CSD_IsImportDirty(), 1);
}

// A closing tag followed by blanks, a tab or a comment still closes the section, with no remark
// and no dirty flag.
TEST_F(ImportTest, MapCodesClosedWithTextAfterTheTag) {
    for (const char* closing : {"[/mapcodes] ", "[/mapcodes]\t", "  [/mapcodes] ; end"}) {
        SCOPED_TRACE(closing);
        const std::string text = std::string("[game]\n[mapcodes]\nq=WALL\n") + closing +
                                 "\n[cave]\nSize=2 1 0 0 1 0\n[map]\nqq\n[/map]\n[/cave]\n[/game]\n";
        ASSERT_EQ(importText(dir() / "c.bd", text), 0);
        ASSERT_EQ(CSD_GetCaves(), 1u);
        EXPECT_EQ(picture(CaveSetData::Instance().AtCave(0)->AtMapData().base(), 2, 1), "ww\n");
        EXPECT_TRUE(CaveSetData::Instance().remarks(1).empty());
        EXPECT_EQ(CSD_IsImportDirty(), 0);
    }
}

TEST_F(ImportTest, MapCodesAndRowsPastTheWidth) {
    // The first code given to a character stays; a code overrides the map
    // character of an element; characters above 127 are codes like any other;
    // a row longer than the cave keeps its cells.
    const std::string text = "[game]\n[mapcodes]\nq=WALL\nq=BOULDER\nr=DIAMOND\n\xE9=AMOEBA\n[/mapcodes]\n"
                             "[cave]\nSize=3 2\n[map]\nqr\xE9W.\nd\xE8W\n[/map]\n[/cave]\n[/game]\n";
    ASSERT_EQ(importText(dir() / "codes.bd", text), 0);
    ASSERT_EQ(CSD_GetCaves(), 1u);
    const MapLayer& base = CaveSetData::Instance().AtCave(0)->AtMapData().base();
    EXPECT_EQ(picture(base, 5, 2), "wdaW.\nd@W..\n");
    EXPECT_EQ(base[cellIndex(1, 1)], (MapCell{E_VIRTUALRAND, 1}));

    // The next import without [mapcodes] reads the characters as elements again.
    ASSERT_EQ(importText(dir() / "plain.bd", "[cave]\nSize=2 1\n[map]\nqr\n[/map]\n[/cave]\n"), 0);
    EXPECT_EQ(picture(CaveSetData::Instance().AtCave(0)->AtMapData().base(), 2, 1), "qr\n");
}

TEST_F(ImportTest, ObjectsBeforeAnyCave) {
    ASSERT_EQ(importText(dir() / "o.bd", "[game]\n[objects]\n[/objects]\n[/game]\n"), 0);
    EXPECT_NE(errorLog().find("CaveSetData::ProcessAsBDCFF().Tag[objects].Before[cave]"), std::string::npos);
}

// A null name returns 6. A missing file, a folder and a pipe each return 1, and a missing file's
// name is still kept as CurrentFileName. The pipe must not block waiting for a writer. Format 2
// returns 6 and reads no caves.
TEST_F(ImportTest, FilesThatCannotBeRead) {
    CSD_SetupLogFileName("t.log");
    EXPECT_EQ(CSD_Import(nullptr, 0), 6);
    EXPECT_EQ(CSD_Import((dir() / "missing.bd").string().c_str(), 0), 1);
    EXPECT_EQ(CaveSetData::Instance().CurrentFileName, (dir() / "missing.bd").string());
    std::filesystem::create_directory(dir() / "folder.bd");
    EXPECT_EQ(CSD_Import((dir() / "folder.bd").string().c_str(), 0), 1);
    {
        const qx7k::test::PipeInPlace pipe(dir() / "pipe.bd");
        EXPECT_EQ(CSD_Import((dir() / "pipe.bd").string().c_str(), 0), 1);
        EXPECT_FALSE(pipe.blocked()) << "the import waited for a writer of the pipe";
    }
    EXPECT_EQ(importText(dir() / "f.bd", kCaveFixture, 2), 6);
    EXPECT_EQ(CSD_GetCaves(), 0u);
    const std::string log = errorLog();
    EXPECT_NE(log.find("CaveSetData::Import().!FileName"), std::string::npos);
    EXPECT_NE(log.find("CaveSetData::Import().LF_Read().FileName[" + (dir() / "missing.bd").string() +
                       "].Format[BDCFF]"),
              std::string::npos);
    EXPECT_NE(log.find("Importing.FormatNotSupported.Format[NewQX7K]"), std::string::npos);
}

TEST_F(ImportTest, DamagedFilesStillLoadWhatTheyCan) {
    // The fixture is cut just before "ddl", and the first cave, named First, is still loaded.
    const std::string truncated = kCaveFixture.substr(0, kCaveFixture.find("ddl"));
    ASSERT_EQ(importText(dir() / "t.bd", truncated), 0);
    EXPECT_EQ(CSD_GetCaves(), 1u);
    EXPECT_STREQ(CP_GetName(CSD_AtCaveParams(0)), "First");

    // A fixed seed makes the 20 rounds of 4096 bytes the same on every run. About a quarter of the
    // bytes are drawn from the tag characters, so broken sections come up often, and each import
    // must still return 0.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(4096, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() % 4 == 0 ? "[]=\n/"[random() % 5] : random() % 256);
        EXPECT_EQ(importText(dir() / "r.bd", bytes), 0);
    }
    // A 100000-character name, a CaveTime of 50000 nines and an unknown key. The time is capped at
    // 4294967295, the largest uint32_t, and the unknown key marks the set dirty.
    std::string longLines = "[cave]\nName=" + std::string(100000, 'n') +
                            "\nCaveTime=" + std::string(50000, '9') + "\nUnknownKey=x\n[/cave]\n";
    ASSERT_EQ(importText(dir() / "l.bd", longLines), 0);
    EXPECT_EQ(CSD_GetCaves(), 1u);
    EXPECT_EQ(CSD_AtCaveParams(0)->caveTime[0], 4294967295u);
    EXPECT_EQ(CSD_IsImportDirty(), 1);
}

// The lines of a log that hold the text: the count lines, or the others.
std::size_t linesWith(const std::string& log, const std::string& text, bool countLines = false) {
    std::size_t lines = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(log.data() + start, end - start);
        const bool count = line.find(".RepeatedLines.NotWritten[") != std::string_view::npos;
        lines += line.find(text) != std::string_view::npos && count == countLines;
    }
    return lines;
}

// Each import writes 20 lines of a kind and then one count line. The 200 rows within the map give
// 200 unknown-element lines: 20 written, 180 counted. The 30 rows past the map give 10 counted,
// and the 25 early [objects] give 5 counted. Over two imports that is 40 lines and two count lines
// per kind. Unknown elements go only to the log, tag errors only to the error log, and invalid
// rows to both.
TEST_F(ImportTest, RepeatedProblemLinesAreCappedWithinEachImport) {
    CSD_SetupLogFileName("t.log");
    // 25 failed preconditions, then 200 rows with an unknown element and 30
    // rows past the map's last row.
    const std::string text = "[game]\n" + repeated("[objects]\n", 25) + "[cave]\nName=Rows\n[map]\n" +
                             repeated("WZW\n", 230) + "[/map]\n[/cave]\n[/game]\n";
    for (int import = 0; import < 2; ++import)
        ASSERT_EQ(importText(dir() / "rows.bd", text), 0);
    const std::string log = readFile(dir() / "t.log");
    const std::string errors = errorLog();
    const std::string prefix = std::string(kStamp) + "[" + (dir() / "rows.bd").string() + "].";
    const std::string cells = prefix + "RepeatedLines.NotWritten[180].Kind[CaveIndex[].CaveName[]."
                                       "UnrecognizedElement.Index[].Code[].Row[].ForcingRandom]\r\n";
    const std::string rows =
        prefix +
        "RepeatedLines.NotWritten[10].Kind[CaveIndex[].CaveName[].InvalidRowIndex.Row[].MapMaxSizeY[]."
        "Skipping]\r\n";
    const std::string tags =
        std::string(kStamp) +
        "CaveSetData::Import().RepeatedLines.NotWritten[5].Kind[CaveSetData::ProcessAsBDCFF()."
        "Tag[].Before[]]\r\n";
    struct Case {
        const std::string& file;
        std::string text;
        std::size_t lines;
        std::string countLine;
    };
    // The count lines' Kind fields hold each line with its bracket values emptied.
    for (const Case& c :
         {Case{log, "UnrecognizedElement.", 40, cells}, Case{errors, "UnrecognizedElement.", 0, ""},
          Case{log, "InvalidRowIndex.", 40, rows}, Case{errors, "InvalidRowIndex.", 40, rows},
          Case{errors, "Tag[objects].Before[cave]", 40, tags}, Case{log, "Tag[", 0, ""}}) {
        SCOPED_TRACE(c.text + (&c.file == &log ? " in the log" : " in the error log"));
        EXPECT_EQ(linesWith(c.file, c.text), c.lines) << "the first 20 of each import";
        if (c.countLine.empty()) {
            EXPECT_EQ(linesWith(c.file, c.text, true), 0u);
            continue;
        }
        std::size_t counts = 0;
        for (std::size_t at = c.file.find(c.countLine); at != std::string::npos;
             at = c.file.find(c.countLine, at + 1))
            ++counts;
        EXPECT_EQ(counts, 2u) << "one count line per import";
    }
    EXPECT_EQ(linesWith(log, "Remark[import].CaveSizeNotDefined.ReadingFromMapData.SizeY[230]"), 2u)
        << "other kinds are written";
}

// '[' and ']' in a line's values change its kind: each character is counted
// under its own kind, as every line would be when made.
TEST_F(ImportTest, BracketsInAMapRowAreCountedUnderTheirOwnKinds) {
    CSD_SetupLogFileName("t.log");
    const std::string row = std::string(25, 'Z') + std::string(25, '[') + std::string(25, ']');
    ASSERT_EQ(importText(dir() / "b.bd", "[cave]\nName=B\nSize=75 1\n[map]\n" + row + "\n[/map]\n[/cave]\n"),
              0);
    const std::string log = readFile(dir() / "t.log");
    EXPECT_EQ(linesWith(log, "UnrecognizedElement.Index["), 3 * RepeatCap::kRepeatsWritten);
    for (const char code : {'Z', '[', ']'})
        EXPECT_EQ(linesWith(log, std::string(".Code[") + code + "].Row[0]"), RepeatCap::kRepeatsWritten)
            << code;
    EXPECT_EQ(
        linesWith(log, "RepeatedLines.NotWritten[5].Kind[CaveIndex[].CaveName[].UnrecognizedElement.", true),
        3u);
}

// A file may repeat a line that is logged plainly (here the set's date, echoed
// as read): past the cap's bytes such lines are counted too.
TEST_F(ImportTest, PlainLinesOfAFloodedFileAreBounded) {
    CSD_SetupLogFileName("t.log");
    const std::size_t lines = 20000;
    ASSERT_EQ(importText(dir() / "dates.bd", "[game]\n" + repeated("Date=x\n", lines) + "[/game]\n"), 0);
    const std::string log = readFile(dir() / "t.log");
    EXPECT_LT(log.size(), RepeatCap::kBytesWritten + 4096);
    const std::size_t written = linesWith(log, "].Date[x]");
    EXPECT_GT(written, 1000u);
    const std::string count =
        "RepeatedLines.NotWritten[" + std::to_string(lines - written) + "].Kind[Date[]]\r\n";
    const std::size_t at = log.find(count);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(log.find("Importing.Format[BDCFF].OK.", at), std::string::npos)
        << "the import's last line follows";
}

TEST_F(ImportTest, OlderFormatSetLevel) {
    // Only the set level is checked here. The first cave is a complete 1 x 1
    // cave (eighteen empty colour values), so its reader stops behind its map.
    const std::string text =
        "(\n  my\tcave\nx)}\n1,1,0,0,0,0,0,0,x," + std::string(18, ',') + "{#\na) b ( c }rest";
    // Format argument 1 reads the older layout. The description "  my\tcave\nx" comes back as "
    // mycave x": the tab is dropped and the newline becomes a blank.
    ASSERT_EQ(importText(dir() / "old.map", text, 1), 0);
    ASSERT_EQ(CSD_GetCaves(), 2u);
    EXPECT_STREQ(CP_GetDesc(CSD_AtCaveParams(0)), "  mycave x");
    EXPECT_EQ(CSD_AtParams()->levels, 1u);
}

} // namespace
} // namespace gallmond::test
