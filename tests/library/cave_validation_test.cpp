/*
 * Checks CaveData::ValidateInternalData through the RK_Validate remarks it leaves. The tests cover
 * which map and parameter problems give which remark, which ones mark the cave and the set as
 * dirty, and how optional texts are reported. They also check that repeating validation gives the
 * same result while updating derived values, and that set-wide validation stops at the first dirty
 * cave. Each case starts from makeClean and changes one thing.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "colors.h"
#include "keywords.h"
#include "test_support.h"

#include <cmath>
#include <functional>
#include <vector>

namespace gallmond::test {
namespace {

using CaveValidationTest = LibraryTest;

// A 40 x 22 cave with an entrance and an exit and every text: validation finds nothing.
void makeClean(CaveData& cave) {
    cave.AtMapData().SetElement(1, 1, 1, E_INBOX);
    cave.AtMapData().SetElement(1, 38, 20, E_OUTBOX);
    for (uint8_t key : {CK_Name, CK_Date, CK_Author, CK_WWW, CK_Description, CK_Story, CK_Difficulty})
        cave.AtParams().SetText(key, "x");
}

// Validation runs first, so the returned list holds the remarks of this run only; a repeated run
// replaces them rather than appending, as the repeat test shows.
std::vector<std::string> validateRemarks(CaveData& cave) {
    cave.ValidateInternalData();
    return cave.remarks(RK_Validate);
}

using Remarks = std::vector<std::string>;

TEST_F(CaveValidationTest, EachProblemGivesItsRemark) {
    struct Case {
        const char* what;
        std::function<void(CaveData&)> change;
        Remarks remarks;
        // Expected value of both the cave's caveDirty and the set's validationDirty after
        // validation.
        uint8_t dirty;
    };
    // Import-dirty and the extended checks give remarks with dirty 0, while a missing entrance or
    // exit, an invalid growth rate or an oversized width set dirty to 1.
    const Case cases[] = {
        {"clean", [](CaveData&) {}, {}, 0},
        {"no entrance, no exit",
         [](CaveData& cave) { cave.AtMapData().Clear(); },
         {"Missing.INBOX", "Missing.OUTBOX.or.HIDDENOUTBOX"},
         1},
        {"hidden exit only",
         [](CaveData& cave) {
             // Dirt covers the exit from makeClean, and a hidden exit placed as a map object is
             // then enough to give no remark.
             cave.AtMapData().SetElement(1, 38, 20, E_DIRT);
             cave.AtMapData().objects().push_back(
                 std::make_unique<CaveObjectPoint>(E_HIDDENOUTBOX, MapPos{5, 5}));
         },
         {},
         0},
        {"exit from the random fill only",
         [](CaveData& cave) {
             // An exit that appears only through the random fill also counts as present.
             cave.AtMapData().SetElement(1, 38, 20, E_DIRT);
             *cave.AtParams().PushRandomFillElement() = RandomFillEntry{E_OUTBOX, {}, 3};
         },
         {},
         0},
        {"amoeba threshold above the area on one level",
         [](CaveData& cave) {
             cave.AtMapData().SetElement(1, 3, 3, E_AMOEBA);
             // The cave area is 40 × 22 = 880, so only the third level's 900 exceeds it and the
             // remark names Level[2]; this remark alone leaves the cave clean.
             const uint32_t thresholds[] = {200, 200, 900, 200, 200};
             std::copy(std::begin(thresholds), std::end(thresholds), cave.AtParams().amoebaThreshold);
         },
         {"Level[2].AmoebaThreshold[900].TotalCaveArea[880]"},
         0},
        {"negative growth with amoeba",
         [](CaveData& cave) {
             // Growth rates are checked only while amoeba is present; in the next case a negative
             // rate without amoeba gives no remark.
             cave.AtMapData().SetElement(1, 3, 3, E_AMOEBA);
             cave.AtParams().amoebaGrowthSlow = -0.5f;
             // The test expects a remark for the negative slow rate only, none for the NaN fast
             // rate, and a dirty cave.
             cave.AtParams().amoebaGrowthFast = std::nanf("");
         },
         {"Invalid.AmoebaGrowthProb[-0.500000]"},
         1},
        {"negative growth without amoeba",
         [](CaveData& cave) { cave.AtParams().amoebaGrowthFast = -0.5f; },
         {},
         0},
        {"empty cave with amoeba",
         [](CaveData& cave) {
             cave.AtMapData().objects().push_back(std::make_unique<CaveObjectPoint>(E_AMOEBA, MapPos{0, 0}));
             // With width 0 the area is 0, and neither entrance nor exit is found. Threshold 200
             // exceeds 0 on levels 0, 2, 3 and 4, while level 1, set to 0, is not above 0 and
             // gives no remark.
             cave.AtParams().width = 0;
             cave.AtParams().amoebaThreshold[1] = 0;
         },
         {"Missing.INBOX", "Missing.OUTBOX.or.HIDDENOUTBOX", "Level[0].AmoebaThreshold[200].TotalCaveArea[0]",
          "Level[2].AmoebaThreshold[200].TotalCaveArea[0]", "Level[3].AmoebaThreshold[200].TotalCaveArea[0]",
          "Level[4].AmoebaThreshold[200].TotalCaveArea[0]"},
         1},
        {"import dirty", [](CaveData& cave) { cave.AtParams().importDirty = 1; }, {"Import.Dirty!"}, 0},
        {"five random-fill entries",
         [](CaveData& cave) {
             // Five random-fill entries, like border placement below, give an IsExtendedQX7K note
             // without dirtying the cave; the single entry in the exit case gives none.
             for (int i = 0; i < 5; ++i)
                 *cave.AtParams().PushRandomFillElement() = RandomFillEntry{E_BOULDER, {}, 10 + i};
         },
         {"IsExtendedQX7K[RandomFillElements==5]"},
         0},
        {"random elements on the border",
         [](CaveData& cave) { cave.AtParams().randomElementsOnBorder = 1; },
         {"IsExtendedQX7K[RandomElementsOnBorder==true]"},
         0},
        {"wider than the map",
         [](CaveData& cave) { cave.AtParams().width = 201; },
         {"Invalid.Size[201][22].MapMaxSize[200]"},
         1},
    };
    for (const Case& c : cases) {
        // validationDirty lives on the shared set, so it is cleared before each case to show that
        // this cave's validation set it.
        CaveSetData::Instance().validationDirty = 0;
        // A fresh cave per case keeps one case's changes out of the next.
        CaveData cave(context(), 0);
        makeClean(cave);
        c.change(cave);
        EXPECT_EQ(validateRemarks(cave), c.remarks) << c.what;
        EXPECT_EQ(cave.AtParams().caveDirty, c.dirty) << c.what;
        EXPECT_EQ(CaveSetData::Instance().validationDirty, c.dirty) << c.what;
    }
}

TEST_F(CaveValidationTest, OptionalTextsOnlyWithFlagOne) {
    CaveData cave(context(), 0);
    makeClean(cave);
    // Reset(0) clears the texts makeClean set, and the entrance and exit are placed again before
    // validating.
    cave.AtParams().Reset(0);
    cave.AtMapData().SetElement(1, 1, 1, E_INBOX);
    cave.AtMapData().SetElement(1, 2, 1, E_OUTBOX);
    EXPECT_EQ(validateRemarks(cave), Remarks{});
    // Missing texts are reported only while GF_ValidateOptionalTexts is one, with one remark per
    // text in a fixed order.
    CSD_SetGlobalFlag(GF_ValidateOptionalTexts, 1);
    EXPECT_EQ(validateRemarks(cave),
              (Remarks{"missing cave name [optional]", "missing original date of creation [optional]",
                       "missing author name [optional]", "missing author WWW address [optional]",
                       "missing cave description [optional]", "missing cave story [optional]",
                       "missing cave difficulty [optional]"}));
    // CK_Story is left out, so only its remark remains, and these optional remarks leave caveDirty
    // at 0.
    for (uint8_t key : {CK_Name, CK_Date, CK_Author, CK_WWW, CK_Description, CK_Difficulty})
        cave.AtParams().SetText(key, "x");
    EXPECT_EQ(validateRemarks(cave), Remarks{"missing cave story [optional]"});
    EXPECT_EQ(cave.AtParams().caveDirty, 0);
}

TEST_F(CaveValidationTest, RepeatableAndUpdatesDerivedValues) {
    CSD_SetupLogFileName("t.log");
    CaveData cave(context(), 0);
    cave.AtParams().randomElementsOnBorder = 1;
    // White is given as a custom colour so that validation can match it to the predefined record.
    cave.AtParams().colors[0] = makeCaveColor(GALLMOND_CCID_CUSTOM, 0xFFFFFF);
    const Remarks first = validateRemarks(cave);
    EXPECT_EQ(first, (Remarks{"Missing.INBOX", "Missing.OUTBOX.or.HIDDENOUTBOX",
                              "IsExtendedQX7K[RandomElementsOnBorder==true]"}));
    EXPECT_EQ(validateRemarks(cave), first);
    // The run updates derived values: extendedQX7K follows the border flag, the custom white
    // becomes id 1, and the play layer is built from the map.
    EXPECT_EQ(cave.AtParams().extendedQX7K, 1);
    EXPECT_EQ(cave.AtParams().colors[0].id, 1) << "matched to White";
    EXPECT_EQ(cave.AtParams().colorCount(), 5u);
    EXPECT_EQ(cave.AtParams().sameOnAllLevels, 1);
    EXPECT_EQ(cave.AtMapData().play()[cellIndex(0, 0)].element, E_DIRT) << "play layer built";
    // Problems go to both logs, notes to none (flag 301 is clear).
    const std::string log = readFile(dir() / "t.log");
    EXPECT_NE(log.find("Remark[validate].Missing.INBOX"), std::string::npos);
    EXPECT_EQ(log.find("RandomElementsOnBorder"), std::string::npos);
    EXPECT_NE(errorLog().find("Remark[validate].Missing.INBOX"), std::string::npos);

    // Once the problems are gone, a later run on the same cave gives no remarks.
    makeClean(cave);
    cave.AtParams().randomElementsOnBorder = 0;
    EXPECT_EQ(validateRemarks(cave), Remarks{});
    EXPECT_EQ(cave.AtParams().caveDirty, 0) << "recomputed on every run";
}

TEST_F(CaveValidationTest, SetLevelStopsAtTheFirstDirtyCave) {
    CaveSetData& set = CaveSetData::Instance();
    // With no caves inserted, set validation returns 0.
    EXPECT_EQ(CSD_ValidateCavesInternalData(), 0);
    for (uint32_t i = 0; i < 3; ++i) {
        CSD_InsertCave(i);
        makeClean(*set.AtCave(i));
    }
    // Cave 1 loses its entrance and exit, which makes it dirty, and cave 2 holds an old remark
    // that only a new validation removes.
    set.AtCave(1)->AtMapData().Clear();
    set.AtCave(2)->AddRemark("from before", RK_Validate, false);
    set.validationDirty = 1;
    // Caves are validated in order, and the run stops at cave 1: cave 0 has no remarks, cave 1 has
    // its two, cave 2 keeps "from before", and GetValidationResult keeps the result.
    EXPECT_EQ(CSD_ValidateCavesInternalData(), 1);
    EXPECT_EQ(set.AtCave(0)->GetRemarksCount(RK_Validate), 0u);
    EXPECT_EQ(set.AtCave(1)->GetRemarksCount(RK_Validate), 2u);
    EXPECT_STREQ(set.AtCave(2)->GetRemark(RK_Validate, 0), "from before") << "not validated";
    EXPECT_EQ(set.GetValidationResult(), 1);

    // Once cave 1 is clean, all three caves are validated, cave 2's old remark is replaced by an
    // empty list, and the result returns to 0.
    makeClean(*set.AtCave(1));
    EXPECT_EQ(CSD_ValidateCavesInternalData(), 0);
    EXPECT_EQ(set.AtCave(2)->GetRemarksCount(RK_Validate), 0u);
    EXPECT_EQ(set.GetValidationResult(), 0);
}

} // namespace
} // namespace gallmond::test
