/*
 * Checks how CaveParamsExt::UpdateFrameTimes turns a map's contents and each level's cave delay
 * into five per-level frame times for each supported scheduling. Helpers build a layer of space,
 * place elements in row order and compare all five times at once. The cases pin the arithmetic
 * with worked numbers, including 32-bit wrap, cells outside the cave's size, unsupported
 * schedulings and the trace lines.
 */
#include "cave_params.h"
#include "elements.h"
#include "test_support.h"

#include <vector>

namespace gallmond::test {
namespace {

using FrameTimesTest = LibraryTest;

// Places count cells of an element row by row from (x0, y0) within width columns.
void place(MapLayer& play, CEID element, int count, int width = 40, int x0 = 0, int y0 = 0) {
    // Fills cells left to right and wraps every width columns: 100 boulders at width 40 fill rows
    // y0 to y0+2 with 40, 40 and 20 cells.
    for (int i = 0; i < count; ++i)
        play[cellIndex(x0 + i % width, y0 + i / width)].element = element;
}

MapLayer emptyMap() {
    MapLayer play;
    // Every cell starts as space, so only placed elements add cost; E is 0 for this map.
    play.fill(MapCell{E_SPACE, 0});
    return play;
}

// 100 boulders, 40 diamonds and one amoeba: E = 22100, A = 2600.
MapLayer workedExampleMap() {
    MapLayer play = emptyMap();
    place(play, E_BOULDER, 100);
    place(play, E_DIAMOND, 40, 40, 0, 5);
    play[cellIndex(10, 10)].element = E_AMOEBA;
    return play;
}

std::vector<uint32_t> frameTimes(const CaveParamsExt& params) {
    return {std::begin(params.frameTime), std::end(params.frameTime)};
}

// Resets the params to the scheduling, then gives all five levels the same delay, and returns them
// so UpdateFrameTimes can be chained.
CaveParamsExt& withDelay(CaveParamsExt& params, int8_t scheduling, uint32_t delay) {
    params.Reset(scheduling);
    std::fill(std::begin(params.caveDelay), std::end(params.caveDelay), delay);
    return params;
}

TEST_F(FrameTimesTest, WorkedExampleOfTheFirstEngine) {
    const MapLayer play = workedExampleMap();
    CaveParamsExt p(context());
    withDelay(p, 1, 10).UpdateFrameTimes(play);
    EXPECT_EQ(frameTimes(p), std::vector<uint32_t>(5, 149));
    // Only the intermission flag changes between the two updates, so the whole difference comes
    // from it.
    p.intermission = 1;
    p.UpdateFrameTimes(play);
    EXPECT_EQ(frameTimes(p), std::vector<uint32_t>(5, 121)) << "an intermission is 28 ms faster";
}

TEST_F(FrameTimesTest, TableOfSchedulings) {
    MapLayer play = emptyMap();
    place(play, E_BOULDER, 100); // E = 15600, no animation
    struct Case {
        int8_t scheduling;
        uint32_t delay;
        uint8_t intermission;
        uint32_t expected;
    };
    // Scheduling 2 takes the larger of 20 x delay and trunc(E/1000 + 60), and scheduling 3 does
    // the same with 65, so delay 5 gives 100 over 80.6. With delay 1, scheduling 6 gives
    // trunc(15.6 + 40) = 55 over 20.
    const Case cases[] = {
        {2, 10, 0, 200},                          // 20 x 10 beats 15.6 + 60
        {2, 0, 0, 75},                            // trunc(15.6 + 60)
        {3, 3, 0, 80},                            // trunc(15.6 + 65) beats 60
        {3, 5, 0, 100},          {5, 10, 0, 121}, // 32.0000005 + 74 + 15.6
        {5, 10, 1, 109},                          // 28.8000011 + 65 + 15.6
        {6, 1, 0, 55},                            // trunc(15.6 + 40)
        {6, 0x80000000u, 0, 55},                  // 20 x D wraps to 0 in 32 bits
    };
    for (const Case& c : cases) {
        CaveParamsExt p(context());
        withDelay(p, c.scheduling, c.delay).intermission = c.intermission;
        p.UpdateFrameTimes(play);
        EXPECT_EQ(frameTimes(p), std::vector<uint32_t>(5, c.expected))
            << int(c.scheduling) << " delay " << c.delay << " intermission " << int(c.intermission);
    }
}

TEST_F(FrameTimesTest, TieTakesTwentyTimesTheDelay) {
    // E = 0 and no animation: 20 x 3 = 60 ties with 0 + 60 on the second engine.
    MapLayer play = emptyMap();
    CaveParamsExt p(context());
    withDelay(p, 2, 3).UpdateFrameTimes(play);
    EXPECT_EQ(frameTimes(p), std::vector<uint32_t>(5, 60));
}

TEST_F(FrameTimesTest, PerLevelDelays) {
    MapLayer play = emptyMap();
    CaveParamsExt p(context());
    p.Reset(1);
    const uint32_t delays[5] = {0, 1, 10, 20, 100};
    std::copy(std::begin(delays), std::end(delays), p.caveDelay);
    p.UpdateFrameTimes(play);
    // With an empty map only the delay counts on scheduling 1, and each level uses its own
    // caveDelay entry: 0 gives 88 and 100 gives 454.
    EXPECT_EQ(frameTimes(p), (std::vector<uint32_t>{88, 91, 124, 161, 454}));
}

TEST_F(FrameTimesTest, StoneflesCountAsButterfliesAndOutsideCellsDoNot) {
    MapLayer play = emptyMap();
    play[cellIndex(0, 0)].element = E_BUTTERFLYl;
    play[cellIndex(1, 0)].element = E_STONEFLYd;
    place(play, E_BOULDER, 100, 40, 0, 30);    // below the cave's height of 22
    play[cellIndex(45, 0)].element = E_AMOEBA; // beyond its width of 40
    play[cellIndex(2, 0)].element = 200;       // not an element: costs nothing
    CaveParamsExt p(context());
    // Scheduling 2 with delay 0: the butterfly and the stonefly add 384 each. The boulders below
    // row 22 and the amoeba beyond column 40 add nothing.
    withDelay(p, 2, 0).UpdateFrameTimes(play);
    // E = 768, A = 2600 once: trunc(3.368 + 60).
    EXPECT_EQ(frameTimes(p), std::vector<uint32_t>(5, 63));
}

TEST_F(FrameTimesTest, HugeStoredSizeStaysInsideTheLayer) {
    MapLayer play = emptyMap();
    play[cellIndex(199, 199)].element = E_BOULDER;
    CaveParamsExt p(context());
    withDelay(p, 3, 0);
    // Width 300 and height 0xFFFFFFFF both exceed the layer, and the scan stays within it. The one
    // boulder adds 0.156 to 65, which still truncates to 65.
    p.width = 300;
    p.height = 0xFFFFFFFFu;
    p.UpdateFrameTimes(play);
    EXPECT_EQ(frameTimes(p), std::vector<uint32_t>(5, 65));
}

TEST_F(FrameTimesTest, UnsupportedSchedulingsKeepTheirTimesAndReport) {
    MapLayer play = emptyMap();
    for (int8_t s : {0, 4, 7, 8, 9, -1}) {
        CaveParamsExt p(context());
        p.Reset(s);
        // The times are preset to 123, so any write by UpdateFrameTimes would show.
        std::fill(std::begin(p.frameTime), std::end(p.frameTime), 123u);
        p.UpdateFrameTimes(play);
        EXPECT_EQ(frameTimes(p), std::vector<uint32_t>(5, 123)) << int(s);
    }
    std::string expected;
    // Each expected name covers five lines, one per level, in the order the schedulings are tried.
    for (const char* name : {"crdr", "1stb", "crli", "MAX", "MAX"})
        for (int level = 0; level < 5; ++level)
            expected +=
                std::string(kStamp) + "CaveParamsExt::UpdateFrameTimes().NotSupported[" + name + "]\r\n";
    EXPECT_EQ(errorLog(), expected);
}

TEST_F(FrameTimesTest, TraceLines) {
    CSD_SetupLogFileName("t.log");
    // With global flag 302 set to 1, the trace lines go to the log file named just before.
    CSD_SetGlobalFlag(302, 1);
    const MapLayer play = workedExampleMap();
    CaveParamsExt p(context());
    withDelay(p, 1, 10).UpdateFrameTimes(play);
    const std::string stamp = kStamp;
    // The last line gives E and A in milliseconds with two decimals: 22100 becomes 22.10 and 2600
    // becomes 2.60.
    EXPECT_EQ(readFile(dir() / "t.log"), stamp + "[].UpdatingFrameTimes.CaveScheduling[bd1]\r\n" + stamp +
                                             "[].UpdatingFrameTimes.CaveDelay[ 10  10  10  10  10]\r\n" +
                                             stamp +
                                             "[].UpdatingFrameTimes.FrameTime[149 149 149 149 149]\r\n" +
                                             stamp + "[].DelayElements[22.10]. DelayAnimation[2.60]\r\n");
}

} // namespace
} // namespace gallmond::test
