// The owner-drawn set and cave lists: item colours, state icons, the cave
// list's lines and thumbnails, and rows whose cave is gone.
#include "editor/ui/list_delegates.h"

#include "editor/core/palette_views.h"
#include "game/core/cave_set_list.h"
#include "session_test_support.h"
#include "ui_test_support.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <vector>

namespace qx7k::editor {
namespace {

// These are the backgrounds the delegates paint: a selected row, a normal row, and any row of a
// disabled list.
const QColor kSelected(175, 191, 223);
const QColor kNormal(246, 246, 246);
const QColor kDisabled(208, 208, 208);

// A small walled map shared by every cave, so the caves differ only in their names and parameters.
const std::string kMap = "WWWWWWWWWW\n"
                         "WP.....X.W\n"
                         "W..rrr...W\n"
                         "W..ddd...W\n"
                         "W........W\n"
                         "WWWWWWWWWW\n";

// Pixels in the area (viewport coordinates) other than the colour.
int pixelsOtherThan(const QImage& image, const QRect& area, const QColor& colour) {
    // QRect's right and bottom are the last pixels inside it, so the loops include them; a 10×16
    // area checks 160 pixels.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) != colour;
    return count;
}

class ListDelegatesTest : public test::SessionTest {
protected:
    // A list of `rows` items drawn by the delegate, row 1 selected.
    void makeList(QAbstractItemDelegate* delegate, int rows, int width) {
        list_.setItemDelegate(delegate);
        // With uniform item sizes every row takes the first row's height, so one itemRect can be
        // checked against the delegate's row-height constant.
        list_.setUniformItemSizes(true);
        for (int row = 0; row < rows; ++row)
            list_.addItem(QString("Item %1").arg(row));
        list_.resize(width, 260);
        // Row 1 is selected so that each test can compare a selected row with normal ones.
        list_.setCurrentRow(1);
        list_.show();
    }
    // Grabbing the viewport gives an image in the same coordinates as visualItemRect.
    QImage shot() { return list_.viewport()->grab().toImage(); }
    QRect itemRect(int row) { return list_.visualItemRect(list_.item(row)); }

