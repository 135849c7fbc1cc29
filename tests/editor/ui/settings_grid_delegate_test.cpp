// The settings grids' drawing: what each kind of cell shows, and the cells
// that can never be selected.
#include "editor/ui/settings_grid_delegate.h"

#include "editor/ui/element_icons.h"
#include "tests/support/recording_asset_host.h"
#include "ui_test_support.h"

#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace qx7k::editor {
namespace {

// Builds an expected look for an ordinary cell. The default button and icon are what a cell
// without either is expected to carry.
SettingsCellLook look(CellColour background, CellColour text, std::string caption,
                      CellButton button = CellButton::None, int icon = -1) {
    SettingsCellLook made;
    made.background = background;
    made.text = text;
    made.caption = std::move(caption);
    made.button = button;
    made.icon = icon;
    return made;
}

// Only the check box flag and tick are set. The colours and caption keep SettingsCellLook's
// defaults, which a check box cell must match.
SettingsCellLook checkBox(bool checked) {
    SettingsCellLook made;
    made.checkBox = true;
    made.checked = checked;
    return made;
}

class SettingsGridDelegateTest : public ::testing::Test {
protected:
    // Seeds of the five levels are 0, 10, 20, 30, 40. The initial fill is element 2 with 40.0%
    // shown at offset 2. Random entry 0 is element 7, probability 100 and share 39.1%. The other
    // entries are element 1, 0 and 0.0%.
    void SetUp() override {
        for (int32_t level = 0; level < 5; ++level)
            grids_.SetSettingText(kFirstSeedId + level, std::to_string(level * 10));
        grids_.SetSettingText(kInitialFillId, "2");
        grids_.SetSettingText(kInitialFillId, "40.0%", 2);
        for (int32_t entry = 0; entry < kRandomFillEntries; ++entry) {
            // The last argument selects the column: -1 is the entry's element, none its
            // probability, and 1 its share.
            grids_.SetSettingText(kFirstRandomEntryId + entry, entry == 0 ? "7" : "1", -1);
            grids_.SetSettingText(kFirstRandomEntryId + entry, entry == 0 ? "100" : "0");
            grids_.SetSettingText(kFirstRandomEntryId + entry, entry == 0 ? "39.1%" : "0.0%", 1);
        }
        // lastUsed 0 leaves only entry 0 in use, so entries from 1 on are drawn in the Shadow
        // colour. The share is also set as a number, apart from its text.
        grids_.randomFill().lastUsed = 0;
        grids_.randomFill().entry(0).share = 39.1;
        for (int32_t level = 0; level < 5; ++level) {
            // Ids 35 to 39, 40 to 44 and 10 to 14 take one value per level. Setting 8 set to "1"
            // is what the predictable-slime cases rely on, and the end of the test flips it.
            grids_.SetSettingText(35 + level, "0.5");
            grids_.SetSettingText(40 + level, "3");
            grids_.SetSettingText(10 + level, "12");
        }
        grids_.SetSettingText(8, "1");
        grids_.SetSettingText(9, "0");
        grids_.SetSettingText(400, "Cave name");
    }
    // Returns the column first and then the row, unlike SettingPlace. The value column is one
    // right of the reported one, moved by offset.
    CellPlace place(int32_t id, int32_t offset = 0) const {
        const SettingPlace found = grids_.FindSetting(id);
        return {found.column + 1 + offset, found.row};
    }
    // levels is the set's level count. With 2, ids 10 and 11 are in use, while 12 and kFirstSeedId
    // + 2, the third level, are beyond it and greyed.
    SettingsCellLook cellLook(int32_t id, int32_t offset = 0, int32_t levels = 2,
                              bool selected = false) const {
        const CellPlace cell = place(id, offset);
        return settingsCellLook(grids_, grids_.FindSetting(id).page, cell.column, cell.row, levels, selected);
    }

