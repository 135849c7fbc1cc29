/*
 * Tests how cave objects are drawn onto the play layer. caveWith builds a cave of dirt cells with
 * flag 0 and parses object lines into its map data. drawn then rebuilds the play layer for one
 * level with Init and renders it with picture, so each expectation is a row-per-line text built by
 * rows. The tests cover the shape of each object kind, Add, choosing objects by level, random
 * fills on their own or the shared generator, coordinates far outside the layer, logging of the
 * forced border, and marking used elements. The size and base cells are set before the objects are
 * read, and Init must run before play() is read.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "test_support.h"

namespace gallmond::test {
namespace {

using ObjectDrawingTest = LibraryTest;

// A width x height cave of unflagged dirt whose objects are read from the given lines.
std::unique_ptr<CaveData> caveWith(uint32_t width, uint32_t height, const std::string& objects) {
    auto cave = std::make_unique<CaveData>(context(), 0);
    // Width and height are set before the base layer is filled and before the object lines are
    // read.
    cave->AtParams().width = width;
    cave->AtParams().height = height;
    // Each base cell starts as dirt with flag 0, so any other element or flag in a picture comes
    // from the objects.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            cave->AtMapData().base()[cellIndex(x, y)] = MapCell{E_DIRT, 0};
    // Read position in the object text; starting at 0 means the whole string is parsed.
    std::size_t pos = 0;
    // Parse problems are not reported here; callers check the RK_Import remark count instead.
    ImportCaveObjects(objects, pos, cave->AtMapData());
    return cave;
}

// Each call runs Init again, so one cave can be drawn at several levels in turn, as
// ObjectsAreChosenByLevel does.
std::string drawn(CaveData& cave, int32_t level = 0) {
    cave.AtMapData().Init(level, MM_Play);
    return picture(cave.AtMapData().play(), cave.AtParams().width, cave.AtParams().height);
}

// Every line, the last included, ends in a newline, so rows({"ab", "cd"}) is "ab\ncd\n".
std::string rows(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* line : lines)
        (out += line) += '\n';
    return out;
}

TEST_F(ObjectDrawingTest, GoldenPicturesOfEachKind) {
    struct Case {
        const char* objects;
        std::string expected;
    };
    // With any object present, a W border is drawn before the objects, so "Point=0 0" replaces the
    // corner and a later full FillRect of SPACE covers the border too; the empty list draws no
    // border. Line=1 1 3 2 sets (1,1), (2,2) and (3,2). FillRect uses its second element inside
    // and the first on the edge, and reversed corners (4 1 1 3) draw nothing. Raster=1 1 3 2 2 2
    // places 3 by 2 cells two apart, from (1,1) to (5,3).
    const Case cases[] = {
        {"", rows({".......", ".......", ".......", ".......", "......."})},
        {"Point=3 2 DIAMOND", rows({"WWWWWWW", "W.....W", "W..d..W", "W.....W", "WWWWWWW"})},
        {"Point=0 0 DIAMOND", rows({"dWWWWWW", "W.....W", "W.....W", "W.....W", "WWWWWWW"})},
        {"Line=1 1 3 2 BOULDER", rows({"WWWWWWW", "Wr....W", "W.rr..W", "W.....W", "WWWWWWW"})},
        {"Line=1 1 2 4 BOULDER", rows({"WWWWWWW", "Wr....W", "Wr....W", "W.r...W", "WWrWWWW"})},
        {"Line=5 2 0 2 SPACE", rows({"WWWWWWW", "W.....W", "      W", "W.....W", "WWWWWWW"})},
        {"Line=3 3 3 3 WALL", rows({"WWWWWWW", "W.....W", "W.....W", "W..w..W", "WWWWWWW"})},
        {"Line=1 1 3 3 WALL", rows({"WWWWWWW", "Ww....W", "W.w...W", "W..w..W", "WWWWWWW"})},
        {"Rectangle=1 1 4 3 WALL", rows({"WWWWWWW", "Wwwww.W", "Ww..w.W", "Wwwww.W", "WWWWWWW"})},
        {"Rectangle=2 2 2 2 WALL", rows({"WWWWWWW", "W.....W", "W.w...W", "W.....W", "WWWWWWW"})},
        {"FillRect=1 1 4 3 WALL SPACE", rows({"WWWWWWW", "Wwwww.W", "Ww  w.W", "Wwwww.W", "WWWWWWW"})},
        {"FillRect=1 1 4 3 WALL", rows({"WWWWWWW", "Wwwww.W", "Wwwww.W", "Wwwww.W", "WWWWWWW"})},
        {"FillRect=2 1 3 2 WALL SPACE", rows({"WWWWWWW", "W.ww..W", "W.ww..W", "W.....W", "WWWWWWW"})},
        {"FillRect=4 1 1 3 WALL SPACE", rows({"WWWWWWW", "W.....W", "W.....W", "W.....W", "WWWWWWW"})},
        {"Raster=1 1 3 2 2 2 DIAMOND", rows({"WWWWWWW", "Wd.d.dW", "W.....W", "Wd.d.dW", "WWWWWWW"})},
        {"Point=2 2 DIRT\nFillRect=0 0 6 4 SPACE",
         rows({"       ", "       ", "       ", "       ", "       "})},
    };
    // Every case gets a new 7 x 5 cave, so the objects of one case never reach the next.
    for (const Case& c : cases) {
        auto cave = caveWith(7, 5, c.objects);
        // The object text is streamed into the message so a failing case can be told apart from
        // the others.
        ASSERT_EQ(cave->GetRemarksCount(RK_Import), 0u) << c.objects;
        EXPECT_EQ(drawn(*cave), c.expected) << c.objects;
    }
}

TEST_F(ObjectDrawingTest, AddPlacesNextToEveryFoundCell) {
    // The log file is set before drawing so that Add's refusal lands in t.log.
    CSD_SetupLogFileName("t.log");
    // Each boulder found gets one placed to its right, and new boulders are found in turn, so the
    // row fills to x=6 over the border; the next step, x=7, lies outside and is logged.
    auto repeat = caveWith(7, 5, "Point=1 2 BOULDER\nAdd=1 0 BOULDER BOULDER");
    EXPECT_EQ(drawn(*repeat), rows({"WWWWWWW", "W.....W", "Wrrrrrr", "W.....W", "WWWWWWW"}));
    const std::string stamp = kStamp;
    // Exactly one log line: the time stamp, then the message, ending in CRLF.
    EXPECT_EQ(readFile(dir() / "t.log"), stamp + "[].CaveObjectAdd::Apply().CanNotPlace[7].Pos[7][2]\r\n");

    // The found boulder is on the bottom row, so the diamond one row below would be outside and
    // nothing is added.
    auto below = caveWith(7, 5, "Point=2 4 BOULDER\nAdd=0 1 BOULDER DIAMOND");
    EXPECT_EQ(drawn(*below), rows({"WWWWWWW", "W.....W", "W.....W", "W.....W", "WWrWWWW"}));

    // Negative steps still place: the diamond lands at (2,1), up and left of the boulder at (3,2),
    // and the log notes the negative values.
    auto negative = caveWith(7, 5, "Point=3 2 BOULDER\nAdd=-1 -1 BOULDER DIAMOND");
    EXPECT_EQ(drawn(*negative), rows({"WWWWWWW", "W.d...W", "W..r..W", "W.....W", "WWWWWWW"}));
    // find rather than equality, because the log still holds the line from the first cave.
    EXPECT_NE(readFile(dir() / "t.log").find("NegativeIncValues[-1][-1].[BOULDER].[DIAMOND]"),
              std::string::npos);
}

// The diamond inside the Level block appears when drawing levels 0, 2 and -1 and not at 1, 3 or 4,
// while the border is drawn at every level.
TEST_F(ObjectDrawingTest, ObjectsAreChosenByLevel) {
    auto cave = caveWith(5, 3, "[Level=1,3]\nPoint=2 1 DIAMOND\n[/Level]");
    const std::string with = rows({"WWWWW", "W.d.W", "WWWWW"});
    const std::string without = rows({"WWWWW", "W...W", "WWWWW"});
    EXPECT_EQ(drawn(*cave, 0), with);
    EXPECT_EQ(drawn(*cave, 1), without);
    EXPECT_EQ(drawn(*cave, 2), with);
    EXPECT_EQ(drawn(*cave, 3), without);
    EXPECT_EQ(drawn(*cave, 4), without);
    EXPECT_EQ(drawn(*cave, -1), with);
}

// The object's own generator from seed 1000 starts at (3, 232) and gives
// 247, 245, 189, 79, 42, 142.
TEST_F(ObjectDrawingTest, RandomFillDrawsFromItsOwnGenerator) {
    // Values below 200 get a boulder: 247 and 245 do not, while 189, 79, 42 and 142 do, giving
    // "..rrrr". With NONE as initial element the other cells keep their dirt.
    auto cave = caveWith(8, 3, "RandomFillC64=1 1 6 1 1000 1000 1000 1000 1000 NONE BOULDER 200");
    EXPECT_EQ(drawn(*cave), rows({"WWWWWWWW", "W..rrrrW", "WWWWWWWW"}));
    // 41 is the first draw of a fresh shared generator (see the next test), so the fill did not
    // take from it.
    EXPECT_EQ(context().shared.draw(), 41u) << "a non-negative seed draws nothing";

    // The trailing DIRT limits replacement to dirt cells: the wall at (3,1) stays although its
    // value 189 is below 200.
    auto onlyDirt = caveWith(
        8, 3, "Point=3 1 WALL\nRandomFillC64=1 1 6 1 1000 1000 1000 1000 1000 NONE BOULDER 200 DIRT");
    EXPECT_EQ(drawn(*onlyDirt), rows({"WWWWWWWW", "W..wrrrW", "WWWWWWWW"}));

    // With SPACE as initial element, the cells whose values are not below 200, x=1 and x=2, become
    // space.
    auto initial = caveWith(8, 3, "RandomFillC64=1 1 6 1 1000 1000 1000 1000 1000 SPACE BOULDER 200");
    EXPECT_EQ(drawn(*initial), rows({"WWWWWWWW", "W  rrrrW", "WWWWWWWW"}));
}

// The base row gets flag 1 so that cleared flags can be seen.
TEST_F(ObjectDrawingTest, RandomFillWithoutLevelOnlyClearsFlags) {
    auto cave = caveWith(8, 3, "RandomFillC64=1 1 6 1 1000 1000 1000 1000 1000 NONE BOULDER 200");
    for (uint32_t x = 1; x <= 6; ++x)
        cave->AtMapData().base()[cellIndex(x, 1)] = MapCell{E_DIRT, 1};
    // Drawing without a level places no boulders; only the flags change.
    cave->AtMapData().Init(-1, MM_Play);
    const MapLayer& play = cave->AtMapData().play();
    EXPECT_EQ(picture(play, 8, 3), rows({"WWWWWWWW", "W......W", "WWWWWWWW"}));
    // Without a level the seed is drawn: 41 on a fresh library.
    C64Random own{0, 41};
    // Cells whose value is below 200, the ones that would get a boulder, end with flag 0; the rest
    // keep flag 1.
    for (uint32_t x = 1; x <= 6; ++x)
        EXPECT_EQ(play[cellIndex(x, 1)].flag, NextC64Random(own) < 200 ? 0 : 1) << x;
}

// A seed of -1 makes the fill draw its values from the shared generator, whose sequence starts
// like C64Random{0, 41}.
TEST_F(ObjectDrawingTest, NegativeSeedDrawsFromTheSharedGenerator) {
    auto cave = caveWith(8, 3, "RandomFillC64=1 1 6 1 -1 -1 -1 -1 -1 NONE BOULDER 128");
    const std::string picture = drawn(*cave);
    C64Random own{0, 41};
    std::string row = "W";
    for (int x = 1; x <= 6; ++x)
        row += NextC64Random(own) < 128 ? 'r' : '.';
    EXPECT_EQ(picture, rows({"WWWWWWWW", (row + "W").c_str(), "WWWWWWWW"}));
    // The shared generator has moved on during the fill, so its next draw is not the 41 of a fresh
    // one.
    EXPECT_EQ(context().shared.draw(), 18467u);
}

// Cells outside the layer are not visited but their generator steps are taken
// (bench/library_bench.cpp times the skip).
TEST_F(ObjectDrawingTest, RandomFillOutsideTheLayerKeepsTheSequence) {
    // The fill starts skipped cells left of the layer, so x from -skipped to -1 is outside and
    // only x=0 to 5 are drawn.
    for (int64_t skipped : {3, 1000000, 2000000000}) {
        const std::string line = "RandomFillC64=" + std::to_string(-skipped) +
                                 " 1 5 1 1000 1000 1000 1000 1000 NONE BOULDER 128 DIAMOND 20";
        auto cave = caveWith(7, 3, line);
        const std::string got = drawn(*cave);

        // The fill's own generator starts from state (3, 232) for seed 1000.
        C64Random own{3, 232};
        // The step of a cell repeats with the state, which has 65536 values.
        const int64_t reduced = skipped < 200000 ? skipped : 0;
        std::vector<C64Random> seen;
        for (int64_t i = 0; i < reduced; ++i)
            NextC64Random(own);
        // at[] records the step at which each state was first seen. When a state comes round
        // again, mu is where the cycle begins and n - mu its length, so stepping mu + (skipped -
        // mu) % (n - mu) times reaches the same state as stepping skipped times.
        if (skipped >= 200000) {
            // Walk the sequence to find its cycle, then step the remainder.
            std::vector<int64_t> at(65536, -1);
            C64Random probe{3, 232};
            int64_t n = 0;
            // Both parts of the state are bytes, so first * 256 + second indexes all 65536 states.
            while (at[probe.first * 256 + probe.second] < 0) {
                at[probe.first * 256 + probe.second] = n++;
                NextC64Random(probe);
            }
            const int64_t mu = at[probe.first * 256 + probe.second];
            const int64_t steps = mu + (skipped - mu) % (n - mu);
            for (int64_t i = 0; i < steps; ++i)
                NextC64Random(own);
        }
        std::string row;
        for (int x = 0; x <= 5; ++x) {
            const uint8_t r = NextC64Random(own);
            // x=0 is the border: a value below 20 puts a diamond, below 128 a boulder, and
            // otherwise the border wall stays.
            row += r < 20 ? 'd' : r < 128 ? 'r' : x == 0 ? 'W' : '.';
        }
        EXPECT_EQ(got, rows({"WWWWWWW", (row + "W").c_str(), "WWWWWWW"})) << skipped;
    }
}

// Drawing skips what lies outside the layer; bench/library_bench.cpp times it.
TEST_F(ObjectDrawingTest, HostileCoordinatesFinishAndStayInTheLayer) {
    // Each line has start or step values near the int32 limits. Drawing must finish and write
    // nothing outside the 200 x 200 layer.
    const char* lines[] = {
        "FillRect=-2147483648 -2147483648 199 199 WALL SPACE",
        "Rectangle=-2147483648 -2147483648 199 199 WALL",
        "Line=-2147483648 -2147483648 199 199 WALL",
        "Line=-2147483648 0 199 -2147483648 WALL",
        "Raster=0 0 199 199 -1073741824 1 WALL",
        "Raster=-2147483648 0 199 199 0 -1073741824 WALL",
    };
    for (const char* line : lines) {
        auto cave = caveWith(200, 200, line);
        // The reader accepts each line as one object.
        ASSERT_EQ(cave->AtMapData().getObjectCount(), 1u) << line;
        // The width is made huge after reading, so drawing runs against a width far beyond the
        // layer.
        cave->AtParams().width = 0xFFFFFFFFu;
        // Drawn once at level 0 and once without a level, the two ways Init is called in these
        // tests.
        cave->AtMapData().Init(0, MM_Play);
        cave->AtMapData().Init(-1, MM_Play);
    }
    // Objects made in memory skip the reader's checks and limits; drawing still
    // ends. (The reader refuses this random fill: stepping its generator past the
    // cells outside the layer counts against the cave's drawing limit.)
    auto filled = caveWith(200, 200, "");
    std::unique_ptr<CaveObjectExt> fill = newCaveObject(OK_RandomFillC64);
    // Import returns 0: the object alone takes the line, even though the reader refuses this fill.
    ASSERT_EQ(fill->Import("-2147483648 -2147483648 199 199 1 1 1 1 1 NONE WALL 100"), 0);
    filled->AtMapData().objects().push_back(std::move(fill));
    filled->AtMapData().Init(0, MM_Play);
    filled->AtMapData().Init(-1, MM_Play);
    auto made = caveWith(200, 200, "");
    // A column of cells from (5,5) with step (0,1) and a near-maximum count: x=5 is wall down the
    // layer, and x=6 stays dirt.
    made->AtMapData().objects().push_back(std::make_unique<CaveObjectRaster>(
        E_WALL, MapPos{5, 5}, MapPos{2147483647, 2147483647}, MapPos{0, 1}));
    made->AtMapData().objects().push_back(std::make_unique<CaveObjectRaster>(
        E_WALL, MapPos{-2147483647, 7}, MapPos{2147483647, 1}, MapPos{3, 0}));
    made->AtMapData().Init(0, MM_Play);
    EXPECT_EQ(made->AtMapData().play()[cellIndex(5, 150)].element, E_WALL);
    EXPECT_EQ(made->AtMapData().play()[cellIndex(6, 150)].element, E_DIRT);

    // The diagonal through the layer is drawn where it crosses it.
    auto diagonal = caveWith(200, 200, "Line=-2147483648 -2147483648 199 199 DIAMOND");
    diagonal->AtMapData().Init(0, MM_Play);
    EXPECT_EQ(diagonal->AtMapData().play()[cellIndex(100, 100)].element, E_DIAMOND);
    EXPECT_EQ(diagonal->AtMapData().play()[cellIndex(101, 100)].element, E_DIRT);
}

TEST_F(ObjectDrawingTest, ForcedBorderIsLoggedUnderTheObjectFlag) {
    CSD_SetupLogFileName("t.log");
    // With global flag 4 set, drawing logs the forced steel border before the point object.
    CSD_SetGlobalFlag(4, 1);
    auto cave = caveWith(4, 3, "Point=1 1 WALL");
    drawn(*cave);
    const std::string stamp = kStamp;
    EXPECT_EQ(readFile(dir() / "t.log"),
              stamp + "[].MapData::ApplyObjects().ForcingBoundaryRectObject.[STEELWALL]\r\n" + stamp +
                  "[].CaveObjectPoint::Apply().Point.Position[1][1]\r\n");
}

TEST_F(ObjectDrawingTest, MarkedElements) {
    auto cave = caveWith(6, 4,
                         "[Level=2]\nPoint=1 1 DIAMOND\n[/Level]\nAdd=0 1 BOULDER FIREFLYl\n"
                         "RandomFillC64=1 1 3 2 1 1 1 1 1 NONE AMOEBA 20 MAGICWALL 0");
    // MarkUsedElements reads the play layer, so it is built here without a level.
    cave->AtMapData().Init(-1, MM_Play);
    cave->AtParams().MarkUsedElements();
    // The marks include E_NONE from the fill's NONE, FIREFLYl from Add and the diamond from the
    // Level block; MAGICWALL, given probability 0, stays unmarked.
    const auto& used = cave->AtParams().usedElements();
    // The play layer built without a level shows the forced steel border too.
    for (CEID e : {E_DIRT, E_STEELWALL, E_DIAMOND, E_BOULDER, E_FIREFLYl, E_AMOEBA, E_NONE})
        EXPECT_EQ(used[e], 1) << int(e);
    for (CEID e : {E_MAGICWALL, E_SPACE, E_WALL})
        EXPECT_EQ(used[e], 0) << int(e);

    // A zeroed table indexed by element id; object 0 is the diamond point inside the Level=2
    // block.
    uint8_t table[41] = {};
    // With level argument 0 the diamond is not marked; with 1 it is.
    cave->AtMapData().atObject(0)->MarkElements(table, 0);
    EXPECT_EQ(table[E_DIAMOND], 0) << "not on level 1";
    cave->AtMapData().atObject(0)->MarkElements(table, 1);
    EXPECT_EQ(table[E_DIAMOND], 1);
}

} // namespace
} // namespace gallmond::test
