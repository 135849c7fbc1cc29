/*
 * Tests MapData::ConvertMapToObjects, which turns a drawn cave into a list of objects and resets
 * the cave area of both layers to the initial fill, and ConvertObjectsToMap, which draws objects
 * back into the base layer. The fixture sends the log to t.log and reads it back as stamp-free
 * lines. shown gives the level -1 view of the cave area, and emptied checks the reset after a
 * conversion. Tests compare shown before and after a conversion, golden object lists and the log
 * line for each configuration. They also cover the cases where a conversion is undone or never
 * starts, and the exported C calls.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "converter_maps.h"
#include "converter_passes.h"
#include "keywords.h"
#include "log.h"
#include "test_support.h"

#include <gallmond/gallmond.h>

#include <random>

namespace gallmond::test {
namespace {

class MapToObjectsTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        CSD_SetupLogFileName("t.log");
    }
    std::string log() const { return readFile(dir() / "t.log"); }
    // The log's lines without their time stamps and CR LF.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        const std::string text = log();
        // The last line is taken even without a trailing CR LF. A text ending in CR LF yields no
        // empty last line, because pos then reaches the end.
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t end = text.find("\r\n", pos);
            std::string line = text.substr(pos, end - pos);
            // rfind at position 0 is a prefix test: only a stamp at the start of a line is
            // removed.
            if (line.rfind(kStamp, 0) == 0)
                line.erase(0, std::string(kStamp).size());
            lines.push_back(line);
            pos = end == std::string::npos ? text.size() : end + 2;
        }
        return lines;
    }
};

// framed adds the border, giving the 40 x 22 cave whose golden list is a steel Rectangle at 0 0 39
// 21 with a dirt FillRect inside.
std::vector<std::string> steelAroundDirt() {
    return framed(std::vector<std::string>(20, std::string(38, '.')));
}

// What a build for no particular level shows over the cave area.
std::vector<MapCell> shown(CaveData& cave) {
    // Level -1 shows flagged cells as the random marker or fill instead of drawn values, so the
    // snapshot depends on no seed.
    cave.AtMapData().Init(-1, MM_Play);
    std::vector<MapCell> cells;
    for (uint32_t y = 0; y < cave.AtParams().height; ++y)
        for (uint32_t x = 0; x < cave.AtParams().width; ++x)
            cells.push_back(cave.AtMapData().play()[cellIndex(x, y)]);
    return cells;
}

// Compares only element and flag, field by field.
bool sameCell(MapCell left, MapCell right) {
    return left.element == right.element && left.flag == right.flag;
}

bool sameCells(const std::vector<MapCell>& left, const std::vector<MapCell>& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), sameCell);
}

// Compares whole layers, including cells outside the cave area.
bool sameLayer(const MapLayer& left, const MapLayer& right) {
    return std::equal(left.begin(), left.end(), right.begin(), sameCell);
}

// Every cell of the cave area of both layers is {initial fill, 1}.
bool emptied(const CaveData& cave) {
    const MapData& map = cave.AtMapData();
    for (uint32_t y = 0; y < cave.AtParams().height; ++y)
        for (uint32_t x = 0; x < cave.AtParams().width; ++x)
            for (const MapLayer* layer : {&map.base(), &map.play()}) {
                const MapCell c = (*layer)[cellIndex(x, y)];
                if (c.element != cave.AtParams().initialFill || c.flag != 1)
                    return false;
            }
    return true;
}

TEST_F(MapToObjectsTest, SteelFrameAroundDirtBecomesTwoObjectsOfTheFirstConfiguration) {
    auto cave = caveOf(steelAroundDirt());
    cave->AtParams().SetText(CK_Name, "Alpha");
    // The index and name set here appear as "[03][Alpha]" in the log prefix below.
    cave->setIndex(3);
    cave->AtMapData().ConvertMapToObjects();
    std::string objects;
    ExportCaveObjects(cave->AtMapData(), objects);
    EXPECT_EQ(objects, "Rectangle=0 0 39 21 STEELWALL\nFillRect=1 1 38 20 DIRT DIRT\n");

    const std::string p = "[].[03][Alpha].MapData::ConvertMapToObjects().";
    const char* middles[kConverterConfigurations] = {
        "Border|InitialFill|Complex|LineHVOnly",
        "Border|Complex|LineHVOnly",
        "Border|InitialFill|Complex",
        "Border|Complex",
        "Border|InitialFill|Complex|Raster|LineHVOnly",
        "Border|Complex|Raster|LineHVOnly",
        "Border|InitialFill|Complex|Raster",
        "Border|Complex|Raster",
        "Border|InitialFill|Raster|Complex|LineHVOnly",
        "Border|Raster|Complex|LineHVOnly",
        "Border|InitialFill|Raster|Complex",
        "Border|Raster|Complex",
    };
    std::vector<std::string> expected;
    // Configurations 9 and 11 find three objects and every other finds two. Configuration 0 is
    // chosen with two, and the largest count, three, is reported as MaxObjects.
    for (uint32_t c = 0; c < kConverterConfigurations; ++c)
        expected.push_back(p + SPRTS("Extracting.Config[%u].Time[0].Objects[%u].|%s|Line|RasterSq|Point|", c,
                                     c == 9 || c == 11 ? 3u : 2u, middles[c]));
    expected.push_back(p + "BestConfig[0].Objects[2].MaxObjects[3]");
    expected.push_back(p + "Objects[2].Time[0]");
    EXPECT_EQ(logLines(), expected);
    EXPECT_TRUE(emptied(*cave));
    EXPECT_EQ(errorLog(), "");
}

TEST_F(MapToObjectsTest, AFailedInitialFillSkipsTheOtherConfigurationsWithIt) {
    std::vector<std::string> rows = steelAroundDirt();
    // This random cell lands at (20, 10), in the middle of the dirt.
    rows[10][20] = '@';
    auto cave = caveOf(rows);
    cave->AtMapData().ConvertMapToObjects();
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "[].[00][].InitialFill.Failed.OptimzingSomeConfigs...");
    for (uint32_t c = 0; c < kConverterConfigurations; ++c) {
        const std::string head = SPRTS("ConvertMapToObjects().Extracting.Config[%u].", c);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& text) {
            return text.find(head) != std::string::npos;
        });
        ASSERT_NE(line, lines.end()) << c;
        // The configurations listing InitialFill in the table above are 0, 2, 4, 6, 8 and 10. All
        // but 0 are skipped after the failure; 0 still has its own extracting line.
        const bool skipped = c == 2 || c == 4 || c == 6 || c == 8 || c == 10;
        EXPECT_EQ(line->find(head + "Skipping.|") != std::string::npos, skipped) << *line;
    }
    EXPECT_EQ(log().find("MapConversion.Fail"), std::string::npos);
}

TEST_F(MapToObjectsTest, GoldenObjectLists) {
    struct Case {
        std::vector<std::string> rows;
        const char* objects;
    };
    const Case cases[] = {
        {steelAroundDirt(), "Rectangle=0 0 39 21 STEELWALL\nFillRect=1 1 38 20 DIRT DIRT\n"},
        // DIAMOND every third column and second row inside dirt.
        {framed({"..........", ".d..d..d..", "..........", ".d..d..d..", "..........", ".d..d..d.."}),
         "Rectangle=0 0 11 7 STEELWALL\nFillRect=1 1 10 6 DIRT DIRT\nRaster=2 2 3 3 3 2 DIAMOND\n"},
        // Two boulders and a diamond among random cells.
        {framed({"@@@@@@", "@rr@@@", "@@@@@@", "@@@@d@", "@@@@@@"}),
         "Rectangle=0 0 7 6 STEELWALL\nFillRect=2 2 3 2 BOULDER BOULDER\nPoint=5 4 DIAMOND\n"},
        // A wall and a diagonal of diamonds in space.
        {framed({"        ", "        ", " wwwwww ", "   d    ", "    d   ", "     d  "}),
         "Rectangle=0 0 9 7 STEELWALL\nFillRect=1 1 8 6 SPACE SPACE\nLine=2 3 7 3 WALL\nLine=4 4 6 6 "
         "DIAMOND\n"},
    };
    for (const Case& c : cases) {
        auto cave = caveOf(c.rows);
        cave->AtMapData().ConvertObjectsToMap();
        const std::vector<MapCell> before = shown(*cave);
        cave->AtMapData().ConvertMapToObjects();
        std::string objects;
        ExportCaveObjects(cave->AtMapData(), objects);
        EXPECT_EQ(objects, c.objects);
        EXPECT_TRUE(emptied(*cave));
        EXPECT_TRUE(sameCells(shown(*cave), before)) << c.objects;
    }
    EXPECT_EQ(log().find("MapConversion.Fail"), std::string::npos);
    EXPECT_EQ(errorLog(), "");
}

TEST_F(MapToObjectsTest, BothLayersHoldTheInitialFillLeftToTheRandomFill) {
    auto cave = caveOf(framed({"ddd.", "...."}));
    cave->AtParams().initialFill = E_SPACE;
    // (6, 0) lies just past the 6-cell width, so the conversion must leave it alone.
    cave->AtMapData().base()[cellIndex(6, 0)] = MapCell{E_BOULDER, 0}; // outside the cave
    cave->AtMapData().ConvertMapToObjects();
    EXPECT_TRUE(emptied(*cave));
    EXPECT_EQ(cave->AtMapData().base()[cellIndex(6, 0)].element, E_BOULDER);
    EXPECT_EQ(cave->AtMapData().getObjectCount(), 3u);
}

// A random steel-framed cave drawn from objects, with some cells left to the
// random fill.
void drawGeneratedCave(CaveData& cave, uint32_t seed) {
    static const CEID kElements[] = {E_SPACE,    E_BOULDER,   E_DIAMOND, E_WALL,
                                     E_FIREFLYl, E_MAGICWALL, E_AMOEBA};
    std::mt19937 rng(seed);
    auto element = [&] { return kElements[rng() % std::size(kElements)]; };
    // Returns a value from 1 to limit - 1, so at(39) and at(21) keep positions inside the steel
    // frame.
    auto at = [&](int32_t limit) {
        return static_cast<int32_t>(1 + rng() % static_cast<uint32_t>(limit - 1));
    };
    MapData& map = cave.AtMapData();
    for (uint32_t y = 1; y < 21; ++y)
        for (uint32_t x = 1; x < 39; ++x)
            map.base()[cellIndex(x, y)] = MapCell{E_DIRT, uint8_t(rng() % 20 == 0)};
    auto& objects = map.objects();
    const int count = 8 + static_cast<int>(rng() % 20);
    for (int i = 0; i < count; ++i) {
        const MapPos a{at(39), at(21)};
        const MapPos b{at(39), at(21)};
        const MapPos low{std::min(a.x, b.x), std::min(a.y, b.y)},
            high{std::max(a.x, b.x), std::max(a.y, b.y)};
        switch (rng() % 6) {
        case 0:
            objects.push_back(std::make_unique<CaveObjectPoint>(element(), a));
            break;
        case 1:
            objects.push_back(std::make_unique<CaveObjectLine>(element(), a, b));
            break;
        case 2:
            objects.push_back(std::make_unique<CaveObjectRectangle>(element(), low, high));
            break;
        case 3:
            objects.push_back(std::make_unique<CaveObjectFillRect>(element(), element(), low, high));
            break;
        default: {
            const MapPos steps{1 + int32_t(rng() % 4), 1 + int32_t(rng() % 3)};
            // The counts keep the last raster cell at or before column 38 and row 20. For example,
            // a.x = 30 with step 4 gives 1 + 8 / 4 = 3 columns: 30, 34 and 38.
            const MapPos counts{1 + (38 - a.x) / steps.x, 1 + (20 - a.y) / steps.y};
            objects.push_back(std::make_unique<CaveObjectRaster>(
                element(), a,
                MapPos{1 + int32_t(rng() % uint32_t(counts.x)), 1 + int32_t(rng() % uint32_t(counts.y))},
                steps));
            break;
        }
        }
    }
}

TEST_F(MapToObjectsTest, ObjectsToMapAndBackShowTheSameCave) {
    // Each seed gives the same cave on every run because std::mt19937 is seeded explicitly.
    for (uint32_t seed = 0; seed < 24; ++seed) {
        CaveData cave(context(), 0);
        drawGeneratedCave(cave, seed);
        cave.AtMapData().ConvertObjectsToMap();
        // Drawing the objects empties the list, so the conversion below starts from a map alone.
        ASSERT_EQ(cave.AtMapData().getObjectCount(), 0u);
        const std::vector<MapCell> snapshot = shown(cave);
        cave.AtMapData().ConvertMapToObjects();
        EXPECT_TRUE(emptied(cave)) << seed;
        EXPECT_GT(cave.AtMapData().getObjectCount(), 0u);
        EXPECT_TRUE(sameCells(shown(cave), snapshot)) << seed;
        EXPECT_EQ(cave.GetRemarksCount(RK_Validate), 0u) << seed;
    }
    EXPECT_EQ(log().find("MapConversion.Fail"), std::string::npos);
    EXPECT_EQ(errorLog(), "");
}

TEST_F(MapToObjectsTest, NoisyMapsConvertAndShowTheSameCave) {
    for (uint32_t seed = 0; seed < 6; ++seed) {
        std::vector<std::string> rows = noisyRows(seed, 38, 20, 3 + seed, seed % 2 == 0 ? 0 : 10);
        auto cave = caveOf(framed(rows));
        const std::vector<MapCell> before = shown(*cave);
        cave->AtMapData().ConvertMapToObjects();
        EXPECT_TRUE(emptied(*cave)) << seed;
        EXPECT_TRUE(sameCells(shown(*cave), before)) << seed;
    }
    EXPECT_EQ(log().find("MapConversion.Fail"), std::string::npos);
}

// A naive search would test some 10^11 cells here; the editor converts while
// it saves, so bench/converter_bench.cpp keeps the time of such maps in view.
TEST_F(MapToObjectsTest, ALargeNoisyMapConverts) {
    // The map is 150 x 150 with its frame; only the shown view and the absence of a validate
    // remark are checked.
    auto cave = caveOf(framed(noisyRows(150, 148, 148, 6, 0)));
    const std::vector<MapCell> before = shown(*cave);
    cave->AtMapData().ConvertMapToObjects();
    EXPECT_TRUE(sameCells(shown(*cave), before));
    EXPECT_EQ(cave->GetRemarksCount(RK_Validate), 0u);
}

TEST_F(MapToObjectsTest, AConversionThatDoesNotShowTheSameCaveIsUndone) {
    // A random cell in the frame: once the cave has objects, the forced steel
    // frame covers it, which the drawn map did not.
    std::vector<std::string> rows = steelAroundDirt();
    rows[5][0] = '@';
    auto cave = caveOf(rows);
    MapData& map = cave->AtMapData();
    // The amoeba exists only in the play layer, so the restore must bring back the play layer too,
    // not only the base layer.
    map.play()[cellIndex(7, 7)] = MapCell{E_AMOEBA, 0};
    const auto base = std::make_unique<MapLayer>(map.base());
    const auto play = std::make_unique<MapLayer>(map.play());
    map.ConvertMapToObjects();
    EXPECT_EQ(map.getObjectCount(), 0u);
    EXPECT_TRUE(sameLayer(*base, map.base()));
    EXPECT_TRUE(sameLayer(*play, map.play()));
    ASSERT_EQ(cave->GetRemarksCount(RK_Validate), 1u);
    EXPECT_STREQ(cave->GetRemark(RK_Validate, 0), "MapConversion.Fail");
    EXPECT_EQ(cave->AtParams().IsCaveDirty(), 1);
    const std::string p = "[].[00][].MapData::ConvertMapToObjects().";
    // The failing cell is (0, 5): the drawn map held flagged dirt there, but the converted one
    // holds unflagged steel.
    const std::string cell = p + "MapConversion.Fail[0/5].Clean[DIRT/1].Temp[STEELWALL/0]";
    EXPECT_NE(errorLog().find(cell), std::string::npos);
    EXPECT_NE(errorLog().find(p + "MapConversion.Fail\r\n"), std::string::npos);
    EXPECT_NE(log().find(cell), std::string::npos);
    EXPECT_NE(log().find("DebugMapView.Type[1]"), std::string::npos);
    EXPECT_NE(log().find("DebugMapView.Type[2]"), std::string::npos);
    EXPECT_NE(log().find(p + "Objects[0].Time[0]"), std::string::npos);
}

TEST_F(MapToObjectsTest, ACellOfNoElementKeepsTheMapAsItIs) {
    auto cave = caveOf(steelAroundDirt());
    // Element value 45 names no element, so it appears as '?' in the failure line, and the base
    // layer is kept as it was.
    cave->AtMapData().base()[cellIndex(4, 4)] = MapCell{45, 0};
    const auto base = std::make_unique<MapLayer>(cave->AtMapData().base());
    cave->AtMapData().ConvertMapToObjects();
    EXPECT_EQ(cave->AtMapData().getObjectCount(), 0u);
    EXPECT_TRUE(sameLayer(*base, cave->AtMapData().base()));
    EXPECT_EQ(cave->GetRemarksCount(RK_Validate), 1u);
    EXPECT_NE(errorLog().find("MapConversion.Fail[4/4].Clean[?/0].Temp[DIRT/0]"), std::string::npos);
}

TEST_F(MapToObjectsTest, ObjectsTheCaveHadStayBehindTheNewOnes) {
    auto cave = caveOf(steelAroundDirt());
    MapData& map = cave->AtMapData();
    map.objects().push_back(std::make_unique<CaveObjectPoint>(E_DIAMOND, MapPos{5, 5}));
    const std::vector<MapCell> before = shown(*cave);
    map.ConvertMapToObjects();
    std::string objects;
    ExportCaveObjects(map, objects);
    // The new objects come first, and the point the cave already had follows them.
    EXPECT_EQ(objects, "Rectangle=0 0 39 21 STEELWALL\nFillRect=1 1 38 20 DIRT DIRT\nPoint=5 5 DIAMOND\n");
    EXPECT_TRUE(sameCells(shown(*cave), before));
    // The base layer alone never showed the diamond; that is only noted.
    EXPECT_NE(log().find("ConvertMapToObjects().Fail.MapOK[false]"), std::string::npos);
    EXPECT_EQ(log().find("MapConversion.Fail"), std::string::npos);
    EXPECT_EQ(cave->GetRemarksCount(RK_Validate), 0u);
}

TEST_F(MapToObjectsTest, ACaveWithoutWidthOrHeightIsLeftAlone) {
    // A zero width or height stops the conversion before anything is logged, and the frame cell
    // keeps flag 0.
    for (const MapPos size : {MapPos{0, 22}, MapPos{40, 0}}) {
        auto cave = caveOf(steelAroundDirt());
        cave->AtParams().width = static_cast<uint32_t>(size.x);
        cave->AtParams().height = static_cast<uint32_t>(size.y);
        cave->AtMapData().ConvertMapToObjects();
        EXPECT_EQ(cave->AtMapData().getObjectCount(), 0u);
        EXPECT_EQ(cave->AtMapData().base()[cellIndex(0, 0)].element, E_STEELWALL);
        EXPECT_EQ(cave->AtMapData().base()[cellIndex(0, 0)].flag, 0);
    }
    EXPECT_EQ(log(), "");
}

TEST_F(MapToObjectsTest, ObjectsToMapDrawsThemIntoTheBaseLayer) {
    CaveData cave(context(), 0);
    MapData& map = cave.AtMapData();
    // This FillRect is built with one element, and its cells are drawn unflagged.
    map.objects().push_back(std::make_unique<CaveObjectFillRect>(E_DIAMOND, MapPos{1, 1}, MapPos{2, 2}));
    map.ConvertObjectsToMap();
    EXPECT_EQ(map.getObjectCount(), 0u);
    EXPECT_EQ(map.base()[cellIndex(2, 2)].element, E_DIAMOND);
    EXPECT_EQ(map.base()[cellIndex(2, 2)].flag, 0);
    // The forced steel frame came with the objects.
    EXPECT_EQ(map.base()[cellIndex(39, 21)].element, E_STEELWALL);
    EXPECT_EQ(map.base()[cellIndex(39, 21)].flag, 0);
    // A cell no object covers keeps flag 1, leaving it to the random fill.
    EXPECT_EQ(map.base()[cellIndex(3, 3)].flag, 1);
}

TEST_F(MapToObjectsTest, ThroughTheExports) {
    CSD_Reset();
    CSD_InsertCave(0);
    CaveParamsBlock* p = CSD_AtCaveParams(0);
    MapDataHandle* m = CSD_AtMapData(0, -1, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(m, nullptr);
    for (uint32_t y = 0; y < p->height; ++y)
        for (uint32_t x = 0; x < p->width; ++x) {
            // The frame is steel and the inside space, all flagged; the conversion finds two
            // objects.
            const bool frame = x == 0 || y == 0 || x + 1 == p->width || y + 1 == p->height;
            ASSERT_EQ(MD_SetElement(m, x, y, frame ? E_STEELWALL : E_SPACE, 1), 0);
        }
    CP_ConvertMapToObjects(p);
    MapData& map = CaveSetData::Instance().AtCave(0)->AtMapData();
    EXPECT_EQ(map.getObjectCount(), 2u);
    CP_ConvertObjectsToMap(p);
    EXPECT_EQ(map.getObjectCount(), 0u);
    // After the round trip the inside is drawn by an object, so it is unflagged space.
    EXPECT_EQ(MD_AtElement(m, 5, 5, 1)->element, E_SPACE);
    EXPECT_EQ(MD_AtElement(m, 5, 5, 1)->flag, 0);

    // A null block is a bad argument: it reaches no cave, not even the only one.
    CP_ConvertMapToObjects(nullptr);
    EXPECT_EQ(map.getObjectCount(), 0u);
    map.objects().push_back(std::make_unique<CaveObjectPoint>(E_DIAMOND, MapPos{5, 5}));
    CP_ConvertObjectsToMap(nullptr);
    EXPECT_EQ(map.getObjectCount(), 1u);
    EXPECT_EQ(MD_AtElement(m, 5, 5, 1)->element, E_SPACE);
}

} // namespace
} // namespace gallmond::test
