/*
 * Pins down the library's random sources and the cave rules built on them: the shared generator in
 * the test context, C64Random as stepped by NextC64Random, and LcgRandom. The amoeba and slime
 * tests check which generator each rule draws from and how many draws it takes. They also show how
 * an old-format cave turns a probability into a one-in-N chance. Assigning {} to context().shared
 * restarts its sequence at 41, which several tests use to count draws.
 */
#include "cave_params.h"
#include "random.h"
#include "test_support.h"

#include <limits>
#include <vector>

namespace gallmond::test {
namespace {

using RandomTest = LibraryTest;

TEST_F(RandomTest, SharedGeneratorSequenceFromLoad) {
    std::vector<uint32_t> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(context().shared.draw());
    // The fixture starts the shared generator fresh, so its first six draws are fixed.
    EXPECT_EQ(draws, (std::vector<uint32_t>{41, 18467, 6334, 26500, 19169, 15724}));
}

TEST_F(RandomTest, RandomIntegerDrawsOnlyForTwoOrMore) {
    // Counts below 2 return 0 without drawing, so the later calls still get 41 and 18467: 41 % 100
    // = 41 and 18467 % 1000 = 467.
    EXPECT_EQ(context().shared.integer(1), 0);
    EXPECT_EQ(context().shared.integer(0), 0);
    EXPECT_EQ(context().shared.integer(-5), 0);
    EXPECT_EQ(context().shared.integer(100), 41);
    EXPECT_EQ(context().shared.integer(1000), 467);
}

TEST_F(RandomTest, RandomFloatScalesTheDraw) {
    // real(lo, hi) is lo + (hi - lo) * draw / 32767; the first draw 41 gives about 1251.3 for the
    // range 0..1000000.
    EXPECT_FLOAT_EQ(context().shared.real(0, 1000000), static_cast<float>(41 / 32767.0 * 1000000));
    context().shared = {};
    EXPECT_FLOAT_EQ(context().shared.real(10, 20), 10 + 10 * static_cast<float>(41 / 32767.0));
}

TEST_F(RandomTest, CaveGeneratorSteps) {
    C64Random c;
    const uint8_t expectedFirst[] = {0x00, 0x09, 0xDC, 0x38};
    const uint8_t expectedSecond[] = {0x13, 0xA6, 0xB9, 0x4D};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(NextC64Random(c), expectedFirst[i]) << i;
        EXPECT_EQ(c.second, expectedSecond[i]) << i;
    }
    // Starting from a second field of 1000 is accepted, and the steps still give the values below.
    C64Random wide{0, 1000};
    EXPECT_EQ(NextC64Random(wide), 116);
    EXPECT_EQ(wide.second, 254u);
    EXPECT_EQ(NextC64Random(wide), 244);
    EXPECT_EQ(wide.second, 17u);
}

TEST_F(RandomTest, ArrayFillGeneratorMultipliesBy134775813AndAddsOne) {
    LcgRandom lcg;
    lcg.start(0);
    EXPECT_EQ(lcg.below(100), 0u); // seed 1
    EXPECT_EQ(lcg.seed, 1u);
    // Each step sets seed = seed * 134775813 + 1 modulo 2^32, and below(n) is seed * n >> 32.
    EXPECT_EQ(lcg.below(100), 3u); // seed 134775814: 134775814 * 100 >> 32
    EXPECT_EQ(lcg.seed, 134775814u);
    lcg.start(0xFFFFFFFFu);
    // The multiplication wraps modulo 2^32 before the scaling by 7.
    EXPECT_EQ(lcg.below(7), static_cast<uint32_t>((uint64_t{0xFFFFFFFFu * 134775813u + 1u} * 7) >> 32));
}

TEST_F(RandomTest, OldFormatAmoebaIsOneInN) {
    CaveParamsExt p(context());
    p.oldFormat = 1;
    p.amoebaGrowthSlow = 4;
    std::vector<int> grows;
    for (int i = 0; i < 6; ++i)
        grows.push_back(CP_AmoebaMoves(&p, 0));
    // Draws 41, 18467, 6334, 26500, 19169, 15724 modulo 4.
    EXPECT_EQ(grows, (std::vector<int>{0, 0, 0, 1, 0, 1}));

    // Values of 1 or less always grow and take no draw.
    for (float value : {0.0f, 0.5f, 1.0f, -3.0f}) {
        context().shared = {};
        p.amoebaGrowthFast = value;
        EXPECT_EQ(CP_AmoebaMoves(&p, 1), 1) << value;
        EXPECT_EQ(context().shared.draw(), 41u) << "no draw for " << value;
    }
}

TEST_F(RandomTest, AmoebaProbabilityForm) {
    CaveParamsExt p(context());
    std::vector<int> grows;
    for (int i = 0; i < 5; ++i)
        grows.push_back(CP_AmoebaMoves(&p, 0));
    EXPECT_EQ(grows, (std::vector<int>{1, 0, 0, 0, 0}));

    // In the probability form 0 never grows and a value above 1 always grows.
    p.amoebaGrowthFast = 0;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(CP_AmoebaMoves(&p, 1), 0);
    p.amoebaGrowthFast = 1.5f;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(CP_AmoebaMoves(&p, 1), 1);
}

// A probability of 1 fails only on the draw 32767, which gives exactly 1000000.
TEST_F(RandomTest, AmoebaProbabilityOneFailsOnlyOnTheTopDraw) {
    CaveParamsExt p(context());
    p.amoebaGrowthFast = 1.0f;
    int refusals = 0;
    for (int i = 0; i < 140000; ++i) {
        const bool grew = CP_AmoebaMoves(&p, 1) != 0;
        if (!grew)
            ++refusals;
    }
    context().shared = {};
    int tops = 0;
    for (int i = 0; i < 140000; ++i)
        tops += context().shared.draw() == 32767 ? 1 : 0;
    EXPECT_EQ(refusals, tops);
}

TEST_F(RandomTest, OldFormatAmoebaWithNanOrHugeValueIsDefined) {
    CaveParamsExt p(context());
    p.oldFormat = 1;
    p.amoebaGrowthSlow = std::numeric_limits<float>::quiet_NaN();
    // NaN grows and takes no draw, so the next draw is still 41.
    EXPECT_EQ(CP_AmoebaMoves(&p, 0), 1);
    EXPECT_EQ(context().shared.draw(), 41u);
    p.amoebaGrowthSlow = 1e30f; // clamps to the largest 32-bit value: one draw
    context().shared = {};
    // 41 is not a multiple of 4294967295, so no growth; the one draw used leaves 18467 next.
    EXPECT_EQ(CP_AmoebaMoves(&p, 0), 0);
    EXPECT_EQ(context().shared.draw(), 18467u);
}

TEST_F(RandomTest, SlimeRejectsLevelsOutsideTheFive) {
    CaveParamsExt p(context());
    // Levels outside 0..4 are refused and logged, and neither generator advances.
    EXPECT_EQ(CP_SlimeLetsThrough(&p, 5), 0);
    EXPECT_EQ(CP_SlimeLetsThrough(&p, -1), 0);
    const std::string stamp = kStamp;
    EXPECT_EQ(errorLog(), stamp + "CaveParamsExt::SlimeLetsThrough().InvalidParameter.Level[5]\r\n" + stamp +
                              "CaveParamsExt::SlimeLetsThrough().InvalidParameter.Level[-1]\r\n");
    EXPECT_EQ(context().shared.draw(), 41u);
    EXPECT_EQ(CaveSetData::Instance().c64.second, 0u);
}

TEST_F(RandomTest, SlimeMaskFormUsesTheCaveGenerator) {
    CaveParamsExt p(context());
    C64Random& c64 = CaveSetData::Instance().c64;
    // Mask 0 lets everything through and still steps the cave generator.
    EXPECT_EQ(CP_SlimeLetsThrough(&p, 0), 1);
    EXPECT_EQ(c64.second, 0x13u);
    EXPECT_EQ(context().shared.draw(), 41u) << "the shared generator is not used";

    // After a map build without random cells the state is (0, 30); the next value is 15.
    c64 = {0, 30};
    p.slimePermeabilityC64[2] = 1;
    // The next value 15 shares bit 1 with mask 1, so slime blocks; it has no bit in common with
    // 0x10, so slime lets through.
    EXPECT_EQ(CP_SlimeLetsThrough(&p, 2), 0);
    c64 = {0, 30};
    p.slimePermeabilityC64[2] = 0x10;
    EXPECT_EQ(CP_SlimeLetsThrough(&p, 2), 1);
    c64 = {0, 30};
    EXPECT_EQ(NextC64Random(c64), 15);
}

TEST_F(RandomTest, SlimeProbabilityAndOldForms) {
    CaveParamsExt p(context());
    p.slimeMode = 0;
    p.slimePermeability[1] = 0.0f;
    EXPECT_EQ(CP_SlimeLetsThrough(&p, 1), 0);
    p.slimePermeability[1] = 2.0f;
    EXPECT_EQ(CP_SlimeLetsThrough(&p, 1), 1);
    context().shared = {};
    // The threshold is 0.002 * 1000000 = 2000: the first scaled draw passes and the second does
    // not.
    p.slimePermeability[1] = 0.002f; // draws 41 and 18467 give 1251.3 and 563585.3
    EXPECT_EQ(CP_SlimeLetsThrough(&p, 1), 1);
    EXPECT_EQ(CP_SlimeLetsThrough(&p, 1), 0);

    p.oldFormat = 1;
    context().shared = {};
    p.slimePermeability[3] = 4.0f;
    std::vector<int> passes;
    for (int i = 0; i < 6; ++i)
        passes.push_back(CP_SlimeLetsThrough(&p, 3));
    // The old format takes one chance in 4 on the same draws, so it gives the same pattern as the
    // amoeba.
    EXPECT_EQ(passes, (std::vector<int>{0, 0, 0, 1, 0, 1}));
}

} // namespace
} // namespace gallmond::test
