/*
 * Checks SettingsGrids, which places every setting id on one of four grid pages (cave set,
 * general, random, levels) and holds the cell texts, along with the free helpers that size the
 * columns and handle clicks. Column 0 of each grid holds the labels and row 0 the headers, so
 * place column c is grid column c + 1. An offset given to SetSettingText or GetSettingText moves
 * further along the same row. SettingsClicksTest fills some cells in SetUp for the click helpers
 * to read.
 */
#include "editor/core/settings_grids.h"
#include "game/core/cave_fields.h"

#include <gtest/gtest.h>

#include <set>

namespace qx7k::editor {
namespace {

TEST(SettingsGridsTest, EverySettingSitsWhereThePagesPutIt) {
    const SettingsGrids grids;
    // Each case gives an id, its expected place and the kind of its cell. 999 and -1 are not
    // settings and expect a default place. 61 (written 11 + 50) is level 1 of row 10, whose level
    // 4 is id 64.
    const struct {
        int32_t id;
        SettingPlace place;
        int32_t kind;
    } cases[] = {
        {507, {kCaveSetPage, 0, 1}, kCheckSetting},
        {508, {kCaveSetPage, 0, 2}, kValueSetting},
        {500, {kCaveSetPage, 0, 4}, kTextSetting},
        {504, {kCaveSetPage, 0, 8}, kTextSetting},
        {510, {kCaveSetPage, 0, 11}, kTextSetting},
        {0, {kGeneralPage, 0, 1}, kValueSetting},
        {2, {kGeneralPage, 0, 3}, kCheckSetting},
        {101, {kGeneralPage, 0, 4}, kCheckSetting},
        {3, {kGeneralPage, 0, 6}, kValueSetting},
        {103, {kGeneralPage, 0, 11}, kCheckSetting},
        {104, {kGeneralPage, 0, 15}, kValueSetting},
        {400, {kGeneralPage, 0, 16}, kTextSetting},
        {401, {kGeneralPage, 0, 17}, kValueSetting},
        {405, {kGeneralPage, 0, 21}, kTextSetting},
        {20, {kRandomPage, 0, 1}, kValueSetting},
        {24, {kRandomPage, 0, 5}, kValueSetting},
        {65, {kRandomPage, 0, 6}, kValueSetting},
        {66, {kRandomPage, 1, 7}, kValueSetting},
        {91, {kRandomPage, 1, 32}, kValueSetting},
        {10, {kLevelsPage, 0, 1}, kValueSetting},
        {14, {kLevelsPage, 4, 1}, kValueSetting},
        {35, {kLevelsPage, 0, 5}, kValueSetting},
        {64, {kLevelsPage, 4, 10}, kValueSetting},
        {999, {}, kValueSetting},
        {-1, {}, kValueSetting},
        {11 + 50, {kLevelsPage, 1, 10}, kValueSetting},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grids.FindSetting(c.id), c.place) << c.id;
        EXPECT_EQ(grids.SettingRow(c.id), c.place.row) << c.id;
        // Kinds are read only for found places. The lookup is one column right of the place
        // column, because column 0 holds the labels.
        if (c.place.page >= 0) {
            EXPECT_EQ(grids.SettingKindAt(c.place.page, c.place.row, c.place.column + 1), c.kind) << c.id;
        }
    }
    // Rows 1 to 5 of the random page are the seeds and row 6 is the initial fill, so the random
    // elements start at row 7.
    EXPECT_EQ(grids.firstSeedRow(), 1);
    EXPECT_EQ(grids.firstRandomRow(), 7);
    const int32_t columns[] = {2, 2, 4, 6};
    const int32_t rows[] = {12, 22, 33, 11};
    const char* titles[] = {"Cave set", "General", "Random", "Levels"};
    std::set<int32_t> ids;
    for (int page = 0; page < kSettingsPages; ++page) {
        EXPECT_EQ(grids.grid(page).columnCount(), columns[page]);
        EXPECT_EQ(grids.grid(page).rowCount(), rows[page]);
        EXPECT_EQ(grids.grid(page).title(), titles[page]);
    }
    for (const TSettingEntry& entry : grids.entries())
        EXPECT_TRUE(ids.insert(entry.id).second) << "twice: " << entry.id;
    // The 114 unique ids are the 11 cave-set rows, the 21 general rows, 5 seeds, the initial fill,
    // 26 random elements, and 10 level rows of 5 levels each.
    EXPECT_EQ(ids.size(), 11u + 21u + 5u + 1u + 26u + 50u);
}

TEST(SettingsGridsTest, TheLevelsPageHoldsEveryPerLevelFieldOfTheRecordThatHasASetting) {
    const SettingsGrids grids;
    std::set<int32_t> fromFields;
    forEachLevelField([&](const auto& field) {
        if (field.setting == kNoSetting)
            return;
        // Level n of a field is its setting id + n. It sits on the row of the base id, with the
        // level as its place column.
        for (int32_t level = 0; level < kLevelCount; ++level) {
            fromFields.insert(field.setting + level);
            EXPECT_EQ(grids.FindSetting(field.setting + level),
                      (SettingPlace{kLevelsPage, level, grids.SettingRow(field.setting)}))
                << field.setting + level;
        }
    });
    std::set<int32_t> onPage;
    for (const TSettingEntry& entry : grids.entries())
        if (entry.page == kLevelsPage)
            onPage.insert(entry.id);
    // The two sets are equal, so the page holds every such id and nothing else.
    EXPECT_EQ(onPage, fromFields);
}

TEST(SettingsGridsTest, LabelsAndHeaders) {
    const SettingsGrids grids;
    // A label is a caption, a description and a range joined by "##". A label without "##" is a
    // caption alone, as on the initial fill row.
    const struct {
        int32_t page, row;
        const char* label;
    } cases[] = {
        {kCaveSetPage, 1, "5 levels##Number of levels: 5 or 1"},
        {kGeneralPage, 4,
         "Bonulife at init##For bonus levels: an extra life is given to the player, when the intermission "
         "cave is "
         "reached"},
        {kGeneralPage, 8, "Diamond v.(extra)##1 diamond value when you'll have all needed##1..99 int"},
        {kGeneralPage, 15,
         "Push.boulder prob.##What is the chance of Tobrin actually pushing the boulders##0..1 (=0..100%) "
         "float"},
        {kRandomPage, 1, "Randseed 1##Randseed for level 1##0..99999 int"},
        {kRandomPage, 5, "Randseed 5##Randseed for level 5##0..99999 int"},
        {kRandomPage, 6, "Initial fill"},
        {kRandomPage, 7, "Random element 1##Random element 1##0..255 int"},
        {kRandomPage, 32, "Random element 26##Random element 26##0..255 int"},
        {kLevelsPage, 3, "Game speed##Miliseconds between map scans##1..999 int"},
        {kLevelsPage, 6,
         "Slime permeability (pred.)##Speed of falling diamonds and boulders through predictable "
         "slime##0..255 int"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grids.grid(c.page).cell(0, c.row), c.label) << c.page << " " << c.row;
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(grids.grid(kLevelsPage).cell(level, 0), std::to_string(level));
    EXPECT_EQ(labelCaption(grids.grid(kRandomPage).cell(0, 1)), "Randseed 1");
    // labelHint turns each "##" into a line break. labelCaption keeps the text before the first
    // "##", or all of it when there is none.
    EXPECT_EQ(labelHint("Lives##Starting number of lives##1..99 int"),
              "Lives\r\nStarting number of lives\r\n1..99 int");
    EXPECT_EQ(labelCaption("Intermission"), "Intermission");
}

TEST(SettingsGridsTest, CellsOfNoSettingHoldThePlaceholder) {
    // A new SettingsGrids holds the placeholder in every cell outside row 0 and column 0.
    SettingsGrids grids;
    for (int page = 0; page < kSettingsPages; ++page)
        for (int32_t row = 1; row < grids.grid(page).rowCount(); ++row)
            for (int32_t column = 1; column < grids.grid(page).columnCount(); ++column)
                EXPECT_TRUE(grids.grid(page).unusedCell(column, row)) << page << " " << column << " " << row;
    const SettingsGrids untouched;
    // Writing to an unknown id must leave every grid equal to the untouched copy, and reading that
    // id gives empty text.
    grids.SetSettingText(999, "x");
    for (int page = 0; page < kSettingsPages; ++page)
        EXPECT_EQ(grids.grid(page), untouched.grid(page));
    EXPECT_EQ(grids.GetSettingText(999), "");

    // Worked offsets: 65 sits at grid column 1 of row 6, so offset 2 writes column 3 and column 2
    // keeps the placeholder. 70 sits at column 2 of row 11, so offset -1 writes column 1 and
    // offset 1 writes column 3.
    grids.SetSettingText(65, "5");
    grids.SetSettingText(65, "12.5%", 2);
    grids.SetSettingText(70, "9", -1);
    grids.SetSettingText(70, "7");
    grids.SetSettingText(70, "0.4%", 1);
    const SettingsGrid& random = grids.grid(kRandomPage);
    EXPECT_EQ(random.cell(1, 6), "5");
    EXPECT_EQ(random.cell(3, 6), "12.5%");
    EXPECT_TRUE(random.unusedCell(2, 6));
    EXPECT_EQ(random.cell(1, 11), "9");
    EXPECT_EQ(random.cell(2, 11), "7");
    EXPECT_EQ(random.cell(3, 11), "0.4%");
    EXPECT_EQ(grids.GetSettingText(70, -1), "9");
    EXPECT_EQ(grids.GetSettingText(65, 2), "12.5%");
}

TEST(SettingsGridsTest, OnlyChangedCellsCountAsChanged) {
    SettingsGrids grids;
    grids.SetSettingText(3, "500");
    // rememberFilledCells takes the current texts as the baseline. settingChanged compares against
    // that baseline rather than the previous text, so typing 500 again counts as unchanged. An
    // unknown id never counts as changed.
    grids.rememberFilledCells();
    EXPECT_FALSE(grids.settingChanged(3));
    grids.SetSettingText(3, "600");
    EXPECT_TRUE(grids.settingChanged(3));
    grids.SetSettingText(3, "500");
    EXPECT_FALSE(grids.settingChanged(3));
    EXPECT_FALSE(grids.settingChanged(999));
}

TEST(SettingsGridsTest, ColumnWidths) {
    // Each case gives the grid width, the column count and the expected label and other-column
    // widths. For example, 300 px over 2 columns gives 135 and 164. Narrow grids (0 or 91 px) stop
    // at 50 and 40, and a 2000 px grid stops the labels at 400.
    const struct {
        int32_t width, columns;
        ColumnWidths widths;
    } cases[] = {
        {300, 2, {135, 164}},  {300, 4, {90, 69}},    {300, 6, {90, 41}}, {200, 6, {60, 40}},
        {2000, 2, {400, 700}}, {2000, 4, {400, 150}}, {100, 2, {50, 49}}, {0, 4, {50, 40}},
        {91, 2, {50, 40}},     {92, 2, {50, 41}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingsColumnWidths(c.width, c.columns), c.widths) << c.width << " " << c.columns;
}

// The labels' column holds its widest label in the platform's font, and the
// least width is where every column then fits.
TEST(SettingsGridsTest, TheWidestLabelIsNeverCut) {
    EXPECT_EQ(settingsColumnWidths(300, 6, 170), (ColumnWidths{170, 40})) << "the share would be 90";
    EXPECT_EQ(settingsColumnWidths(1000, 6, 170), (ColumnWidths{300, 139})) << "the share is wider";
    EXPECT_EQ(settingsColumnWidths(300, 2, 60), (ColumnWidths{135, 164})) << "a narrow label changes nothing";
    // For each column count and label width, settingsMinimumWidth must fit the label and every
    // column, and one pixel less must not. At 6 columns with a 170 px label this is 170 + 5 × 40 =
    // 370.
    for (const int32_t columns : {2, 4, 6})
        for (const int32_t label : {0, 60, 170, 420}) {
            const int32_t width = settingsMinimumWidth(columns, label);
            const ColumnWidths widths = settingsColumnWidths(width, columns, label);
            EXPECT_GE(widths.first, label);
            EXPECT_LE(widths.first + (columns - 1) * widths.others, width) << columns << " " << label;
            const ColumnWidths narrower = settingsColumnWidths(width - 1, columns, label);
            EXPECT_GT(narrower.first + (columns - 1) * narrower.others, width - 1)
                << "the least: " << columns;
        }
    EXPECT_EQ(settingsMinimumWidth(6, 170), 370);
}

class SettingsClicksTest : public testing::Test {
protected:
    // Check box 507 starts off, seed 20 at 123 and the initial fill at 2. Rows 7 to 9 hold element
    // (offset -1) and probability pairs: 8 and 200, x and 0, 3 and -4.
    void SetUp() override {
        grids_.SetSettingText(507, "0");
        grids_.SetSettingText(20, "123");
        grids_.SetSettingText(65, "2");
        grids_.SetSettingText(66, "8", -1);
        grids_.SetSettingText(66, "200");
        grids_.SetSettingText(67, "x", -1);
        grids_.SetSettingText(67, "0");
        grids_.SetSettingText(68, "3", -1);
        grids_.SetSettingText(68, "-4");
    }
    SettingsGrids grids_;
};

TEST_F(SettingsClicksTest, SelectableCells) {
    // A cell is selectable when it is a setting cell outside the labels and headers and holds more
    // than the placeholder. On element rows only the probability in column 2 qualifies, and the
    // initial fill row has no selectable cell. Out-of-range pages and columns are refused.
    const struct {
        int32_t page, column, row;
        bool selectable;
    } cases[] = {
        {kCaveSetPage, 1, 1, true},  {kCaveSetPage, 0, 1, false},
        {kCaveSetPage, 1, 0, false}, {kCaveSetPage, 1, 2, false}, // still the placeholder
        {kRandomPage, 1, 1, true},   {kRandomPage, 2, 1, false},
        {kRandomPage, 1, 6, false},  {kRandomPage, 2, 6, false},
        {kRandomPage, 1, 7, false},  {kRandomPage, 2, 7, true},
        {kLevelsPage, 9, 1, false},  {7, 1, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellSelectable(grids_, c.page, c.column, c.row), c.selectable)
            << c.page << " " << c.column << " " << c.row;
}

TEST_F(SettingsClicksTest, CheckBoxesToggle) {
    // A check setting flips between "0" and "1" and returns true. The seed (a value) and text
    // setting 500 at row 4 return false and keep their text.
    EXPECT_TRUE(toggleCheckCell(grids_, kCaveSetPage, 1, 1));
    EXPECT_EQ(grids_.GetSettingText(507), "1");
    EXPECT_TRUE(toggleCheckCell(grids_, kCaveSetPage, 1, 1));
    EXPECT_EQ(grids_.GetSettingText(507), "0");
    EXPECT_FALSE(toggleCheckCell(grids_, kRandomPage, 1, 1));
    EXPECT_EQ(grids_.GetSettingText(20), "123");
    EXPECT_FALSE(toggleCheckCell(grids_, kCaveSetPage, 1, 4));
}

TEST_F(SettingsClicksTest, SeedButtonDrawsBelowTheRange) {
    int32_t asked = 0;
    const auto draw = [&asked](int32_t range) {
        asked = range;
        return range - 1;
    };
    // The second argument is a random-page row, and row 3 is seed id 22. The draw is asked for the
    // range 99999, and its answer 99998 is written as text. Row 6 (the initial fill) and header
    // row 0 are refused.
    EXPECT_TRUE(rollSeed(grids_, 3, draw));
    EXPECT_EQ(asked, 99999);
    EXPECT_EQ(grids_.GetSettingText(22), "99998");
    EXPECT_FALSE(rollSeed(grids_, 6, draw));
    EXPECT_FALSE(rollSeed(grids_, 0, draw));
}

TEST_F(SettingsClicksTest, ElementPicker) {
    // Column 1 of rows 6 to 32 is read as an element number. Row 7 gives 8, the text x gives 0 and
    // the initial fill gives 2. Other columns, seed rows and row 33 give nothing.
    EXPECT_EQ(elementPickerCurrent(grids_, 1, 7), 8);
    EXPECT_EQ(elementPickerCurrent(grids_, 1, 8), 0);
    EXPECT_EQ(elementPickerCurrent(grids_, 1, 6), 2);
    EXPECT_EQ(elementPickerCurrent(grids_, 2, 7), std::nullopt);
    EXPECT_EQ(elementPickerCurrent(grids_, 1, 1), std::nullopt);
    EXPECT_EQ(elementPickerCurrent(grids_, 1, 33), std::nullopt);

    // A used entry keeps its probability and the selection.
    EXPECT_EQ(WMElementChosen(grids_, kRandomPage, 7, 1), std::nullopt);
    EXPECT_EQ(grids_.GetSettingText(66), "200");
    // An entry whose probability is 0 or negative joins the fill with probability 1. The call
    // returns that row's probability cell to be selected.
    EXPECT_EQ(WMElementChosen(grids_, kRandomPage, 8, 1), (CellPlace{2, 8}));
    EXPECT_EQ(grids_.GetSettingText(67), "1");
    EXPECT_EQ(WMElementChosen(grids_, kRandomPage, 9, 1), (CellPlace{2, 9}));
    EXPECT_EQ(grids_.GetSettingText(68), "1");
    // The initial fill has no probability cell.
    EXPECT_EQ(WMElementChosen(grids_, kRandomPage, 6, 1), std::nullopt);
    EXPECT_TRUE(grids_.grid(kRandomPage).unusedCell(2, 6));
    EXPECT_EQ(WMElementChosen(grids_, kGeneralPage, 8, 1), std::nullopt);
}

// The element a cell holds, chosen again, changes nothing unless its entry was
// out of the fill (a probability below 1), which the choice brings in.
TEST_F(SettingsClicksTest, AnElementChosenAgainChangesNothingUnlessItsEntryJoinsTheFill) {
    const struct {
        int32_t row;
        const char* chosen;
        bool nothing;
    } cases[] = {
        {6, "2", true},  // the initial fill, as it is
        {6, "3", false}, // another initial fill
        {7, "8", true},  // an entry in the fill, as it is
        {7, "9", false}, // another element
        {8, "", false},  // probability 0, its element as it is
        {9, "", false},  // a negative probability, its element as it is
    };
    for (const auto& c : cases) {
        const std::string held = grids_.grid(kRandomPage).cell(1, c.row);
        const std::string chosen = c.chosen[0] ? c.chosen : held;
        EXPECT_EQ(elementChoiceChangesNothing(grids_, kRandomPage, c.row, 1, chosen), c.nothing)
            << "row " << c.row << " chosen " << chosen;
    }
}

TEST_F(SettingsClicksTest, TextEditorOpensOnTextSettingsOnly) {
    // Only text-kind cells open the text editor, here 500 on the cave set page and 405 on the
    // general page.
    EXPECT_TRUE(opensTextEditor(grids_, kCaveSetPage, 1, 4));
    EXPECT_TRUE(opensTextEditor(grids_, kGeneralPage, 1, 21));
    EXPECT_FALSE(opensTextEditor(grids_, kGeneralPage, 1, 17)); // the cave's date
    EXPECT_FALSE(opensTextEditor(grids_, kCaveSetPage, 1, 2));
    EXPECT_FALSE(opensTextEditor(grids_, kRandomPage, 1, 7));
}

} // namespace
} // namespace qx7k::editor
