/*
 * Checks how single attribute lines are imported into a cave's parameters. Most tests build a
 * fresh CaveData, pass one line to ImportAttribute with section value 1, and then inspect the
 * fields and the import remarks. Some tests first route logging to t.log with CSD_SetupLogFileName
 * and switch on keywordTraces entries, so that the echoed lines and error lines can be compared
 * with exact text. Each log line is kStamp, then "[].", then the message, then CRLF.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "colors.h"
#include "test_support.h"
#include "tests/support/german_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace gallmond::test {
namespace {

using AttributeReaderTest = LibraryTest;

// Returns the remarks of one kind as a vector, so a test can compare it whole or read front().
std::vector<std::string> remarks(const CaveData& cave, uint8_t kind) { return cave.remarks(kind); }

// Copies a fixed array into a vector, taking N from the array type, so a five-slot field compares
// with a vector literal in a single expression.
template <typename T, std::size_t N> std::vector<T> levels(const T (&values)[N]) {
    return std::vector<T>(std::begin(values), std::end(values));
}

TEST_F(AttributeReaderTest, EveryKeyIntoItsField) {
    struct Case {
        const char* line;
        std::function<bool(const CaveParamsExt&)> check;
    };
    using U = std::vector<uint32_t>;
    // A single value for a five-level field fills all five slots: "CaveTime=150  " gives five 150s
    // even with two trailing spaces. CaveScheduling ignores case and trailing space, so "MAX",
    // "BD1" and "bd1 " all give 9. The threshold cases show that 0.227 gives 199 while 0.227273
    // gives 200, so the scaled value is cut down, not rounded.
    const Case cases[] = {
        {"Name=Intro", [](auto& params) { return std::string(params.GetText(0)) == "Intro"; }},
        {"Date=2024-03-07", [](auto& params) { return std::string(params.GetText(1)) == "2024-03-07"; }},
        {"Author=Me", [](auto& params) { return std::string(params.GetText(2)) == "Me"; }},
        {"WWW=example", [](auto& params) { return std::string(params.GetText(3)) == "example"; }},
        {"Description=A cave", [](auto& params) { return std::string(params.GetText(4)) == "A cave"; }},
        {"Story=Once", [](auto& params) { return std::string(params.GetText(58)) == "Once"; }},
        {"Difficulty=hard", [](auto& params) { return std::string(params.GetText(59)) == "hard"; }},
        {"Intermission=yes",
         [](auto& params) { return params.intermission == 1 && params.width == 20 && params.height == 12; }},
        {"Intermission=0", [](auto& params) { return params.intermission == 0 && params.width == 40; }},
        {"IntermissionProperties.instantlife=true",
         [](auto& params) { return params.intermissionInstantLife == 1; }},
        {"IntermissionProperties.rewardlife=0",
         [](auto& params) { return params.intermissionRewardLife == 0; }},
        {"Size=30 15 1 2 28 13",
         [](auto& params) {
             // Size with six values also sets the visible rectangle and marks the size as given.
             // The next case shows that four zeros make the rectangle run to width - 1 and height
             // - 1, which is 29 by 14.
             return params.width == 30 && params.height == 15 && params.visibleX1 == 1 &&
                    params.visibleY2 == 13 && params.sizeGiven();
         }},
        {"Size=30 15 0 0 0 0", [](auto& params) { return params.visibleX2 == 29 && params.visibleY2 == 14; }},
        {"DiamondValue=10",
         [](auto& params) { return params.diamondValue == 10 && params.extraDiamondValue == 10; }},
        {"DiamondValue=10 15",
         [](auto& params) { return params.diamondValue == 10 && params.extraDiamondValue == 15; }},
        {"DiamondsRequired=10 11 12 13 14 15",
         [](auto& params) {
             // Only five levels exist, so the sixth value, 15, is dropped.
             return levels(params.diamondsRequired) == U{10, 11, 12, 13, 14};
         }},
        {"CaveTime=150  ", [](auto& params) { return levels(params.caveTime) == U(5, 150); }},
        {"InitialFill=boulder", [](auto& params) { return params.initialFill == E_BOULDER; }},
        {"RandSeed=5",
         [](auto& params) {
             // Unlike the other five-level fields, one seed fills only the first slot and leaves
             // the other four at 0.
             return levels(params.randSeed) == std::vector<int32_t>{5, 0, 0, 0, 0};
         }},
        {"RandSeed=-1 2 -3 4 5",
         [](auto& params) {
             // Seeds are signed, so negative values are kept as given.
             return levels(params.randSeed) == std::vector<int32_t>{-1, 2, -3, 4, 5};
         }},
        {"MagicWallTime=20", [](auto& params) { return levels(params.magicWallTime) == U(5, 20); }},
        {"MagicWallProperties.waitforhatching=1",
         [](auto& params) { return params.magicWallWaitsForHatching == 1; }},
        {"MagicWallProperties.convertamoeba=true",
         [](auto& params) { return params.magicWallConvertsAmoeba == 1; }},
        {"AmoebaTime=1 2 3 4 5",
         [](auto& params) {
             // Five values go to the five levels in order.
             return levels(params.amoebaTime) == U{1, 2, 3, 4, 5};
         }},
        {"AmoebaGrowthProb=0.5 0.125",
         [](auto& params) { return params.amoebaGrowthSlow == 0.5f && params.amoebaGrowthFast == 0.125f; }},
        {"AmoebaThreshold=0.227273",
         [](auto& params) { return levels(params.amoebaThreshold) == U(5, 200); }},
        {"AmoebaThreshold=0.340909",
         [](auto& params) { return levels(params.amoebaThreshold) == U(5, 300); }},
        {"AmoebaThreshold=0.227", [](auto& params) { return levels(params.amoebaThreshold) == U(5, 199); }},
        {"AmoebaThreshold=0", [](auto& params) { return levels(params.amoebaThreshold) == U(5, 0); }},
        {"AmoebaProperties.immediately=0", [](auto& params) { return params.amoebaImmediately == 0; }},
        {"AmoebaProperties.waitforhatching=y",
         [](auto& params) { return params.amoebaWaitsForHatching == 1; }},
        {"PenaltyTime=7", [](auto& params) { return levels(params.penaltyTime) == U(5, 7); }},
        {"BonusLife=1000", [](auto& params) { return params.bonusLife == 1000u; }},
        {"ColorsQX7KRand=0.1 0.2 0.3",
         [](auto& params) {
             // Three values fill the dirt, boulder and diamond size variations in that order.
             return params.sizeVariationDirt == 0.1f && params.sizeVariationBoulder == 0.2f &&
                    params.sizeVariationDiamond == 0.3f;
         }},
        {"SlimePermeabilityC64=8",
         [](auto& params) {
             // The C64 form also sets slimeMode to 1. The plain form in the next case sets it to
             // 0, and that case checks slot 4.
             return levels(params.slimePermeabilityC64) == U(5, 8) && params.slimeMode == 1;
         }},
        {"SlimePermeability=0.5",
         [](auto& params) { return params.slimePermeability[4] == 0.5f && params.slimeMode == 0; }},
        {"CaveScheduling=bd2", [](auto& params) { return params.caveScheduling == 2; }},
        {"CaveScheduling=MAX", [](auto& params) { return params.caveScheduling == 9; }},
        {"CaveScheduling=BD1", [](auto& params) { return params.caveScheduling == 9; }},
        {"CaveScheduling=bd1 ", [](auto& params) { return params.caveScheduling == 9; }},
        {"CaveDelay=12", [](auto& params) { return levels(params.caveDelay) == U(5, 12); }},
        {"FrameTime=150 140 130 120 110",
         [](auto& params) {
             // Five values go to the five levels in order.
             return levels(params.frameTime) == U{150, 140, 130, 120, 110};
         }},
        {"PALTiming=true", [](auto& params) { return params.palTiming == 1; }},
        {"PushingBoulderProb=0.5 0.75",
         [](auto& params) {
             // Two values fill the two pushing probabilities in order.
             return params.pushingBoulderProb1 == 0.5f && params.pushingBoulderProb2 == 0.75f;
         }},
        {"TimeValue=3", [](auto& params) { return levels(params.timeValue) == U(5, 3); }},
        {"HatchingDelay=30", [](auto& params) { return levels(params.hatchingDelay) == U(5, 30); }},
        {"HatchingTime=4", [](auto& params) { return levels(params.hatchingTime) == U(5, 4); }},
        {"ExtendedQX7K=1", [](auto& params) { return params.extendedQX7K == 1; }},
        {"RandomElementsOnBorder=true", [](auto& params) { return params.randomElementsOnBorder == 1; }},
        {"DummyProperties.destructable=1", [](auto& params) { return params.dummyDestructable == 1; }},
        {"ShortExplosions=true", [](auto& params) { return params.caveScheduling == 0; }},
    };
    for (const Case& c : cases) {
        CaveData cave(context(), 0);
        // A fresh cave per line keeps one case's fields from leaking into the next.
        cave.AtParams().ImportAttribute(c.line, 1);
        EXPECT_TRUE(c.check(cave.AtParams())) << c.line;
        // gtest evaluates the streamed message only when the expectation fails, so front() is
        // reached only when a remark exists.
        EXPECT_TRUE(remarks(cave, RK_Import).empty()) << c.line << ": " << remarks(cave, RK_Import).front();
    }
}

// Each bad line must leave importDirty at 1, and its first remark must match exactly. Spaces
// around '=' stay in the key and the value, so "Name = Intro" is unrecognized. InitialFill keeps a
// trailing space and so fails, unlike CaveScheduling. "destructable=1" passes silently in the
// first test, while "=0" gives a remark here.
TEST_F(AttributeReaderTest, ProblemsBecomeImportRemarks) {
    struct Case {
        const char* line;
        const char* remark;
    };
    const Case cases[] = {
        {"Name = Intro", "CaveAttribute.Unrecognized.Attribute[Name ].Data[ Intro]"},
        {"SlimePredictable=true", "CaveAttribute.Unrecognized.Attribute[SlimePredictable].Data[true]"},
        {"RandomFillArrayQX7K=1 2", "CaveAttribute.Unrecognized.Attribute[RandomFillArrayQX7K].Data[1 2]"},
        {"HatchingDelay=30 25", "MissingData.HatchingDelay"},
        {"Size=40 22", "MissingData.Size"},
        {"RandSeed=1 2", "MissingData.RandSeed"},
        {"InitialFill=Lava", "Missing.InitialFill.UsingDefault[DIRT]"},
        {"InitialFill=DIRT ", "Missing.InitialFill.UsingDefault[DIRT]"},
        {"DummyProperties.diamondcollector=1", "Voodoo.bCollectsDiamonds==true"},
        {"DummyProperties.penalty=yes", "Voodoo.bDiesByStone==true"},
        {"DummyProperties.destructable=0", "Voodoo.bDisappearInExplosion==false"},
        {"DummyProperties.alwayskillsplayer=1", "Voodoo.bAnyHurtKillsPlayer==true"},
        {"Size=300 300 0 0 0 0", "Size.OutOfRange.SizeX[300].Clamped[200]"},
        {"CaveTime=99999999999", "CaveAttribute.OutOfRange.Attribute[CaveTime].Data[99999999999]"},
        {"AmoebaGrowthProb=1e99 0.5", "CaveAttribute.OutOfRange.Attribute[AmoebaGrowthProb].Data[1e99 0.5]"},
    };
    for (const Case& c : cases) {
        CaveData cave(context(), 0);
        cave.AtParams().ImportAttribute(c.line, 1);
        ASSERT_FALSE(remarks(cave, RK_Import).empty()) << c.line;
        EXPECT_EQ(remarks(cave, RK_Import).front(), c.remark);
        EXPECT_EQ(cave.AtParams().importDirty, 1) << c.line;
    }
    // A 100-character value shows in the remark cut down to its first 64 characters.
    const std::string longValue(100, 'x');
    CaveData cave(context(), 0);
    cave.AtParams().ImportAttribute("Unknown=" + longValue, 1);
    EXPECT_EQ(remarks(cave, RK_Import).front(),
              "CaveAttribute.Unrecognized.Attribute[Unknown].Data[" + std::string(64, 'x') + "]");
}

// These lines have no value, no '=', no key, or are a ';' comment. None of them may change a
// single byte of the parameter block or add a remark.
TEST_F(AttributeReaderTest, LinesThatChangeNothing) {
    for (const char* line : {"CaveTime=", "CaveTime", "", "; comment=1", "=5"}) {
        CaveData cave(context(), 0);
        const CaveParamsBlock before = cave.AtParams();
        cave.AtParams().ImportAttribute(line, 1);
        // The cast limits the comparison to the CaveParamsBlock part of the CaveParamsExt object.
        EXPECT_EQ(std::memcmp(&before, static_cast<CaveParamsBlock*>(&cave.AtParams()), sizeof before), 0)
            << line;
        EXPECT_EQ(cave.GetRemarksCount(RK_Import), 0u) << line;
    }
    CaveData cave(context(), 0);
    // With section value 3 the line is ignored, and caveTime[0] keeps the 999 that a fresh cave
    // holds here.
    cave.AtParams().ImportAttribute("CaveTime=5", 3);
    EXPECT_EQ(cave.AtParams().caveTime[0], 999u) << "outside a [cave] section";
}

TEST_F(AttributeReaderTest, SizeClampsAndKeepsTheCaveInsideTheLayer) {
    CaveData cave(context(), 0);
    // -1 is read as unsigned and wraps to 4294967295. That value is above the limit, so the width
    // is clamped to 200 and the remark shows the wrapped number.
    cave.AtParams().ImportAttribute("Size=-1 22 0 0 0 0", 1);
    EXPECT_EQ(cave.AtParams().width, 200u);
    EXPECT_EQ(cave.AtParams().height, 22u);
    EXPECT_EQ(remarks(cave, RK_Import).front(), "Size.OutOfRange.SizeX[4294967295].Clamped[200]");
}

// Three colours fill slots 2 to 4, with #FF0000 stored as id 16 and red 255. Slots 5 to 9 are then
// copies of those three: 5 and 7 copy slot 4, 6 copies slot 2, and 8 and 9 copy slot 3.
TEST_F(AttributeReaderTest, Colours) {
    CaveData cave(context(), 0);
    CaveParamsExt& p = cave.AtParams();
    p.ImportAttribute("Colors=Black Red #FF0000", 1);
    EXPECT_EQ(p.colorCount(), 3u);
    EXPECT_EQ(p.colors[0].id, 0);
    EXPECT_EQ(p.colors[1].id, 0);
    EXPECT_EQ(p.colors[2].id, 0);
    EXPECT_EQ(p.colors[3].id, 2);
    EXPECT_EQ(p.colors[4].id, 16);
    EXPECT_EQ(p.colors[4].red, 255);
    EXPECT_EQ(p.colors[5], p.colors[4]);
    EXPECT_EQ(p.colors[7], p.colors[4]);
    EXPECT_EQ(p.colors[6], p.colors[2]);
    EXPECT_EQ(p.colors[8], p.colors[3]);
    EXPECT_EQ(p.colors[9], p.colors[3]);

    // Seven colours set colorCount to 7 and fill slots 0 to 6 in order. Slot 7 then holds id 5, a
    // copy of one of them.
    p.ImportAttribute("Colors=White Red Cyan Purple Green Blue Yellow", 1);
    EXPECT_EQ(p.colorCount(), 7u);
    EXPECT_EQ(p.colors[0].id, 1);
    EXPECT_EQ(p.colors[6].id, 7);
    EXPECT_EQ(p.colors[7].id, 5);
    // ColorsQX7K changes slots 7 to 9 of the set made by the previous line.
    p.ImportAttribute("ColorsQX7K=atari1A #7ABFC7 black LightRed", 1);
    EXPECT_EQ(p.colors[7].id, 16);
    EXPECT_EQ(p.colors[7].red, 216);
    EXPECT_EQ(p.colors[7].green, 160);
    EXPECT_EQ(p.colors[7].blue, 12);
    EXPECT_EQ(p.colors[8].id, 3);
    EXPECT_EQ(p.colors[9].id, 16);
    EXPECT_EQ(p.colors[9].blue, 11);

    // A count of four colours is rejected: colorCount drops to 0 and every slot's id becomes 0. A
    // single colour is also too few. Both problems are written to t.log and to errorLog with the
    // same text.
    CSD_SetupLogFileName("t.log");
    p.ImportAttribute("Colors=1 2 3 4", 1);
    EXPECT_EQ(p.colorCount(), 0u);
    for (const CaveColor& slot : p.colors)
        EXPECT_EQ(slot.id, 0);
    p.ImportAttribute("Colors=Red", 1);
    const std::string stamp = kStamp;
    const std::string expected =
        stamp + "[].CaveParamsExt::ImportAttrColors().NonStandardColorsCount.Data[1 2 3 4]\r\n" + stamp +
        "[].CaveParamsExt::ImportAttrColors().NotEnoughColorsGiven.Data[Red]\r\n";
    EXPECT_EQ(readFile(dir() / "t.log"), expected);
    EXPECT_EQ(errorLog(), expected);
}

// Entries come in element and probability pairs. BOULDER 50 is kept. DIAMOND 0 is skipped and only
// logged. LAVA is skipped with a remark. The trailing DIRT has no probability and adds nothing,
// not even a remark.
TEST_F(AttributeReaderTest, RandomFillPairs) {
    CSD_SetupLogFileName("t.log");
    CSD_AtParams()->keywordTraces[19] = 1;
    CaveData cave(context(), 0);
    CaveParamsExt& p = cave.AtParams();
    p.ImportAttribute("RandomFill=BOULDER 50 DIAMOND 0 LAVA 20 DIRT", 1);
    ASSERT_EQ(p.GetRandomFillElements(), 1u);
    EXPECT_EQ(p.AtRandomFillElement(0)->element, E_BOULDER);
    EXPECT_EQ(p.AtRandomFillElement(0)->probability, 50);
    EXPECT_EQ(remarks(cave, RK_Import),
              std::vector<std::string>{"RandomFill.NotRecognized.Element[LAVA].Skipping..."});
    const std::string log = readFile(dir() / "t.log");
    // Both skipped entries are logged as RandomFill[1], so the index counts accepted entries only.
    EXPECT_NE(log.find("[].RandomFill[0].Element[BOULDER].Probability[50]\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[].RandomFill[1].Element[DIAMOND].Probability[0].InvalidProbability.Skipping...\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("[].RandomFill[1].Element[LAVA].Probability[20].ElementNotRecognized.Skipping...\r\n"),
              std::string::npos);

    // RandomFillQX7K adds to the existing list, which makes two entries. A plain RandomFill line
    // then replaces the whole list.
    p.ImportAttribute("RandomFillQX7K=WALL 30", 1);
    EXPECT_EQ(p.GetRandomFillElements(), 2u);
    EXPECT_EQ(p.probabilityMap().size(), 2u);
    p.ImportAttribute("RandomFill=SPACE 10", 1);
    EXPECT_EQ(p.GetRandomFillElements(), 1u);
}

// InitialFill drops every object and refills the base map, and it does so even for an unknown
// element, which falls back to dirt. The second field of each refilled cell becomes 1.
TEST_F(AttributeReaderTest, InitialFillClearsTheMapAndObjects) {
    CaveData cave(context(), 0);
    cave.AtMapData().base()[0] = MapCell{E_WALL, 0};
    cave.AtMapData().objects().push_back(std::make_unique<CaveObjectPoint>(E_WALL, MapPos{1, 1}));
    cave.AtParams().ImportAttribute("InitialFill=Lava", 1);
    EXPECT_EQ(cave.AtMapData().getObjectCount(), 0u);
    EXPECT_EQ(cave.AtMapData().base()[0], (MapCell{E_DIRT, 1}));
    cave.AtParams().ImportAttribute("InitialFill=SPACE", 1);
    EXPECT_EQ(cave.AtMapData().base()[0], (MapCell{E_SPACE, 1}));
}

// Only the traced keys echo a line, so the untraced Date line writes nothing. The log ends with
// seven lines for eight inputs.
TEST_F(AttributeReaderTest, EchoLines) {
    CSD_SetupLogFileName("t.log");
    for (uint8_t key : {0, 5, 7, 10, 29, 30})
        CSD_AtParams()->keywordTraces[key] = 1;
    CaveData cave(context(), 0);
    for (const char* line : {"CaveTime=150", "PALTiming=true", "Intermission=1", "InitialFill=dirt",
                             "CaveScheduling=bd1", "CaveScheduling=x", "Name=Intro", "Date=not traced"})
        cave.AtParams().ImportAttribute(line, 1);
    std::string expected;
    // The CaveTime echo shows one OK value and four UsingPrev copies, one for each remaining
    // level. The Intermission echo shows the forced 20 by 12 size.
    for (const char* echo :
         {"CaveTime.OK[150].UsingPrev[150].UsingPrev[150].UsingPrev[150].UsingPrev[150]", "PALTiming[true]",
          "Intermission[true].ForceMapSize[20][12]", "InitialFill.OK[DIRT]", "CaveScheduling[bd1]",
          "CaveScheduling[Invalid]", "Name[Intro]"})
        expected += std::string(kStamp) + "[]." + echo + "\r\n";
    EXPECT_EQ(readFile(dir() / "t.log"), expected);
}

// A German locale's decimal comma must not change what is read or logged.
TEST_F(AttributeReaderTest, NumbersDoNotFollowTheLocale) {
    if (!qx7k::test::enterGermanLocale(dir()))
        GTEST_SKIP() << "no German locale can be made here";
    char buffer[16];
    // Checks that the comma locale is really in force before the import, so that a pass here
    // proves something.
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    EXPECT_STREQ(buffer, "0,5") << "the locale is in force";
    CSD_SetupLogFileName("t.log");
    CSD_AtParams()->keywordTraces[15] = 1;
    CaveData cave(context(), 0);
    cave.AtParams().ImportAttribute("AmoebaGrowthProb=0.5 0.25", 1);
    // The "C" locale is restored straight after the import, so the checks and any later tests run
    // in it.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(cave.AtParams().amoebaGrowthSlow, 0.5f);
    EXPECT_EQ(cave.AtParams().amoebaGrowthFast, 0.25f);
    // The log keeps a decimal point with six places even though the import ran under the comma
    // locale.
    EXPECT_EQ(readFile(dir() / "t.log"),
              std::string(kStamp) + "[].AmoebaGrowthProb.OK[0.500000].OK[0.250000]\r\n");
}

} // namespace
} // namespace gallmond::test
