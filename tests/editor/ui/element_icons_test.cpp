// The element icons cut out of the sprite sheet, with their red marks.
#include "editor/ui/element_icons.h"

#include "game/core/element_codes.h"
#include "tests/support/recording_asset_host.h"
#include "ui_test_support.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace qx7k::editor {
namespace {

// The synthetic sheet is kSheetSpritesPerRow sprites across and 16 sprite rows down.
constexpr int kSheetWidth = kSheetSpritesPerRow * kIconSize;
constexpr int kSheetHeight = 16 * kIconSize;

// Sprite S is coloured (S, 255 - S, 100), never red nor black; pixel (0, 0)
// of every sprite is see-through and (2, 0) opaque magenta.
uint32_t sheetPixel(int x, int y) {
    // Sprites are numbered row by row from the top left. A pixel in the second sprite row, first
    // column, belongs to sprite kSheetSpritesPerRow.
    const int sprite = (y / kIconSize) * kSheetSpritesPerRow + x / kIconSize;
    const int u = x % kIconSize, v = y % kIconSize;
    if (u == 0 && v == 0)
        return 0x30405000;
    if (u == 2 && v == 0)
        return 0xFF00FFFF;
    // For example, sprite 10 gives (10, 245, 100) fully opaque.
    return static_cast<uint32_t>(sprite) << 24 | static_cast<uint32_t>(255 - sprite) << 16 | 100u << 8 | 0xFF;
}

QRgb spriteColour(int sprite) { return qRgb(sprite, 255 - sprite, 100); }

// Counts pixels equal to colour inside area, bounds inclusive; the default area is the whole icon.
int pixelsOf(const QImage& image, QRgb colour, QRect area = QRect(0, 0, kIconSize, kIconSize)) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

class ElementIconsTest : public qx7k::test::TempFolderTest {
protected:
    void loadMadeSheet() {
        // The sheet is written to the fixture's temporary folder and loaded from there like the
        // real file.
        qx7k::test::writeFile(dir() / "obrazki.tga", test::sheetTga(kSheetWidth, kSheetHeight, sheetPixel));
        ASSERT_TRUE(icons_.WczytajIkony((dir() / "obrazki.tga").string(), host_));
        // A good load leaves no messages on the host.
        ASSERT_TRUE(host_.messages.empty());
    }

    ElementIcons icons_;
    qx7k::test::RecordingAssetHost host_;
};

TEST_F(ElementIconsTest, EachIconIsItsSpriteCountedFromTheTopOfTheSheet) {
    loadMadeSheet();
    std::set<int> sprites;
    for (int id = 0; id < kIconCount; ++id) {
        const QImage& icon = icons_.icon(id);
        ASSERT_EQ(icon.size(), QSize(kIconSize, kIconSize)) << id;
        // iconSprite maps each icon id to its sprite number, which fixes the colour the icon must
        // show.
        const int sprite = iconSprite(static_cast<uint8_t>(id));
        sprites.insert(sprite);
        // An inner pixel near each corner proves the whole sprite was copied, not just part of it.
        EXPECT_EQ(icon.pixel(1, 1), spriteColour(sprite)) << "id " << id << ", sprite " << sprite;
        EXPECT_EQ(icon.pixel(30, 30), spriteColour(sprite)) << "id " << id;
        EXPECT_EQ(icon.pixel(0, 0), qRgb(0, 0, 0)) << "a pixel not fully opaque is black; id " << id;
        EXPECT_EQ(icon.pixel(2, 0), QColor(Qt::magenta).rgb()) << id;
    }
    // All icons together use exactly these 14 sprites.
    EXPECT_EQ(sprites, (std::set<int>{0, 1, 2, 3, 7, 8, 10, 16, 17, 32, 34, 43, 82, 127}));
}

TEST_F(ElementIconsTest, MagentaIsSeeThroughInTheGlyphs) {
    loadMadeSheet();
    // The glyph is converted to ARGB32 so that qAlpha reads real alpha values.
    const QImage glyph = icons_.glyph(kLibDirt).toImage().convertToFormat(QImage::Format_ARGB32);
    // Magenta turns transparent in glyphs, while sprite colour and black stay opaque.
    EXPECT_EQ(qAlpha(glyph.pixel(2, 0)), 0);
    EXPECT_EQ(qAlpha(glyph.pixel(1, 1)), 255);
    EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 255) << "black stays";
}

// Only the listed ids may contain kIconMark, and each must have more than 10 such pixels.
TEST_F(ElementIconsTest, OnlyTheMarkedIconsCarryRed) {
    loadMadeSheet();
    const std::set<int> marked = {kLibRandom,
                                  kLibInbox,
                                  kLibOutbox,
                                  kLibHiddenOutbox,
                                  kLibExpandingWallHorizontal,
                                  kLibExpandingWallVertical,
                                  kLibExpandingWall,
                                  kLibSteelWallDestructible,
                                  kLibFireflyLeft,
                                  kLibFireflyUp,
                                  kLibFireflyRight,
                                  kLibFireflyDown,
                                  kLibButterflyLeft,
                                  kLibButterflyUp,
                                  kLibButterflyRight,
                                  kLibButterflyDown,
                                  kLibStoneflyLeft,
                                  kLibStoneflyUp,
                                  kLibStoneflyRight,
                                  kLibStoneflyDown};
    for (int id = 0; id < kIconCount; ++id) {
        const int red = pixelsOf(icons_.icon(id), kIconMark);
        if (marked.count(id))
            EXPECT_GT(red, 10) << "id " << id;
        else
            EXPECT_EQ(red, 0) << "id " << id;
    }
    for (int id : {kLibOutbox, kLibHiddenOutbox})
        EXPECT_GT(pixelsOf(icons_.icon(id), qRgb(0, 0, 0)), 5) << "the black copy under OUT; id " << id;
}

