/*
 * Tests MapData's level building: the default cave, clearing a layer to a width and height, the
 * set's shared work map, and building a play layer from the base layer with the classic and the
 * older-format random fill. They also cover single-cell edits, exported rows, and sizes past the
 * 200 x 200 layers. Most tests size a cave and paint its base layer through makeCave, then call
 * Init, Clear or an export and compare cells, a picture of the layer or the log. Some checks read
 * state held by the set rather than the cave: context().workMap(), the generator states in
 * CaveSetData::Instance(), and context().shared.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "test_support.h"

#include <gallmond/gallmond.h>

namespace gallmond::test {
namespace {

using MapDataTest = LibraryTest;

// A cave of width x height cells whose base layer is all the given element, unflagged.
std::unique_ptr<CaveData> makeCave(uint32_t width, uint32_t height, CEID element = E_DIRT, uint8_t flag = 0) {
    auto cave = std::make_unique<CaveData>(context(), 0);
    cave->AtParams().width = width;
    cave->AtParams().height = height;
    // Only cells inside the new width and height are painted; the rest of the base layer keeps
    // what the constructor put there.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            cave->AtMapData().base()[cellIndex(x, y)] = MapCell{element, flag};
    return cave;
}

// Appends an entry to the cave's random-fill list and returns it, so a test can change it further.
RandomFillEntry* push(CaveParamsExt& params, CEID element, int32_t probability) {
    RandomFillEntry* e = params.PushRandomFillElement();
    e->element = element;
    e->probability = probability;
    return e;
}

TEST_F(MapDataTest, ConstructionLeavesTheClearedDefaultCave) {
    CaveData cave(context());
    const MapData& map = cave.AtMapData();
    // The default area is 40 x 22. (39, 21) is its last dirt cell, and steel lies just past it in
    // the base layer, the play layer and the work map.
    EXPECT_EQ(map.base()[cellIndex(39, 21)].element, E_DIRT);
    EXPECT_EQ(map.base()[cellIndex(40, 21)].element, E_STEELWALL);
    EXPECT_EQ(map.play()[cellIndex(0, 22)].element, E_STEELWALL);
    EXPECT_EQ(map.base()[cellIndex(5, 5)].flag, 1);
    EXPECT_EQ(context().workMap()[cellIndex(199, 199)].element, E_STEELWALL);
    EXPECT_EQ(map.getObjectCount(), 0u);
    EXPECT_EQ(map.GetElementCount(E_DIRT, 0), 0u);
    // All 880 dirt cells are counted when the second argument is 1, and none when it is 0.
    EXPECT_EQ(map.GetElementCount(E_DIRT, 1), 40u * 22u);
}

// Every cell of a cleared layer, for corners of every shape, over a layer
// that held something else.
TEST_F(MapDataTest, AClearedLayerHoldsTheFillInItsCornerAndTheBorderElsewhere) {
    const MapCell inside{E_SPACE, 1}, outside{E_STEELWALL, 1};
    struct Size {
        uint32_t width, height;
    };
    auto layer = std::make_unique<MapLayer>();
    // The sizes include zero widths and heights, the full 200 x 200 layer and one short of it.
    for (Size size : {Size{6, 4}, Size{0, 0}, Size{0, 5}, Size{5, 0}, Size{1, 1}, Size{200, 200},
                      Size{200, 1}, Size{1, 200}, Size{199, 199}}) {
        // Refilling with unflagged diamond each round means no cell left from the previous size
        // can pass as correct.
        layer->fill(MapCell{E_DIAMOND, 0});
        LayerClear{inside, outside, size.width, size.height}.fill(*layer);
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < kMapSize; ++y)
            for (uint32_t x = 0; x < kMapSize; ++x)
                if ((*layer)[cellIndex(x, y)] != (x < size.width && y < size.height ? inside : outside))
                    ++wrong;
        EXPECT_EQ(wrong, 0u) << size.width << " x " << size.height;
    }
}

// The set's one work map shows the clear of whichever map was cleared last,
// whatever was drawn into it before, and a set with no clear yet shows dirt.
TEST_F(MapDataTest, TheWorkMapShowsTheLastClear) {
    {
        CaveSetData fresh;
        EXPECT_EQ(fresh.workMap()[cellIndex(0, 0)], (MapCell{E_DIRT, 0}));
        EXPECT_EQ(fresh.workMap()[cellIndex(199, 199)], (MapCell{E_DIRT, 0}));
    }
    auto wide = makeCave(30, 10, E_DIAMOND);
    wide->AtMapData().Init(-1, MM_Work);
    EXPECT_EQ(context().workMap()[cellIndex(29, 9)], (MapCell{E_DIAMOND, 0}));
    auto small = makeCave(6, 4);
    small->AtParams().initialFill = E_SPACE;
    // wide is drawn again after small's fill has changed, so the clear below must overwrite a work
    // map full of diamonds, including (29, 9).
    wide->AtMapData().Init(-1, MM_Work);
    small->AtMapData().Clear();
    struct Case {
        uint32_t x, y;
        MapCell cell;
    };
    for (const Case& c :
         {Case{0, 0, {E_SPACE, 1}}, Case{5, 3, {E_SPACE, 1}}, Case{6, 3, {E_STEELWALL, 1}},
          Case{5, 4, {E_STEELWALL, 1}}, Case{29, 9, {E_STEELWALL, 1}}, Case{199, 199, {E_STEELWALL, 1}}})
        EXPECT_EQ(context().workMap()[cellIndex(c.x, c.y)], c.cell) << c.x << "," << c.y;
    // A clear after the work map was used reaches it too.
    wide->AtMapData().Init(-1, MM_Work);
    // Drawing after a clear replaces it, so the next check shows the clear reaching a work map
    // that already holds other content.
    EXPECT_EQ(context().workMap()[cellIndex(0, 0)], (MapCell{E_DIAMOND, 0}));
    small->AtMapData().Clear();
    EXPECT_EQ(context().workMap()[cellIndex(0, 0)], (MapCell{E_SPACE, 1}));
    EXPECT_EQ(context().workMap()[cellIndex(6, 0)], (MapCell{E_STEELWALL, 1}));
}

TEST_F(MapDataTest, WithoutRandomCellsOrObjectsEveryLevelIsTheBaseLayer) {
    auto cave = makeCave(6, 4);
    MapData& map = cave->AtMapData();
    map.base()[cellIndex(2, 1)] = MapCell{E_DIAMOND, 0};
    // Each level gets a different seed, yet with an empty fill list the play layer is the base
    // layer every time.
    for (int32_t level = 0; level < 5; ++level) {
        cave->AtParams().randSeed[level] = level * 7;
        map.Init(level, MM_Play);
        EXPECT_EQ(picture(map.play(), 6, 4), "......\n..d...\n......\n......\n") << level;
        // The set's C64 state is {0, 30} after every level, whatever the seed.
        EXPECT_EQ(CaveSetData::Instance().c64.first, 0u);
        EXPECT_EQ(CaveSetData::Instance().c64.second, 30u);
    }
}

TEST_F(MapDataTest, ClassicFillTakesTheFirstFourEntriesInListOrder) {
    // Every cell is flagged, so every inner cell takes part in the fill; the top and bottom rows
    // come out as steel.
    auto cave = makeCave(4, 3, E_DIRT, 1);
    push(cave->AtParams(), E_BOULDER, 100);
    push(cave->AtParams(), E_DIAMOND, 10);
    cave->AtMapData().Init(0, MM_Play);
    // Row 1 draws 0, 9, 220, 56 from the seed 0.
    EXPECT_EQ(picture(cave->AtMapData().play(), 4, 3), "WWWW\ndd.r\nWWWW\n");
}

// The letters used below are: '.' dirt, 'd' diamond, 'r' boulder, 'w' wall and 'W' steel. An entry
// wins when the draw is below its probability, and a later winner replaces an earlier one. Draw 0
// is below both 100 and 10, so diamond; 9 gives diamond; 220 leaves dirt; 56 is below only 100, so
// boulder.
TEST_F(MapDataTest, ClassicFillOrderOfEntries) {
    for (uint8_t wholeMap : {0, 1}) {
        CSD_SetGlobalFlag(11, wholeMap);
        // A 1 x 3 cave has one inner cell, so a single draw decides the result.
        auto cave = makeCave(1, 3, E_DIRT, 1);
        push(cave->AtParams(), E_DIAMOND, 10);
        push(cave->AtParams(), E_BOULDER, 100);
        cave->AtMapData().Init(0, MM_Play);
        // The single draw is 0: in list order the later BOULDER wins; from the
        // highest probability down, the rarer DIAMOND does.
        EXPECT_EQ(cave->AtMapData().play()[cellIndex(0, 1)].element, wholeMap ? E_DIAMOND : E_BOULDER);
    }
}

TEST_F(MapDataTest, UnflaggedCellsStillStepTheGenerator) {
    // This uses the same seed and entries as the classic-fill test. The two unflagged walls keep
    // their element, but columns 2 and 3 still get dirt and boulder from draws 220 and 56. This
    // shows the generator advanced over the walls.
    auto cave = makeCave(4, 3, E_DIRT, 1);
    cave->AtMapData().base()[cellIndex(0, 1)] = MapCell{E_WALL, 0};
    cave->AtMapData().base()[cellIndex(1, 1)] = MapCell{E_WALL, 0};
    push(cave->AtParams(), E_BOULDER, 100);
    push(cave->AtParams(), E_DIAMOND, 10);
    cave->AtMapData().Init(0, MM_Play);
    EXPECT_EQ(picture(cave->AtMapData().play(), 4, 3), "WWWW\nww.r\nWWWW\n");
}

TEST_F(MapDataTest, BorderRowsAreSteelUnlessTheFillCoversThem) {
    auto cave = makeCave(3, 3, E_DIRT, 1);
    cave->AtMapData().base()[cellIndex(1, 0)] = MapCell{E_DIAMOND, 0};
    // Probability 256 is above every draw here, so each flagged cell the fill reaches becomes a
    // boulder.
    push(cave->AtParams(), E_BOULDER, 256);
    cave->AtMapData().Init(0, MM_Play);
    // Only the top and bottom rows are forced to steel; the row between gets boulders even in its
    // end columns. The unflagged diamond at (1, 0) survives both builds.
    EXPECT_EQ(picture(cave->AtMapData().play(), 3, 3), "WdW\nrrr\nWWW\n");
    cave->AtParams().randomElementsOnBorder = 1;
    cave->AtMapData().Init(0, MM_Play);
    EXPECT_EQ(picture(cave->AtMapData().play(), 3, 3), "rdr\nrrr\nrrr\n");
}

TEST_F(MapDataTest, ArrayFillOfOlderFormatCaves) {
    // These are the first six draws from a generator started at 5, the seed given to level 2
    // below.
    LcgRandom lcg;
    lcg.start(5);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(lcg.below(9));
    EXPECT_EQ(draws, (std::vector<uint32_t>{1, 1, 5, 4, 2, 8}));

    auto cave = makeCave(3, 2, E_DIRT, 1);
    CaveParamsExt& p = cave->AtParams();
    p.oldFormat = 1;
    p.randSeed[2] = 5;
    // The array's indexes 0 to 8 map the draws to elements. For example, the third draw, 5, picks
    // E_HEXPANDINGWALL, shown as 'x' at (1, 1); the fourth, 4, picks steel at (2, 0).
    p.setOldRandomFill(std::vector<uint8_t>{E_SPACE, E_DIRT, E_WALL, E_MAGICWALL, E_STEELWALL,
                                            E_HEXPANDINGWALL, E_BOULDER, E_DIAMOND, E_AMOEBA});
    cave->AtMapData().Init(2, MM_Play);
    // The values drawn row by row land one row down and one column right, wrapping:
    // the first on (2, 1), the second on (0, 1).
    EXPECT_EQ(picture(cave->AtMapData().play(), 3, 2), "waW\n.x.\n");
}

// An older-format cave with an empty array leaves its flagged walls as they are and writes one log
// line naming the failure.
TEST_F(MapDataTest, OlderFormatWithoutArrayKeepsTheCellsAndLogs) {
    CSD_SetupLogFileName("t.log");
    auto cave = makeCave(2, 2, E_WALL, 1);
    cave->AtParams().oldFormat = 1;
    cave->AtParams().setOldRandomFill(std::vector<uint8_t>{});
    cave->AtMapData().Init(0, MM_Play);
    EXPECT_EQ(picture(cave->AtMapData().play(), 2, 2), "ww\nww\n");
    EXPECT_EQ(readFile(dir() / "t.log"),
              std::string(kStamp) + "[].MapData::InitRandom().NotValidOrEmptyRandomFillQX7K\r\n");
}

TEST_F(MapDataTest, NegativeSeedsDrawFromTheSharedGenerator) {
    auto cave = makeCave(2, 3, E_DIRT, 1);
    cave->AtParams().randSeed[0] = -1;
    push(cave->AtParams(), E_BOULDER, 1);
    cave->AtMapData().Init(0, MM_Play);
    // The set's C64 state must equal {0, 41} stepped twice, and the shared generator must have
    // moved on to the value checked next.
    C64Random expected{0, 41};
    NextC64Random(expected);
    NextC64Random(expected);
    EXPECT_EQ(CaveSetData::Instance().c64.second, expected.second);
    EXPECT_EQ(context().shared.draw(), 18467u);

    auto old = makeCave(2, 2, E_DIRT, 1);
    old->AtParams().oldFormat = 1;
    old->AtParams().randSeed[0] = -4;
    old->AtParams().setOldRandomFill(std::vector<uint8_t>{E_WALL});
    // The shared generator is reset so its next draw reflects only the older-format build.
    context().shared = {};
    old->AtMapData().Init(0, MM_Play);
    EXPECT_EQ(CaveSetData::Instance().lcg.multiplier, 134775813u);
    EXPECT_EQ(context().shared.draw(), 6334u) << "the map build and the array fill each drew once";
}

TEST_F(MapDataTest, LevelMinusOneShowsRandomCellsAsVirtualRandomOrFill) {
    // With no fill entry, flagged cells show dirt. Once an entry exists they show '@' and keep
    // flag 1; the unflagged wall is unchanged.
    auto cave = makeCave(3, 1, E_DIRT, 1);
    cave->AtMapData().base()[cellIndex(1, 0)] = MapCell{E_WALL, 0};
    cave->AtMapData().Init(-1, MM_Play);
    EXPECT_EQ(picture(cave->AtMapData().play(), 3, 1), ".w.\n");
    push(cave->AtParams(), E_BOULDER, 30);
    cave->AtMapData().Init(-1, MM_Play);
    EXPECT_EQ(picture(cave->AtMapData().play(), 3, 1), "@w@\n");
    EXPECT_EQ(cave->AtMapData().play()[cellIndex(0, 0)].flag, 1);
}

TEST_F(MapDataTest, SingleCellOperations) {
    auto cave = makeCave(10, 10);
    MapData& map = cave->AtMapData();
    // In these calls the first argument 1 selects the base layer and 0 the play layer. A return of
    // 0 is success. The element value 41 and coordinates of 200 are refused with 6.
    EXPECT_EQ(map.SetElement(1, 3, 4, E_NONE), 0);
    EXPECT_EQ(map.base()[cellIndex(3, 4)].element, E_NONE);
    // The copy lets the test prove that the refused calls below changed nothing.
    const MapLayer before = map.base();
    EXPECT_EQ(map.SetElement(1, 3, 4, 41), 6);
    EXPECT_EQ(map.SetElement(1, 200, 4, E_WALL), 6);
    EXPECT_EQ(map.SetElement(1, 3, 200, E_WALL), 6);
    EXPECT_EQ(map.ClearElement(1, 200, 0), 6);
    EXPECT_TRUE(map.base() == before);
    cave->AtParams().initialFill = E_BOULDER;
    // ClearElement writes the current initialFill with flag 1, so changing the fill beforehand is
    // visible here.
    EXPECT_EQ(map.ClearElement(1, 3, 4), 0);
    EXPECT_EQ(map.base()[cellIndex(3, 4)].element, E_BOULDER);
    EXPECT_EQ(map.base()[cellIndex(3, 4)].flag, 1);
    EXPECT_EQ(map.SetElement(0, 1, 1, E_DIAMOND), 0);
    EXPECT_EQ(map.play()[cellIndex(1, 1)].element, E_DIAMOND);
}

TEST_F(MapDataTest, ExportedRows) {
    auto cave = makeCave(3, 2);
    MapData& map = cave->AtMapData();
    map.base()[cellIndex(0, 0)] = MapCell{E_DIAMOND, 1};
    // An element value of 200 is exported as '?'.
    map.base()[cellIndex(2, 1)] = MapCell{200, 0};
    std::string out;
    EXPECT_EQ(map.ExportMapLines(out, -1), 0);
    EXPECT_EQ(out, "d..\n..?\n");
    // At level -1 a flagged cell exports as '@' once a fill entry exists; at level 0 the same cell
    // exports its base element. Unflagged dirt stays '.'.
    push(cave->AtParams(), E_BOULDER, 30);
    out.clear();
    map.ExportMapLines(out, -1);
    EXPECT_EQ(out, "@..\n..?\n");
    out.clear();
    map.ExportMapLines(out, 0);
    EXPECT_EQ(out, "d..\n..?\n");
}

TEST_F(MapDataTest, IntermissionRowsAreNeverCut) {
    // With global flag 6 set, an intermission smaller than 40 x 22 is exported as 22 rows of 40
    // cells. The 50 x 30 one is exported at its own size.
    CSD_SetGlobalFlag(6, 1);
    auto small = makeCave(20, 12);
    small->AtParams().intermission = 1;
    std::string out;
    small->AtMapData().ExportMapLines(out, 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 22);
    EXPECT_EQ(out.find('\n'), 40u);

    auto large = makeCave(50, 30);
    large->AtParams().intermission = 1;
    out.clear();
    large->AtMapData().ExportMapLines(out, 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 30);
    EXPECT_EQ(out.find('\n'), 50u);
}

TEST_F(MapDataTest, HostileSizesStayInsideTheLayers) {
    auto cave = makeCave(10, 10, E_DIRT, 1);
    CaveParamsExt& p = cave->AtParams();
    // These parameters are far past the 200 x 200 layers, and the fill value 200 names no element.
    // Every call below must stay inside the layers: counts are at most 40000, and the export stops
    // at 200 rows.
    p.width = 5000;
    p.height = 70000;
    p.initialFill = 200;
    push(p, E_BOULDER, 100);
    MapData& map = cave->AtMapData();
    map.Init(0, MM_Play);
    map.Init(-1, MM_Play);
    map.Clear();
    map.Init(1, MM_Play);
    EXPECT_EQ(map.play()[cellIndex(199, 199)].flag, 1);
    EXPECT_LE(map.GetElementCount(E_DIRT, 1), 40000u);
    p.MarkUsedElements();
    p.CheckLevelsIdentical();
    p.UpdateFrameTimes();
    std::string out;
    map.ExportMapLines(out, -1);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 200);
    // An unknown element value in the play layer must not break MarkUsedElements or the row dump.
    map.play()[0] = MapCell{250, 0};
    p.MarkUsedElements();
    EXPECT_EQ(map.DebugMapRow(MM_Play, 3, 0).size(), 199u);
}

TEST_F(MapDataTest, EmptyCaveAreaWithRandomFill) {
    // With zero width or height no cell is filled, in either the classic or the older format.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0, 3}, {3, 0}, {0, 0}}) {
        auto cave = makeCave(w, h, E_DIRT, 1);
        push(cave->AtParams(), E_BOULDER, 100);
        cave->AtMapData().Init(0, MM_Play);
        cave->AtParams().oldFormat = 1;
        cave->AtParams().setOldRandomFill(std::vector<uint8_t>{E_WALL});
        cave->AtMapData().Init(1, MM_Play);
        EXPECT_EQ(cave->AtMapData().GetElementCount(E_BOULDER, 1), 0u);
    }
}

TEST_F(MapDataTest, CopyFromIsDeep) {
    auto source = makeCave(5, 5);
    source->AtMapData().objects().push_back(std::make_unique<CaveObjectPoint>(E_DIAMOND, MapPos{1, 1}));
    auto destination = makeCave(5, 5, E_WALL);
    destination->AtMapData().CopyFrom(source->AtMapData());
    EXPECT_TRUE(destination->AtMapData().base() == source->AtMapData().base());
    ASSERT_EQ(destination->AtMapData().getObjectCount(), 1u);
    // The copy holds its own objects: changing the source's object leaves the copy's value at 1.
    source->AtMapData().atObject(0)->values[0] = 3;
    EXPECT_EQ(destination->AtMapData().atObject(0)->values[0], 1);
    // Copying a map onto itself keeps its one object rather than emptying the list.
    destination->AtMapData().CopyFrom(destination->AtMapData());
    EXPECT_EQ(destination->AtMapData().getObjectCount(), 1u);
}

TEST_F(MapDataTest, DebugViewGoesToTheLog) {
    CSD_SetupLogFileName("t.log");
    auto cave = makeCave(3, 2);
    cave->AtMapData().Init(0, MM_Play);
    cave->AtMapData().DebugMapView(MM_Play);
    const std::string stamp = kStamp;
    // The dump writes a header line, then one line per cave row: the row's cells followed by "
    // 000".
    EXPECT_EQ(readFile(dir() / "t.log"), stamp + "[].DebugMapView.Type[0].CaveSetFormat[BDCFF]:\r\n" + stamp +
                                             "[].... 000\r\n" + stamp + "[].... 000\r\n");
}

} // namespace
} // namespace gallmond::test
