/*
 * Tests the converter passes that turn a cave map into objects. They check which passes each
 * configuration runs and in what order, and that cells left to the random fill are never drawn.
 * Small hand-drawn maps check the objects and per-pass counts that the border, fill, complex,
 * line, raster and point work yields. Many seeded noisy maps check that the pruned search picks
 * the same objects and counts as trying every candidate, and that extracting all configurations at
 * once matches extracting each alone. After each extraction the tests read context().workMap(),
 * where element 0 marks an undrawn cell and flag 1 a cell still to cover.
 */
#include "converter_maps.h"
#include "converter_passes.h"
#include "test_support.h"

namespace gallmond::test {
namespace {

using ConverterPassesTest = LibraryTest;

struct Extracted {
    CaveObjectList objects;
    // Value-initialized, so every pass count starts at zero.
    ConverterPassCounts counts{};
};

// Runs one configuration over the whole cave from (0,0), with the size taken from the cave's width
// and height.
Extracted extract(CaveData& cave, uint32_t configuration, SearchMode mode = SearchMode::Pruned) {
    Extracted e;
    const MapPos size{static_cast<int32_t>(cave.AtParams().width),
                      static_cast<int32_t>(cave.AtParams().height)};
    ExtractObjects(e.objects, cave.AtMapData(), {0, 0}, size, e.counts, converterConfiguration(configuration),
                   mode);
    return e;
}

std::string passNames(uint32_t configuration) {
    std::string names;
    for (const uint8_t pass : converterConfiguration(configuration))
        (names += ConverterPassNames[pass]) += " ";
    return names;
}

// Bit 0 of the configuration drops InitialFill and bit 1 drops LineHVOnly. c / 4 chooses Complex
// alone, Complex then Raster, or Raster then Complex. Every list starts with Border and ends with
// RasterSq and Point.
TEST_F(ConverterPassesTest, Configurations) {
    const char* expected[kConverterConfigurations] = {
        "Border InitialFill Complex LineHVOnly Line RasterSq Point ",
        "Border Complex LineHVOnly Line RasterSq Point ",
        "Border InitialFill Complex Line RasterSq Point ",
        "Border Complex Line RasterSq Point ",
        "Border InitialFill Complex Raster LineHVOnly Line RasterSq Point ",
        "Border Complex Raster LineHVOnly Line RasterSq Point ",
        "Border InitialFill Complex Raster Line RasterSq Point ",
        "Border Complex Raster Line RasterSq Point ",
        "Border InitialFill Raster Complex LineHVOnly Line RasterSq Point ",
        "Border Raster Complex LineHVOnly Line RasterSq Point ",
        "Border InitialFill Raster Complex Line RasterSq Point ",
        "Border Raster Complex Line RasterSq Point ",
    };
    for (uint32_t c = 0; c < kConverterConfigurations; ++c)
        EXPECT_EQ(passNames(c), expected[c]) << c;
}

TEST_F(ConverterPassesTest, ARandomCellIsNeverDrawnOn) {
    // Column 4 is all '@', which drawBase turns into DIRT flagged 1.
    auto cave = caveOf({"....@....", "rrr.@.ddd", "....@...."});
    for (uint32_t c = 0; c < kConverterConfigurations; ++c) {
        const Extracted e = extract(*cave, c);
        EXPECT_FALSE(e.objects.empty()) << c;
        for (int32_t y = 0; y < 3; ++y)
            EXPECT_EQ(context().workMap()[cellIndex(4, y)].element, 0) << c << " " << objectLines(e.objects);
        // Every other cell is drawn by some object.
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 9; ++x)
                if (x != 4) {
                    // Flag 0 in the work map means the cell was drawn by some object.
                    EXPECT_EQ(context().workMap()[cellIndex(x, y)].flag, 0) << c << " " << x << "," << y;
                }
    }
}

TEST_F(ConverterPassesTest, AMapLeftToTheRandomFillGivesNoObjects) {
    auto cave = caveOf({"@@@@@", "@@@@@", "@@@@@"});
    for (uint32_t c = 0; c < kConverterConfigurations; ++c) {
        const Extracted e = extract(*cave, c);
        EXPECT_TRUE(e.objects.empty()) << c;
        // With every cell random, even the border produces nothing.
        EXPECT_EQ(e.counts[PI_Border], 0u);
    }
}

TEST_F(ConverterPassesTest, TwoCellsAmongRandomOnesMakeALineOrOneFilledRectangle) {
    auto pair = caveOf({"@@@@@", "@@rr@", "@@@@@"});
    // Configuration 1 has no InitialFill, so two adjacent boulders become a Line; configuration 0
    // fills the same two cells as a FillRect of BOULDER instead.
    EXPECT_EQ(objectLines(extract(*pair, 1).objects), "Line=2 1 3 1 BOULDER\n");
    EXPECT_EQ(objectLines(extract(*pair, 0).objects), "FillRect=2 1 3 1 BOULDER BOULDER\n");
    auto single = caveOf({"@@@@@", "@@@@@", "@d@@@"});
    EXPECT_EQ(objectLines(extract(*single, 1).objects), "Point=1 2 DIAMOND\n");
    const Extracted withFill = extract(*single, 0);
    // The single diamond is taken by InitialFill as a one-cell FillRect, so the Point pass finds
    // nothing left.
    EXPECT_EQ(objectLines(withFill.objects), "FillRect=1 2 1 2 DIAMOND DIAMOND\n");
    EXPECT_EQ(withFill.counts[PI_InitialFill], 1u);
    EXPECT_EQ(withFill.counts[PI_Point], 0u);
}

TEST_F(ConverterPassesTest, ALatticeIsOneRaster) {
    // The frame makes the map 12 by 8, with diamonds at x 2, 5, 8 and y 2, 4, 6: three points 3
    // apart across and 2 apart down.
    auto cave = caveOf(framed({
        "..........",
        ".d..d..d..",
        "..........",
        ".d..d..d..",
        "..........",
        ".d..d..d..",
    }));
    const Extracted e = extract(*cave, 0);
    EXPECT_EQ(objectLines(e.objects), "Rectangle=0 0 11 7 STEELWALL\n"
                                      "FillRect=1 1 10 6 DIRT DIRT\n"
                                      "Raster=2 2 3 3 3 2 DIAMOND\n");
    EXPECT_EQ(e.counts[PI_Border], 1u);
    EXPECT_EQ(e.counts[PI_InitialFill], 1u);
    EXPECT_EQ(e.counts[PI_RasterSq], 1u);
}

TEST_F(ConverterPassesTest, TheBorderTakesItsMostCommonElementAndLeavesTheRestToCover) {
    // The ring holds two diamonds at (3,0) and (0,2) among steel. The Rectangle is still
    // STEELWALL, and the two diamonds are left to be covered as Points.
    auto cave = caveOf({"WWWdWW", "W....W", "d....W", "WWWWWW"});
    const Extracted e = extract(*cave, 1);
    EXPECT_EQ(objectLines(e.objects), "Rectangle=0 0 5 3 STEELWALL\n"
                                      "FillRect=1 1 4 2 DIRT DIRT\n"
                                      "Point=3 0 DIAMOND\n"
                                      "Point=0 2 DIAMOND\n");
}

// The pass is counted even though no Rectangle over the whole ring is kept.
TEST_F(ConverterPassesTest, ABorderOfTooManyElementsIsNoRectangle) {
    // Ten ring cells of ten elements: nine exceptions in ten is not below 0.81.
    auto cave = caveOf({"rdwQ", "o..a", "xMW "});
    const Extracted e = extract(*cave, 3);
    EXPECT_EQ(e.counts[PI_Border], 1u);
    EXPECT_EQ(objectLines(e.objects).find("Rectangle=0 0 3 2"), std::string::npos);
}

TEST_F(ConverterPassesTest, InitialFillFailsOnARandomCellInsideItsBox) {
    // The '@' at (2,2) lies inside the 1,1..4,3 box that a fill would take, so no such fill is
    // made.
    auto cave = caveOf(framed({"....", ".@..", "...."}));
    const Extracted e = extract(*cave, 0);
    EXPECT_EQ(e.counts[PI_InitialFill], 0u);
    EXPECT_EQ(objectLines(e.objects).find("FillRect=1 1 4 3"), std::string::npos);
}

TEST_F(ConverterPassesTest, ComplexPrefersTheFilledRectangleUnlessTheOutlineGainsMore) {
    // A hollow square of boulders: its outline gains 16, while a filled
    // rectangle of boulders gains at most 7 below the threshold.
    auto hollow = caveOf(framed({"rrrrr", "r   r", "r   r", "r   r", "rrrrr"}));
    EXPECT_EQ(objectLines(extract(*hollow, 3).objects), "Rectangle=0 0 6 6 STEELWALL\n"
                                                        "Rectangle=1 1 5 5 BOULDER\n"
                                                        "FillRect=2 2 4 4 SPACE SPACE\n");
    auto full = caveOf(framed({"rrrr", "rrrr", "rrrr"}));
    EXPECT_EQ(objectLines(extract(*full, 3).objects), "Rectangle=0 0 5 4 STEELWALL\n"
                                                      "FillRect=1 1 4 3 BOULDER BOULDER\n");
}

// The diagonal of diamonds from (0,0) to (3,3) and the three boulders on row 4 each become one
// Line in configuration 3.
TEST_F(ConverterPassesTest, LinesTakeTheLongestRunInDirectionOrder) {
    auto cave = caveOf({"d....", ".d...", "..d..", "...d.", "rrr.."});
    // The ring becomes a DIRT rectangle; its diamond and boulders stay to be
    // covered and join the diagonal and the row.
    const Extracted e = extract(*cave, 3);
    const std::string lines = objectLines(e.objects);
    EXPECT_NE(lines.find("Line=0 0 3 3 DIAMOND\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Line=0 4 2 4 BOULDER\n"), std::string::npos) << lines;
}

TEST_F(ConverterPassesTest, AnEmptyCaveExtractsNothing) {
    auto cave = caveOf({"...", "..."});
    CaveObjectList objects;
    ConverterPassCounts counts{};
    // A zero width or a zero height extracts nothing and leaves every count at zero.
    ExtractObjects(objects, cave->AtMapData(), {0, 0}, {0, 2}, counts, converterConfiguration(0));
    ExtractObjects(objects, cave->AtMapData(), {0, 0}, {3, 0}, counts, converterConfiguration(0));
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(counts, ConverterPassCounts{});
    // extractConfigurations marks configuration 0 invalid for a map with no cells.
    EXPECT_FALSE(extractConfigurations(cave->AtMapData(), {0, 2}).configurations[0].valid);
}

TEST_F(ConverterPassesTest, CellsOfNoElementGetObjectsThatDrawNothing) {
    auto cave = caveOf(framed({"d.d.", "....", "d.d."}));
    // These three cells get an element with no name, which the exported object shows as "?".
    for (const MapPos p : {MapPos{2, 1}, MapPos{3, 1}, MapPos{2, 3}})
        cave->AtMapData().base()[cellIndex(p.x, p.y)] = MapCell{45, 0};
    for (uint32_t c = 0; c < kConverterConfigurations; ++c) {
        const Extracted direct = extract(*cave, c, SearchMode::Direct);
        const Extracted pruned = extract(*cave, c, SearchMode::Pruned);
        EXPECT_EQ(objectLines(pruned.objects), objectLines(direct.objects)) << c;
        // Both search modes still emit objects for those cells, and an exported line ends in " ?".
        EXPECT_NE(objectLines(pruned.objects).find(" ?\n"), std::string::npos) << c;
        // Nothing could draw those cells: they are still to be covered.
        EXPECT_EQ(context().workMap()[cellIndex(3, 1)].flag, 1) << c;
    }
}

// The pruned searches skip what cannot win; the objects must be those of trying
// every candidate, for maps of every kind.
TEST_F(ConverterPassesTest, PrunedSearchesChooseWhatTryingEveryCandidateChooses) {
    // Size, kinds and random share vary with the seed. For example, seed 5 gives an 8 by 10 map of
    // 6 kinds with 5 percent random cells, while every third seed has no random cells.
    for (uint32_t seed = 0; seed < 60; ++seed) {
        const std::size_t w = 3 + seed % 11, h = 2 + (seed * 7) % 9;
        auto cave = caveOf(noisyRows(seed, w, h, 1 + seed % 7, seed % 3 == 0 ? 0 : seed % 25));
        for (uint32_t c = 0; c < kConverterConfigurations; ++c) {
            const Extracted direct = extract(*cave, c, SearchMode::Direct);
            const Extracted pruned = extract(*cave, c, SearchMode::Pruned);
            // ASSERT stops at the first mismatch, and the message names the seed and configuration
            // to rerun.
            ASSERT_EQ(objectLines(pruned.objects), objectLines(direct.objects))
                << "seed " << seed << " config " << c;
            ASSERT_EQ(pruned.counts, direct.counts) << "seed " << seed << " config " << c;
        }
    }
}

// Only the objects are compared here, not the pass counts.
TEST_F(ConverterPassesTest, PrunedSearchesOnRegularPatterns) {
    // Patterns near the thresholds, where whole ranges of candidates pass or fail alike.
    const std::vector<std::vector<std::string>> maps = {
        {"r.r.r.r.r.r", ".r.r.r.r.r.", "r.r.r.r.r.r", ".r.r.r.r.r.", "r.r.r.r.r.r", ".r.r.r.r.r."},
        {"rr.rr.rr.rr", "rr.rr.rr.rr", "...........", "rr.rr.rr.rr", "rr.rr.rr.rr", "..........."},
        {"d.w.d.w.d.w", "...........", "d.w.d.w.d.w", "...........", "d.w.d.w.d.w", "...........",
         "d.w.d.w.d.w"},
        {"rrrrrrrrrr", "r.r.r.r..r", "r........r", "r.r.r.r..r", "rrrrr.rrrr"},
    };
    for (std::size_t m = 0; m < maps.size(); ++m) {
        auto cave = caveOf(maps[m]);
        for (uint32_t c = 0; c < kConverterConfigurations; ++c)
            ASSERT_EQ(objectLines(extract(*cave, c, SearchMode::Pruned).objects),
                      objectLines(extract(*cave, c, SearchMode::Direct).objects))
                << "map " << m << " config " << c;
    }
}

TEST_F(ConverterPassesTest, SharedPassesGiveEachConfigurationItsOwnObjects) {
    for (uint32_t seed = 0; seed < 30; ++seed) {
        const std::size_t w = 4 + seed % 17, h = 3 + seed % 8;
        auto cave = caveOf(noisyRows(seed + 100, w, h, 1 + seed % 6, seed % 2 == 0 ? 0 : 8));
        // Runs every configuration together, sharing passes between them.
        const ConversionResults all = extractConfigurations(cave->AtMapData(), {int32_t(w), int32_t(h)});
        const Extracted first = extract(*cave, 0, SearchMode::Direct);
        // Whether configuration 0's InitialFill drew anything decides which other configurations
        // extractConfigurations skips.
        const bool initialFill = first.counts[PI_InitialFill] > 0;
        EXPECT_EQ(all.initialFill, initialFill) << seed;
        for (uint32_t c = 0; c < kConverterConfigurations; ++c) {
            // When InitialFill drew nothing, the even configurations 2, 4, 6, 8 and 10, which run
            // InitialFill, are expected invalid, while configuration 0 stays valid.
            const bool skipped = c != 0 && c % 2 == 0 && !initialFill;
            ASSERT_EQ(all.configurations[c].valid, skipped ? 0 : 1) << "seed " << seed << " config " << c;
            if (!skipped) {
                // Each configuration that was run must give exactly the objects of extracting it
                // alone with the direct search.
                ASSERT_EQ(objectLines(all.configurations[c].objects),
                          objectLines(extract(*cave, c, SearchMode::Direct).objects))
                    << "seed " << seed << " config " << c;
            }
        }
    }
}

} // namespace
} // namespace gallmond::test