TEST_F(ElementIconsTest, ArrowsPointWhereTheirElementMoves) {
    loadMadeSheet();
    // Four strips sit at the middle of each edge, 10 pixels deep and 9 wide. The left one spans x
    // 0..9 and y 12..20, and the right one spans x 22..31.
    const QRect left(0, 12, 10, 9), right(22, 12, 10, 9), top(12, 0, 9, 10), bottom(12, 22, 9, 10);
    struct Case {
        int id;
        std::set<int> marked; // 0 left, 1 right, 2 top, 3 bottom
    };
    const Case cases[] = {
        {kLibFireflyLeft, {0}},
        {kLibButterflyUp, {2}},
        {kLibStoneflyRight, {1}},
        {kLibFireflyDown, {3}},
        {kLibStoneflyLeft, {0}},
        {kLibButterflyRight, {1}},
        {kLibExpandingWallHorizontal, {0, 1}},
        {kLibExpandingWallVertical, {2, 3}},
        {kLibExpandingWall, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        const QImage& icon = icons_.icon(c.id);
        const QRect areas[] = {left, right, top, bottom};
        // A side must contain mark pixels exactly when the case lists it.
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(pixelsOf(icon, kIconMark, areas[side]) > 0, c.marked.count(side) == 1)
                << "id " << c.id << ", side " << side;
    }
}

TEST_F(ElementIconsTest, AMissingSheetIsReportedAndLeavesNoIcons) {
    // With no file in the folder, loading fails, reports an error through the host, and leaves
    // loaded() false and the icons null.
    EXPECT_FALSE(icons_.WczytajIkony((dir() / "obrazki.tga").string(), host_));
    ASSERT_FALSE(host_.messages.empty());
    EXPECT_EQ(host_.messages.back().text, "Nie wczytano textury");
    EXPECT_EQ(host_.messages.back().caption, "ERROR");
    EXPECT_FALSE(icons_.loaded());
    EXPECT_TRUE(icons_.icon(kLibDirt).isNull());
}

TEST_F(ElementIconsTest, ASheetTooSmallGivesBlackWhereItEnds) {
    // The sheet is built in memory with a single row of 24-bit sprites, every byte 77, and given
    // straight to makeIcons.
    TTextureImage sheet;
    sheet.bpp = 24;
    sheet.width = kSheetWidth;
    sheet.height = kIconSize; // only the first row of sprites
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 3, 77);
    icons_.makeIcons(sheet);
    EXPECT_EQ(icons_.icon(kLibDirt).pixel(5, 5), qRgb(0, 0, 0)) << "sprite 10 lies below the sheet";
    // Boulder's sprite lies in that first row, so it keeps the grey; with no alpha byte, every
    // pixel is opaque.
    EXPECT_EQ(icons_.icon(kLibBoulder).pixel(5, 5), qRgb(77, 77, 77)) << "24-bit pixels are all opaque";
}

TEST(ElementIconsSheetTest, TheGameSheetGivesEveryIcon) {
    ElementIcons icons;
    qx7k::test::RecordingAssetHost host;
    ASSERT_TRUE(icons.WczytajIkony(std::string(QX7K_DATA_DIR) + "/obrazki.tga", host));
    // Makes a contact sheet of 7 icons per row, each cell kIconSize + 2 wide and drawn at twice
    // the size, with a one-pixel border scaled the same way.
    constexpr int kScale = 2, kColumns = 7;
    QImage sheet(kColumns * (kIconSize + 2) * kScale, 6 * (kIconSize + 2) * kScale, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    for (int id = 0; id < kIconCount; ++id) {
        ASSERT_FALSE(icons.icon(id).isNull()) << id;
        // Icon id goes to column id % 7 and row id / 7; for example, id 8 is drawn at (2 + 68, 2 +
        // 68) when kIconSize is 32.
        painter.drawImage(QRect((id % kColumns) * (kIconSize + 2) * kScale + kScale,
                                (id / kColumns) * (kIconSize + 2) * kScale + kScale, kIconSize * kScale,
                                kIconSize * kScale),
                          icons.icon(id));
    }
    painter.end();
    // The real sheet must also give Inbox its red mark.
    EXPECT_GT(pixelsOf(icons.icon(kLibInbox), kIconMark), 10);
    EXPECT_TRUE(test::saveScreenshot(sheet, "editor_element_icons"));
}

} // namespace
} // namespace qx7k::editor
