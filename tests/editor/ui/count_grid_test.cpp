// The count grid: its texts after a count and its drawing.
#include "editor/ui/count_grid.h"

#include "editor/ui/element_icons.h"
#include "tests/support/recording_asset_host.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace qx7k::editor {
namespace {

// The grid needs the icons, so the game's real sprite sheet is loaded first; a failed load stops
// the test before any grid is built.
TEST(CountGridTest, ShowsTheCountersTheSizeAndTheArea) {
    ElementIcons icons;
    qx7k::test::RecordingAssetHost host;
    ASSERT_TRUE(icons.WczytajIkony(std::string(QX7K_DATA_DIR) + "/obrazki.tga", host));
    CountGrid grid(icons);
    // Rows 0 to 18 hold counters, row 19 the size and row 20 the area; column 0 is the label and
    // column 1 the value.
    EXPECT_EQ(grid.rowCount(), 21);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.cellText(1, 0), "0") << "zeros before any count";
    // Even before a count, the size row uses the "W x H" form.
    EXPECT_EQ(grid.cellText(1, 19), "0 x 0");

    ToolHooks::Count count;
    count.rows[0] = 1;
    count.rows[14] = 2;
    count.rows[18] = 12345;
    count.width = 3;
    count.height = 2;
    // The area is set to 3 × 2 = 6, so the expected texts agree whichever value the grid shows.
    count.area = 6;
    grid.FillCountGrid(count);
    EXPECT_EQ(grid.cellText(1, 0), "1");
    // Row 1 is never set in count, yet it must read "0".
    EXPECT_EQ(grid.cellText(1, 1), "0");
    EXPECT_EQ(grid.cellText(1, 14), "2");
    EXPECT_EQ(grid.cellText(1, 18), "12345");
    EXPECT_EQ(grid.cellText(0, 19), "Dim.");
    EXPECT_EQ(grid.cellText(1, 19), "3 x 2");
    EXPECT_EQ(grid.cellText(0, 20), "Sum");
    EXPECT_EQ(grid.cellText(1, 20), "6");
    // Counter rows have no label text; their label is an icon, which the pixel checks below look
    // for.
    EXPECT_TRUE(grid.cellText(0, 0).isEmpty());

    // A height of 21 × 24 leaves room for all 21 rows at 22 pixels each, so row 2 is on screen
    // when grabbed.
    grid.resize(200, 21 * 24);
    for (int row = 0; row < grid.rowCount(); ++row)
        grid.setRowHeight(row, 22);
    grid.setColumnWidth(0, 100);
    grid.setColumnWidth(1, 90);
    grid.show();
    // visualRect gives viewport coordinates, so the viewport itself is grabbed to make them match
    // the image.
    const QImage image = grid.viewport()->grab().toImage();
    const QRect value = grid.visualRect(grid.model()->index(1, 1));
    // The sample is taken two pixels inside the corner to keep clear of the grid lines.
    EXPECT_EQ(image.pixelColor(value.left() + 2, value.top() + 2), QColor(0xF0, 0xF0, 0xF0));
    // The icon fills a square as high as the cell that ends 15 pixels before its right edge.
    const QRect label = grid.visualRect(grid.model()->index(2, 0));
    const QColor base = grid.palette().base().color();
    // Worked example: column 0 is 100 wide and rows are 22 high, so with the label spanning x
    // 0..99 the square starts at 99 + 1 − 15 − 22 = 63. It covers 63..84 and leaves 85..99 empty.
    const QRect square(label.right() + 1 - 15 - label.height(), label.top(), label.height(), label.height());
    auto otherThanBase = [&](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) != base.rgb();
        return count;
    };
    // More than half the square must be drawn; for a 22 × 22 square that is over 242 pixels.
    EXPECT_GT(otherThanBase(square), square.width() * square.height() / 2);
    // The 15-pixel strip right of the icon and everything left of it must be bare base colour.
    EXPECT_EQ(otherThanBase(QRect(square.right() + 1, label.top(), 15, label.height())), 0);
    EXPECT_EQ(otherThanBase(QRect(label.left(), label.top(), square.left() - label.left(), label.height())),
              0);
    EXPECT_TRUE(test::saveScreenshot(grid, "editor_count_grid"));
}

} // namespace
} // namespace qx7k::editor
