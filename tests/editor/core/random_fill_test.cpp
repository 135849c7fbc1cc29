/*
 * Tests the random-fill list, first through pure helpers and then through the settings page. The
 * helpers keep probabilities non-increasing around an edited entry, raise a loaded list to its
 * later maxima, and give each row its share of the fill. The grid tests type into setting ids 66
 * and up on the Random page, where offset -1 is an entry's element, offset 0 its probability and
 * offset 1 its share. They then check what reaches the cave's list, the initial fill and the
 * seeds. A page filled and applied without any marked change leaves the cave's values as loaded.
 */
#include "editor/core/cell_numbers.h"
#include "settings_test_support.h"

namespace qx7k::editor::test {
namespace {

// Entries past the given probabilities keep RandomFillCopy's values, which the expected results
// show as 0.
RandomFillCopy copyOf(const std::vector<int32_t>& probabilities) {
    RandomFillCopy copy;
    for (std::size_t i = 0; i < probabilities.size(); ++i)
        copy.entry(static_cast<int>(i)).probability = probabilities[i];
    return copy;
}

// Earlier entries are raised to the edited value if below it, and later ones are cut to it if
// above. lastUsed is the last nonzero entry, or -1 for none. Shares are out of 256: the initial
// fill gets (255 - first) / 256, and entry k gets (p[k] - p[k+1]) / 256. For example, {255, 100,
// 100} gives 155 / 256 = 60.5%, then 0%, then 100 / 256 = 39.1%.
TEST(RandomFillTest, ListKeptNonIncreasingAroundTheEditedEntry) {
    const struct {
        std::vector<int32_t> probabilities;
        int edited;
        std::vector<int32_t> result;
        int32_t lastUsed;
        std::vector<std::string> shares; // the initial fill's, then the entries'
    } cases[] = {
        {{255, 0, 100}, 2, {255, 100, 100, 0}, 2, {"0.0%", "60.5%", "0.0%", "39.1%", "0.0%"}},
        {{10, 50, 20}, 0, {10, 10, 10, 0}, 2, {"95.7%", "0.0%", "0.0%", "3.9%"}},
        {{10, 50, 20}, 1, {50, 50, 20, 0}, 2, {"80.1%", "0.0%", "11.7%", "7.8%"}},
        {{}, 0, {0, 0}, -1, {"99.6%", "0.0%"}},
        {{128}, 0, {128, 0}, 0, {"49.6%", "50.0%", "0.0%"}},
        {{16}, 0, {16, 0}, 0, {"93.4%", "6.2%"}},
        {{0, 0, 0, 5}, 3, {5, 5, 5, 5, 0}, 3, {"97.7%", "0.0%", "0.0%", "0.0%", "2.0%"}},
    };
    for (const auto& c : cases) {
        RandomFillCopy copy = copyOf(c.probabilities);
        makeNonIncreasingAround(copy, c.edited);
        computeRandomFillShares(copy);
        for (std::size_t i = 0; i < c.result.size(); ++i)
            EXPECT_EQ(copy.entry(static_cast<int>(i)).probability, c.result[i]) << c.edited << " entry " << i;
        EXPECT_EQ(copy.lastUsed, c.lastUsed) << c.edited;
        for (std::size_t i = 0; i < c.shares.size(); ++i)
            EXPECT_EQ(formatShare(copy.rows[i].share), c.shares[i]) << c.edited << " row " << i;
    }
}

// Every entry holds 64, so only the last one used keeps a share: 64 / 256 = 25.0%. Entries before
// it get 0%, and the initial fill gets (255 - 64) / 256 = 74.6%.
TEST(RandomFillTest, TheLastEntryOwnsWhatIsBelowIt) {
    RandomFillCopy copy = copyOf(std::vector<int32_t>(kRandomFillEntries, 64));
    makeNonIncreasingAround(copy, 25);
    computeRandomFillShares(copy);
    EXPECT_EQ(copy.lastUsed, 25);
    EXPECT_EQ(formatShare(copy.entry(24).share), "0.0%");
    EXPECT_EQ(formatShare(copy.entry(25).share), "25.0%");
    EXPECT_EQ(formatShare(copy.rows[0].share), "74.6%");
}

// Each entry is raised to the largest probability at or after it. 10, 50 and 20 all become 70
// because of entry 3, and the 0 becomes 3 because of entry 5.
TEST(RandomFillTest, LoadedListRaisedToTheLargestLaterThreshold) {
    RandomFillCopy copy = copyOf({10, 50, 20, 70, 0, 3});
    raiseToLaterMaximum(copy);
    const std::vector<int32_t> expected = {70, 70, 70, 70, 3, 3, 0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(copy.entry(static_cast<int>(i)).probability, expected[i]) << i;
}

using RandomFillGridTest = SettingsTest;

const std::string kCave = caveText(10, 6);

// Ids 66 to 68 are the first three entries. Applying at the third row keeps the list
// non-increasing around it, which raises the middle 0 to 100.
TEST_F(RandomFillGridTest, EditedEntriesGoIntoTheCave) {
    load(setText(kCave));
    setRandomFill({});
    FillSettingsGrids(game(), grids_, hooks_);
    const int32_t first = grids_.firstRandomRow();
    grids_.SetSettingText(66, "255");
    grids_.SetSettingText(66, "7", -1);
    grids_.SetSettingText(67, "0");
    grids_.SetSettingText(68, "100");
    grids_.SetSettingText(68, "8", -1);
    applyBoth(first + 2);
    EXPECT_EQ(randomFill(), (std::vector<std::pair<uint8_t, int32_t>>{{7, 255}, {1, 100}, {8, 100}}));
    const SettingsGrid& page = grids_.grid(kRandomPage);
    EXPECT_EQ(grids_.GetSettingText(kInitialFillId, 2), "0.0%");
    EXPECT_EQ(page.cell(3, first), "60.5%");
    EXPECT_EQ(page.cell(3, first + 1), "0.0%");
    EXPECT_EQ(page.cell(3, first + 2), "39.1%");
    EXPECT_EQ(page.cell(2, first + 1), "100");
    EXPECT_EQ(grids_.randomFill().lastUsed, 2);

    // Clamped: probability to 255, element to 41.
    grids_.SetSettingText(66, "300");
    // 300 clamps to 255 and element 99 to 41.
    grids_.SetSettingText(66, "99", -1);
    applyBoth(first);
    EXPECT_EQ(randomFill().front(), (std::pair<uint8_t, int32_t>{41, 255}));

    // All three entries at zero leave an empty list, lastUsed -1 and the initial fill at 255 / 256
    // = 99.6%.
    for (int32_t id = 66; id <= 68; ++id)
        grids_.SetSettingText(id, "0");
    applyBoth(first);
    EXPECT_TRUE(randomFill().empty());
    EXPECT_EQ(grids_.randomFill().lastUsed, -1);
    EXPECT_EQ(grids_.GetSettingText(kInitialFillId, 2), "99.6%");
}

// The page shows the loaded {10, 50, 20, 70} raised to 70 in every row, yet applying leaves the
// cave's list unraised. The shares follow the raised list: (255 - 70) / 256 = 72.3% for the
// initial fill, and 70 / 256 = 27.3% for the fourth entry.
TEST_F(RandomFillGridTest, FillShowsTheListRaisedAndLoadingLeavesItAlone) {
    load(setText(kCave));
    setRandomFill({{7, 10}, {8, 50}, {3, 20}, {9, 70}});
    FillSettingsGrids(game(), grids_, hooks_);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grids_.grid(kRandomPage).cell(2, grids_.firstRandomRow() + i), "70") << i;
    EXPECT_EQ(grids_.grid(kRandomPage).cell(1, grids_.firstRandomRow() + 3), "9");
    EXPECT_EQ(grids_.grid(kRandomPage).cell(2, grids_.firstRandomRow() + 4), "0");

    ApplyRandomFillGrid(game(), grids_, hooks_, -1, false);
    EXPECT_EQ(randomFill(), (std::vector<std::pair<uint8_t, int32_t>>{{7, 10}, {8, 50}, {3, 20}, {9, 70}}));
    EXPECT_EQ(grids_.GetSettingText(kInitialFillId, 2), "72.3%");
    EXPECT_EQ(grids_.GetSettingText(69, 1), "27.3%");
}

// Thirty entries, the 28th of them out of order, survive filling and applying unchanged.
TEST_F(RandomFillGridTest, EntriesPastTheShownOnesStay) {
    load(setText(kCave));
    std::vector<std::pair<uint8_t, int32_t>> entries;
    for (int i = 0; i < 30; ++i)
        entries.emplace_back(static_cast<uint8_t>(1 + i % 10), 240 - i * 8);
    entries[27].second = 250; // later entries win: the list need not fall
    setRandomFill(entries);
    FillSettingsGrids(game(), grids_, hooks_);
    ApplyRandomFillGrid(game(), grids_, hooks_, -1, false);
    EXPECT_EQ(randomFill(), entries);

    // Id 70 is the fifth entry, so only expected[4]'s element changes.
    grids_.SetSettingText(70, "5", -1);
    applyBoth(grids_.SettingRow(70));
    auto expected = entries;
    expected[4].first = 5;
    EXPECT_EQ(randomFill(), expected);
}

// Id 22 sets randSeed[2], and id 20 sets randSeed[0]. The initial fill reaches both the parameter
// block and the running cave's record.
TEST_F(RandomFillGridTest, SeedsAndInitialFill) {
    load(setText(kCave));
    typeAndApply(22, "-1");
    EXPECT_EQ(params().randSeed[2], -1);
    EXPECT_EQ(grids_.GetSettingText(22), "-1");
    typeAndApply(kInitialFillId, "8");
    EXPECT_EQ(params().initialFill, 8);
    EXPECT_EQ(game().cave.gra.initialFill, 8);
    EXPECT_EQ(grids_.GetSettingText(kInitialFillId), "8");

    // Without the cave marked changed nothing reaches it.
    FillSettingsGrids(game(), grids_, hooks_);
    grids_.SetSettingText(20, "555");
    grids_.SetSettingText(kInitialFillId, "3");
    ApplyRandomFillGrid(game(), grids_, hooks_, -1, false);
    EXPECT_NE(params().randSeed[0], 555);
    EXPECT_EQ(params().initialFill, 8);
}

// An element chosen for an unused row makes a used entry of it.
TEST_F(RandomFillGridTest, ChoosingAnElementForAnUnusedRow) {
    // Choosing element 8 in the row after the only used entry appends {8, 1}. The returned place
    // is that row's probability cell, column 2.
    load(setText(kCave));
    setRandomFill({{7, 100}});
    FillSettingsGrids(game(), grids_, hooks_);
    const int32_t row = grids_.firstRandomRow() + 1;
    grids_.grid(kRandomPage).setCell(1, row, "8");
    const std::optional<CellPlace> selection = WMElementChosen(grids_, kRandomPage, row, 1);
    ASSERT_EQ(selection, (CellPlace{2, row}));
    applyBoth(selection->row);
    EXPECT_EQ(randomFill(), (std::vector<std::pair<uint8_t, int32_t>>{{7, 100}, {8, 1}}));
}

} // namespace
} // namespace qx7k::editor::test