    QListWidget list_;
};

TEST_F(ListDelegatesTest, SetItemsShowSelectionStateAndFormat) {
    makeGame();
    // There are three sets but four rows, so row 3 has no set behind it and must show only its
    // background.
    game().sets.caveSets.resize(3);
    const CaveSetState states[] = {CaveSetState::Valid, CaveSetState::NotValidated,
                                   CaveSetState::ImportDirty};
    for (int i = 0; i < 3; ++i) {
        game().sets.caveSets[i].name = "Set " + std::to_string(i);
        game().sets.caveSets[i].state = states[i];
    }
    // Only the third set is given the old format, yet rows 0 to 2 are all expected to show a
    // format icon.
    game().sets.caveSets[2].format = CaveSetFormat::OldQX7K;
    makeList(new SetListDelegate(game(), &list_), 4, 300);
    ASSERT_EQ(itemRect(0).height(), kSetItemHeight);

    QImage image = shot();
    // Pixel (2, 1) of a row is taken to lie outside any icon, so it shows the row's background.
    EXPECT_EQ(image.pixelColor(itemRect(0).left() + 2, itemRect(0).top() + 1), kNormal);
    EXPECT_EQ(image.pixelColor(itemRect(1).left() + 2, itemRect(1).top() + 1), kSelected);
    EXPECT_EQ(image.pixelColor(itemRect(3).left() + 2, itemRect(3).top() + 1), kNormal);
    // Clear of the format icon's antialiased edge on the left and of the name on the right.
    auto iconArea = [&](int row, int x) {
        // The area is 10 by 16 pixels and starts 2 pixels right of the icon's x, clear of the
        // antialiased edge.
        return QRect(itemRect(row).left() + x + 2, itemRect(row).top(), 10, 16);
    };
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(pixelsOtherThan(image, iconArea(row, kSetFormatIconX), row == 1 ? kSelected : kNormal), 20)
            << "the format icon of row " << row;
    EXPECT_GT(pixelsOtherThan(image, iconArea(0, kSetStateIconX), kNormal), 10) << "valid";
    // Row 1 is selected, so its background is kSelected; a set that is not validated draws no
    // state icon there.
    EXPECT_EQ(pixelsOtherThan(image, iconArea(1, kSetStateIconX), kSelected), 0) << "not validated: no icon";
    EXPECT_GT(pixelsOtherThan(image, iconArea(2, kSetStateIconX), kNormal), 10) << "import dirty";
    EXPECT_EQ(pixelsOtherThan(image, iconArea(3, kSetFormatIconX), kNormal), 0) << "a row past the sets";
    EXPECT_NE(image.pixelColor(iconArea(0, kSetStateIconX).center()),
              image.pixelColor(iconArea(2, kSetStateIconX).center()))
        << "valid and dirty differ";
    EXPECT_TRUE(test::saveScreenshot(list_, "editor_set_list"));

    // Once the list is disabled, every row, selected or not, is repainted in kDisabled.
    list_.setEnabled(false);
    image = shot();
    EXPECT_EQ(image.pixelColor(itemRect(0).left() + 2, itemRect(0).top() + 1), kDisabled);
    EXPECT_EQ(image.pixelColor(itemRect(2).left() + 2, itemRect(2).top() + 1), kDisabled);
}

TEST_F(ListDelegatesTest, CaveItemsDrawLinesAndThumbnailsOnlyForCavesThatExist) {
    // There are two caves but three rows, so the cave behind the third row is gone.
    writeLevel("caves.bd", test::setOf("Caves", test::caveOf("First", kMap) + test::caveOf("Second", kMap)));
    makeGame();
    ASSERT_TRUE(FindCaveSets(game(), false));
    ASSERT_TRUE(LoadCaveSet(game(), false));
    RgbImage red;
    red.width = 20;
    red.height = 10;
    // Every pixel gets the bytes 0, 0, 255, and the thumbnail is expected to show as QColor(255,
    // 0, 0), so the delegate takes the third byte as red.
    for (int i = 0; i < red.width * red.height; ++i)
        red.pixels.insert(red.pixels.end(), {0, 0, 255});
    std::vector<int32_t> asked;
    // The thumbnail callback records each cave number it is asked for and always returns the red
    // image.
    makeList(new CaveListDelegate(
                 game(),
                 [&](int32_t cave) -> const RgbImage& {
                     asked.push_back(cave);
                     return red;
                 },
                 &list_),
             3, 400);
    ASSERT_EQ(itemRect(0).height(), kCaveItemHeight);

    QImage image = shot();
    const QColor backgrounds[] = {kNormal, kSelected, kNormal};
    for (int row = 0; row < 3; ++row) {
        const QRect item = itemRect(row);
        // This is the x of the thumbnail column's left boundary, kCaveThumbnailColumn pixels left
        // of the row's right edge.
        const int column = item.right() - kCaveThumbnailColumn;
        EXPECT_EQ(image.pixelColor(item.left() + 2, item.top() + 2), backgrounds[row]) << row;
        // Rows that have a cave draw light grey lines for the column and the bottom; the row past
        // the caves draws none and shows only its background.
        const QColor line = row < 2 ? QColor(224, 224, 224) : backgrounds[row];
        EXPECT_EQ(image.pixelColor(column, item.top() + 5), line)
            << "the thumbnail column's line; row " << row;
        EXPECT_EQ(image.pixelColor(item.left() + 60, item.bottom()), line) << "the bottom line; row " << row;
        const QColor middle = row < 2 ? QColor(255, 0, 0) : backgrounds[row];
        EXPECT_EQ(image.pixelColor(column + kCaveThumbnailColumn / 2, item.center().y()), middle)
            << "the thumbnail; row " << row;
    }
    EXPECT_FALSE(asked.empty());
    // Only cave numbers 1 and 2 may reach the callback; row 2, whose cave is gone, must never ask
    // for a thumbnail.
    for (int32_t cave : asked)
        EXPECT_TRUE(cave == 1 || cave == 2) << "no thumbnail is asked for a cave that is gone: " << cave;

    list_.setEnabled(false);
    image = shot();
    EXPECT_EQ(image.pixelColor(itemRect(0).left() + 2, itemRect(0).top() + 2), kDisabled);
}

TEST_F(ListDelegatesTest, CaveItemsShowTheirStates) {
    writeLevel("caves.bd", test::setOf("Caves", test::caveOf("Plain", kMap) + test::caveOf("Dirty", kMap) +
                                                    test::caveOf("Noted", kMap, "Remark=hello\n") +
                                                    test::caveOf("Intermission", kMap)));
    makeGame();
    ASSERT_TRUE(FindCaveSets(game(), false));
    ASSERT_TRUE(LoadCaveSet(game(), false));
    // CSD_AtCaveParams takes an index from 0 in the order the caves were written, so 1 is "Dirty"
    // and 3 is "Intermission".
    game().lib.CSD_AtCaveParams(1)->caveDirty = 1;
    game().lib.CSD_AtCaveParams(3)->intermission = 1;
    for (uint32_t cave = 0; cave < 4; ++cave)
        game().lib.CSD_AtCaveParams(cave)->sameOnAllLevels = cave == 3;
    const RgbImage none;
    makeList(new CaveListDelegate(
                 game(), [&](int32_t) -> const RgbImage& { return none; }, &list_),
             4, 400);
    // The list is tall enough for all four rows with 10 pixels to spare, and with no current row
    // every background is kNormal.
    list_.resize(400, 4 * kCaveItemHeight + 10);
    list_.clearSelection();
    list_.setCurrentRow(-1);
    const QImage image = shot();
    // The strip right of the first icon: empty for a clean cave without remarks.
    auto strip = [&](int row) {
        const QRect item = itemRect(row);
        // A 14×14 square, 17 pixels in from the row's left and 15 pixels up from its bottom.
        return QRect(item.left() + 17, item.bottom() - 15, 14, 14);
    };
    EXPECT_EQ(pixelsOtherThan(image, strip(0), kNormal), 0);
    // The spelt-out states: the dirty icon follows the import state's text.
    const QRgb dirtyRed = stateIcon(kIconDirty).toImage().pixel(3, 7);
    auto dirtyPixels = [&](int row) {
        const QRect item = itemRect(row);
        int count = 0;
        for (int y = item.bottom() - 15; y < item.bottom(); ++y)
            for (int x = item.left() + 17; x < item.right() - kCaveThumbnailColumn; ++x)
                count += image.pixel(x, y) == dirtyRed;
        return count;
    };
    EXPECT_GT(dirtyPixels(1), 20);
    EXPECT_EQ(dirtyPixels(0), 0);
    EXPECT_GT(pixelsOtherThan(image, strip(2), kNormal), 20) << "the remarks icon";
    EXPECT_GT(pixelsOtherThan(image, strip(3), kNormal), 20) << "the same-on-all-levels icon";
    // The intermission icon is looked for in the row's top-left corner, not in the bottom strip.
    const QRect corner(itemRect(3).left() + 5, itemRect(3).top(), 14, 14);
    EXPECT_GT(pixelsOtherThan(image, corner, kNormal), 20) << "the intermission icon";
    EXPECT_TRUE(test::saveScreenshot(list_, "editor_cave_states"));
}

TEST_F(ListDelegatesTest, TheCaveListShowsTheSessionsThumbnails) {
    const std::string colours = "Colors=Black Black Orange Gray1 White\n";
    writeLevel("caves.bd", test::setOf("Caves", test::caveOf("First", kMap, colours) +
                                                    test::caveOf("Second", kMap, colours)));
    enterEditor();
    // This callback returns the session's own thumbnails, so the drawn pixels can be compared with
    // the same images.
    makeList(new CaveListDelegate(
                 game(), [this](int32_t cave) -> const RgbImage& { return session().caveThumbnail(cave); },
                 &list_),
             2, 400);
    const QImage image = shot();
    const QRect item = itemRect(0);
    const RgbImage& thumbnail = session().caveThumbnail(1);
    ASSERT_GT(thumbnail.width, 2);
    // The thumbnail is centred in its column: the column's left, plus half the column, minus half
    // the thumbnail's width; vertically the row's spare height is split evenly.
    const int left = item.right() - kCaveThumbnailColumn + kCaveThumbnailColumn / 2 - thumbnail.width / 2;
    const int top = item.top() + (item.height() - thumbnail.height) / 2;
    // The thumbnail's corner pixels are expected to be black, as its frame.
    EXPECT_EQ(image.pixelColor(left, top), QColor(0, 0, 0)) << "the thumbnail's frame";
    EXPECT_EQ(image.pixelColor(left + thumbnail.width - 1, top + thumbnail.height - 1), QColor(0, 0, 0));
    const QImage expected = rgbImageToQImage(thumbnail);
    // Inside the frame, the pixels at (1, 1) and at the centre must match the thumbnail as
    // rgbImageToQImage converts it.
    for (const QPoint inside : {QPoint(1, 1), QPoint(thumbnail.width / 2, thumbnail.height / 2)})
        EXPECT_EQ(image.pixel(left + inside.x(), top + inside.y()), expected.pixel(inside));
    EXPECT_TRUE(test::saveScreenshot(list_, "editor_cave_list"));
}

} // namespace
} // namespace qx7k::editor
