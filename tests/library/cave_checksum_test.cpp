/*
 * Checks the cave checksum from CaveData::GetCRC for each version argument. Version 1 over a
 * hand-built bd1 fixture is compared with values worked out by hand. It is also checked for its
 * byte shape, for which edits change it and for stability on oversized sizes. Older-format caves
 * are checked separately: their checksum is the same for every version and comes from the block
 * text, whether that text is set directly or imported from a file.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "colors.h"
#include "keywords.h"
#include "old_format_fixtures.h"
#include "test_support.h"

#include <functional>

namespace gallmond::test {
namespace {

using CaveChecksumTest = LibraryTest;

// Byte 0 is the lowest byte of the checksum.
uint32_t byteOf(uint32_t crc, int index) { return (crc >> (8 * index)) & 0xFF; }

// A bd1 cave of 10 x 4 with texts, random fill, colours, map cells and objects;
// its checksum was worked out by hand from the rules.
void buildSecondFixture(CaveData& cave) {
    CaveParamsExt& p = cave.AtParams();
    p.Reset(1);
    p.width = 10;
    p.height = 4;
    p.visibleX2 = 9;
    p.visibleY2 = 3;
    p.diamondValue = 5;
    p.extraDiamondValue = 10;
    const uint32_t required[] = {12, 13, 14, 15, 16};
    std::copy(std::begin(required), std::end(required), p.diamondsRequired);
    std::fill(std::begin(p.caveTime), std::end(p.caveTime), 150u);
    const int32_t seeds[] = {1, 2, 3, 4, -5};
    std::copy(std::begin(seeds), std::end(seeds), p.randSeed);
    *p.PushRandomFillElement() = RandomFillEntry{E_BOULDER, {}, 50};
    *p.PushRandomFillElement() = RandomFillEntry{E_DIAMOND, {}, 9};
    p.SetText(CK_Name, "Zig");
    // The literal is split so that 'A' is not read as part of the \xE9 hex escape.
    p.SetText(CK_Story, "\xE9"
                        "A");
    p.colors[2] = kPredefinedCaveColors[2];
    p.colors[3] = makeCaveColor(GALLMOND_CCID_CUSTOM);
    p.colors[9] = makeCaveColor(GALLMOND_CCID_CUSTOM, 0x010203);
    MapLayer& base = cave.AtMapData().base();
    for (uint32_t x = 0; x < 10; ++x)
        base[cellIndex(x, 0)] = {E_STEELWALL, 0};
    base[cellIndex(1, 1)] = {E_INBOX, 0};
    base[cellIndex(8, 2)] = {E_OUTBOX, 0};
    // The virtual random cell carries flag 1, so the flag byte of a base cell is non-zero
    // somewhere in the fixture.
    base[cellIndex(4, 1)] = {E_VIRTUALRAND, 1};
    auto& objects = cave.AtMapData().objects();
    objects.push_back(std::make_unique<CaveObjectPoint>(E_DIAMOND, MapPos{3, 2}));
    objects.push_back(std::make_unique<CaveObjectLine>(E_WALL, MapPos{0, 3}, MapPos{9, 3}));
}

TEST_F(CaveChecksumTest, FixtureCavesGiveTheValuesWorkedOutByHand) {
    CaveData standard(context(), 0);
    EXPECT_EQ(standard.GetCRC(1), 0x010119F9u);
    CaveData second(context(), 1);
    buildSecondFixture(second);
    EXPECT_EQ(second.GetCRC(1), 0x0137F127u);
}

// The CR LF in "A\r\nB" leaves the sum equal to that of "AB". The high byte 0xE9 adds in as
// 0xFFFFFFE9. All three versions give the same sum.
TEST_F(CaveChecksumTest, OlderFormatCavesSumTheirBlockText) {
    struct Case {
        const char* text;
        uint32_t sum;
    };
    for (const Case& c :
         {Case{"", 0}, Case{"A", 65}, Case{"AB", 4355}, Case{"A\r\nB", 4355}, Case{"\xE9", 0xFFFFFFE9u}}) {
        CaveData cave(context());
        cave.AtParams().oldFormat = 1;
        cave.AtParams().setOldSourceText(c.text);
        for (uint32_t version : {0u, 1u, 2u})
            EXPECT_EQ(cave.GetCRC(version), c.sum) << c.text << " version " << version;
    }
}

TEST_F(CaveChecksumTest, OlderFormatFilesAreSummedAsRead) {
    // Writes an older-format file with a fixed header and colours, resets the set, and imports it.
    // It expects exactly one cave and returns that cave's version 1 checksum.
    const auto crcOf = [&](const std::string& block) {
        writeFile(dir() / "old.map",
                  "(A cave)\n}\n4,2,12,5,100,4,8,150,b,\n" + std::string(kOldColours) + block);
        CSD_Reset();
        EXPECT_EQ(CSD_Import("old.map", 1), 0);
        EXPECT_EQ(CSD_GetCaves(), 1u);
        return CSD_GetCaveCRC(0, 1);
    };
    const uint32_t crc = crcOf("{\n#.o*\n,Z&W\n");
    EXPECT_NE(crc, 0u);
    EXPECT_EQ(CSD_GetCaveCRC(0, 0), crc);
    EXPECT_EQ(CSD_GetCaveCRC(0, 2), crc);
    // CR LF line endings in the file give the same checksum; changing one map character gives a
    // different one.
    EXPECT_EQ(crcOf("{\r\n#.o*\r\n,Z&W\r\n"), crc);
    EXPECT_NE(crcOf("{\n#.o*\n,Z&.\n"), crc);
}

// Byte 1 of the checksum follows the map and byte 2 the objects. Byte 2 is 0x01 with no objects
// and 0x0B with one point. A zero width brings byte 1 back to 0x01.
TEST_F(CaveChecksumTest, MapAndObjectBytes) {
    CaveData cave(context());
    CaveParamsExt& p = cave.AtParams();
    p.width = 2;
    p.height = 1;
    cave.AtMapData().base()[cellIndex(0, 0)] = {E_DIRT, 0};
    cave.AtMapData().base()[cellIndex(1, 0)] = {E_BOULDER, 0};
    EXPECT_EQ(byteOf(cave.GetCRC(1), 1), 0x11u);
    EXPECT_EQ(byteOf(cave.GetCRC(1), 2), 0x01u) << "no objects";
    auto point = std::make_unique<CaveObjectPoint>();
    ASSERT_EQ(point->Import("3 4 DIAMOND"), 0);
    cave.AtMapData().objects().push_back(std::move(point));
    EXPECT_EQ(byteOf(cave.GetCRC(1), 2), 0x0Bu);
    p.width = 0;
    EXPECT_EQ(byteOf(cave.GetCRC(1), 1), 0x01u);
}

// Version 2 gives 0x02000000 and version 0 gives 0 for this fixture.
TEST_F(CaveChecksumTest, VersionsAndShape) {
    CaveData cave(context());
    buildSecondFixture(cave);
    EXPECT_EQ(cave.GetCRC(2), 0x02000000u);
    EXPECT_EQ(cave.GetCRC(0), 0u);
    for (uint32_t crc : {cave.GetCRC(1), CaveData(context()).GetCRC(1)}) {
        // For the fixture and for a default cave alike, version 1 has 1 in the top byte and an odd
        // value in each of the three lower bytes.
        EXPECT_EQ(crc >> 24, 1u);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(byteOf(crc, n) & 1, 1u);
    }
}

// Each case is an edit that either must or must not move the version 1 checksum away from the
// unchanged fixture.
TEST_F(CaveChecksumTest, WhatCountsAndWhatDoesNot) {
    struct Case {
        const char* what;
        std::function<void(CaveData&)> change;
        bool changes;
    };
    const Case cases[] = {
        {"remark", [](CaveData& cave) { cave.AddRemark("note", RK_Custom, false); }, false},
        {"demo text", [](CaveData& cave) { cave.AtParams().SetDemoData("RRDD"); }, false},
        {"slime probability", [](CaveData& cave) { cave.AtParams().slimePermeability[3] = 0.5f; }, false},
        {"play cell",
         [](CaveData& cave) {
             cave.AtMapData().play()[cellIndex(2, 2)] = {E_SPACE, 0};
         },
         false},
        {"object level", [](CaveData& cave) { cave.AtMapData().atObject(0)->levels[2] = 0; }, false},
        {"index and dirty flags",
         [](CaveData& cave) {
             cave.setIndex(7);
             cave.AtParams().importDirty = cave.AtParams().caveDirty = cave.AtParams().sameOnAllLevels = 1;
         },
         false},
        {"seed of level 5", [](CaveData& cave) { cave.AtParams().randSeed[4] = 99; }, true},
        {"green of colour 9", [](CaveData& cave) { cave.AtParams().colors[9].green = 200; }, true},
        {"story character",
         [](CaveData& cave) {
             cave.AtParams().SetText(CK_Story, "\xE9"
                                               "B");
         },
         true},
        {"base-cell flag", [](CaveData& cave) { cave.AtMapData().base()[cellIndex(2, 2)].flag ^= 1; }, true},
        {"sixth object value", [](CaveData& cave) { cave.AtMapData().atObject(1)->values[5] = 1; }, true},
        {"PAL timing", [](CaveData& cave) { cave.AtParams().palTiming = 0; }, true},
        {"scheduling", [](CaveData& cave) { cave.AtParams().caveScheduling = 2; }, true},
        {"size variation", [](CaveData& cave) { cave.AtParams().sizeVariationDiamond = 0.31f; }, true},
    };
    // Two fresh fixtures per case, so one case's edit never reaches another.
    for (const Case& c : cases) {
        CaveData reference(context());
        buildSecondFixture(reference);
        CaveData changed(context());
        buildSecondFixture(changed);
        c.change(changed);
        EXPECT_EQ(changed.GetCRC(1) != reference.GetCRC(1), c.changes) << c.what;
    }
}

// A size far beyond the map must give a repeatable checksum, leave the play layer as it was and
// log no error.
TEST_F(CaveChecksumTest, SizeBeyondTheMapIsBoundedAndNothingChanges) {
    CaveData cave(context());
    buildSecondFixture(cave);
    cave.AtParams().width = 5000;
    cave.AtParams().height = 70000;
    const MapLayer play = cave.AtMapData().play();
    const uint32_t first = cave.GetCRC(1);
    EXPECT_EQ(cave.GetCRC(1), first);
    EXPECT_EQ(cave.AtMapData().play(), play);
    EXPECT_EQ(errorLog(), "");
}

} // namespace
} // namespace gallmond::test