    SettingsGrids grids_;
};

TEST_F(SettingsGridDelegateTest, EachKindOfCellHasItsLook) {
    using C = CellColour;
    using B = CellButton;
    struct Case {
        const char* what;
        SettingsCellLook got;
        SettingsCellLook expected;
    };
    // The label and placeholder cases pass columns 0 and 2 directly, because those are not value
    // cells that place could locate.
    const Case cases[] = {
        {"a label shows the part before ##",
         settingsCellLook(grids_, kLevelsPage, 0, grids_.SettingRow(10), 2, false),
         look(C::Face, C::ButtonText, "Diamonds needed")},
        {"a placeholder shows the grid's colour only, selected or not",
         settingsCellLook(grids_, kRandomPage, 2, grids_.SettingRow(kInitialFillId), 2, true),
         look(C::Face, C::WindowText, "")},
        {"a value", cellLook(10), look(C::Window, C::WindowText, "12")},
        {"a selected value", cellLook(10, 0, 2, true), look(C::Highlight, C::HighlightText, "12")},
        {"a level beyond the set's", cellLook(12), look(C::Shadow, C::Face, "12")},
        {"slime speed greyed while predictable", cellLook(35), look(C::Shadow, C::Face, "0.5")},
        {"the slime mask used while predictable", cellLook(40), look(C::Window, C::WindowText, "3")},
        {"a check box ticked", cellLook(8), checkBox(true)},
        {"a check box unticked", cellLook(9), checkBox(false)},
        {"a text with its editor button", cellLook(400),
         look(C::Window, C::WindowText, "Cave name", B::Ellipsis)},
        {"a used level's seed", cellLook(kFirstSeedId + 1),
         look(C::Window, C::WindowText, "10", B::Question)},
        {"a seed beyond the set's levels", cellLook(kFirstSeedId + 2),
         look(C::Shadow, C::Face, "20", B::Question)},
        {"the initial fill's element", cellLook(kInitialFillId),
         look(C::Window, C::WindowText, "", B::DropDown, 2)},
        {"a used entry's element", cellLook(kFirstRandomEntryId, -1),
         look(C::Window, C::WindowText, "", B::DropDown, 7)},
        {"an unused entry's element", cellLook(kFirstRandomEntryId + 1, -1),
         look(C::Shadow, C::WindowText, "", B::DropDown, 1)},
        {"a used entry's share", cellLook(kFirstRandomEntryId, 1), look(C::Window, C::WindowText, "39.1%")},
        {"an unused entry's probability", cellLook(kFirstRandomEntryId + 1),
         look(C::Shadow, C::WindowText, "0")},
        {"a share of nothing", cellLook(kFirstRandomEntryId + 1, 1), look(C::Shadow, C::ZeroShare, "0.0%")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    // With setting 8 at "0", the two slime rows swap: the speed is drawn as used and the mask
    // greyed.
    grids_.SetSettingText(8, "0");
    EXPECT_EQ(cellLook(35), look(C::Window, C::WindowText, "0.5")) << "unpredictable slime uses its speed";
    EXPECT_EQ(cellLook(40), look(C::Shadow, C::Face, "3"));
    // 130 modulo 128 is 2, so the icon is element 2's.
    grids_.SetSettingText(kFirstRandomEntryId + 3, "130", -1);
    EXPECT_EQ(cellLook(kFirstRandomEntryId + 3, -1).icon, 2) << "the number is taken modulo 128";
}

TEST_F(SettingsGridDelegateTest, TheRandomPageIsDrawnAndItsRefusedCellsCannotBeSelected) {
    ElementIcons icons;
    qx7k::test::RecordingAssetHost host;
    ASSERT_TRUE(icons.WczytajIkony(std::string(QX7K_DATA_DIR) + "/obrazki.tga", host));
    QTableWidget table;
    // The table, as parent, owns the delegate. The lambda gives 2 on every call.
    table.setItemDelegate(new SettingsGridDelegate(
        grids_, kRandomPage, icons, [] { return 2; }, &table));
    showSettingsPage(table, grids_, kRandomPage);
    ASSERT_EQ(table.rowCount(), grids_.grid(kRandomPage).rowCount());
    // The headers are hidden so the viewport begins at the first cell and visualRect gives
    // positions in the grabbed image.
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.resize(420, 700);
    table.setColumnWidth(0, 130);
    for (int column = 1; column < 4; ++column)
        table.setColumnWidth(column, 90);
    table.show();

    const CellPlace element = place(kFirstRandomEntryId, -1), probability = place(kFirstRandomEntryId);
    EXPECT_FALSE(table.item(element.row, element.column)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(table.item(probability.row, probability.column)->flags() & Qt::ItemIsSelectable);
    // Row 0 is the page's header row, so its cells cannot be selected.
    EXPECT_FALSE(table.item(0, 1)->flags() & Qt::ItemIsSelectable) << "the header row";
    const CellPlace fill = place(kInitialFillId);
    EXPECT_FALSE(table.item(fill.row, fill.column)->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(table.item(fill.row, 2)->flags() & Qt::ItemIsSelectable) << "a placeholder";
    // Column 2 of the fill's row is the placeholder, and the grid reports it as an unused cell.
    EXPECT_TRUE(grids_.grid(kRandomPage).unusedCell(2, fill.row));

    // Colours are checked against the table's palette. The Shadow shade shows as Dark, the
    // placeholder as Button and a value cell as Base.
    const QImage image = table.viewport()->grab().toImage();
    const QPalette palette = table.palette();
    const QRect unused = table.visualRect(table.model()->index(place(kFirstRandomEntryId + 2).row, 2));
    // The pixel is taken one in from the corner, away from the grid lines.
    EXPECT_EQ(image.pixel(unused.left() + 1, unused.top() + 1), palette.color(QPalette::Dark).rgb());
    const QRect placeholder = table.visualRect(table.model()->index(fill.row, 2));
    EXPECT_EQ(image.pixel(placeholder.center()), palette.color(QPalette::Button).rgb());
    const QRect seed = table.visualRect(table.model()->index(place(kFirstSeedId).row, 1));
    EXPECT_EQ(image.pixel(seed.left() + 1, seed.top() + 1), palette.color(QPalette::Base).rgb());
    // right + 1 - height is the left edge of a square as tall as the cell at its right end. For
    // example, right 219 and height 24 give x 196, where the button's frame must be Dark.
    EXPECT_EQ(image.pixel(seed.right() + 1 - seed.height(), seed.center().y()),
              palette.color(QPalette::Dark).rgb())
        << "the button's frame";
    const QRect entry = table.visualRect(table.model()->index(element.row, element.column));
    int iconPixels = 0;
    // Along the middle row of the cell's left half, every pixel that is not the Base colour counts
    // as part of the icon.
    for (int x = entry.left(); x < entry.left() + entry.width() / 2; ++x)
        iconPixels += image.pixel(x, entry.center().y()) != palette.color(QPalette::Base).rgb();
    EXPECT_GT(iconPixels, 0) << "the element's icon left of the centre";
    EXPECT_TRUE(test::saveScreenshot(table, "editor_settings_random"));
}

} // namespace
} // namespace qx7k::editor
