/*
 * Tests the texture helpers: recolouring a sprite sheet's reference colours to a cave's colours,
 * rounding sizes up to powers of two, texture coordinates of sheet cells, the table of texture
 * files per slot, and turning a BGR bitmap into a thumbnail texture.
 */
#include "game/assets/texture_table.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

// One-row RGBA image whose width is the pixel byte count divided by four.
TTextureImage rgba(std::vector<uint8_t> pixels) {
    TTextureImage image;
    image.bpp = 32;
    image.width = static_cast<int>(pixels.size() / 4);
    image.height = 1;
    image.format = kGlRgba;
    image.pixels = std::move(pixels);
    return image;
}

TEST(Recolour, EachReferenceTakesItsCaveColourAndAlphaStays) {
    // The first five pixels carry the five reference colours. The sixth, 16, 136, 57, is one off
    // the first reference, so only exact matches are replaced.
    TTextureImage image = rgba({16, 136, 56, 255, 132, 52, 136, 7, 252, 252, 136, 0,
                                84, 192, 40, 128, 28,  64, 252, 1, 16,  136, 57,  200});
    recolourSpriteSheet(image, {{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}}});
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 1, 1, 255, 2, 2, 2, 7, 3,  3,   3,  0,
                                                  4, 4, 4, 128, 5, 5, 5, 1, 16, 136, 57, 200}));
}

TEST(Recolour, AnEarlierReplacementCanMatchALaterReference) {
    // Cave colour 1 equals reference 2, so the pixel ends with cave colour 2.
    TTextureImage image = rgba({16, 136, 56, 77});
    // Replacements run reference by reference over the sheet, so a pixel set to cave colour 1 is
    // matched again by reference 2 and ends as 1, 2, 3.
    recolourSpriteSheet(image, {{{132, 52, 136}, {1, 2, 3}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}}});
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 2, 3, 77}));
}

TEST(Recolour, Works24BitToo) {
    TTextureImage image;
    image.bpp = 24;
    image.width = 2;
    image.height = 1;
    image.pixels = {28, 64, 252, 28, 64, 251};
    // At 24 bits each pixel is three bytes with no alpha; the second pixel, one off the fifth
    // reference, stays.
    recolourSpriteSheet(image, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {9, 8, 7}}});
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{9, 8, 7, 28, 64, 251}));
}

TEST(TextureTable, NextPowerOfTwo) {
    // Results never go below 2: 0 and -5 give 2, exact powers are kept, and 129 goes up to 256.
    const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {128, 128}, {129, 256}, {-5, 2}};
    for (auto [n, expected] : cases)
        EXPECT_EQ(NextPowerOfTwo(n), expected) << n;
}

TEST(TextureTable, SheetCellsAreInsetByHalfATexel) {
    const SheetCell first = sheetCellTexCoords(0);
    // The sheet is 8 cells across and 16 down. Cell 0 is at the top left, so v0 is near 1, and
    // each edge moves in by 1/512 across or 1/1024 down.
    EXPECT_DOUBLE_EQ(first.u0, 1.0 / 512);
    EXPECT_DOUBLE_EQ(first.u1, 1.0 / 512 + 1.0 / 8 - 1.0 / 256);
    EXPECT_DOUBLE_EQ(first.v0, 1.0 - 1.0 / 16 + 1.0 / 1024);
    EXPECT_DOUBLE_EQ(first.v1, first.v0 + 1.0 / 16 - 1.0 / 512);
    const SheetCell last = sheetCellTexCoords(127);
    EXPECT_DOUBLE_EQ(last.u0, 7.0 / 8 + 1.0 / 512);
    EXPECT_DOUBLE_EQ(last.v0, 1.0 / 1024);
    EXPECT_LT(last.v1, 1.0 / 16);
}

TEST(TextureTable, SlotFilesInLoadOrder) {
    EXPECT_EQ(kTextureSlotFiles[0].file, "font.tga");
    EXPECT_EQ(kTextureSlotFiles[0].mode, kLoadLinear);
    EXPECT_EQ(kTextureSlotFiles[9].file, "font1.tga");
    EXPECT_EQ(kTextureSlotFiles[9].mode, kLoadLinear);
    EXPECT_EQ(kTextureSlotFiles[1].file, "obrazki.tga");
    EXPECT_EQ(kTextureSlotFiles[16].file, "tlo.tga");
    for (std::size_t i = 0; i < kTextureSlotFiles.size(); ++i) {
        // Only slots 0 and 9, the two font files, are loaded linear; all others are mipmapped.
        const int expected = i == 0 || i == 9 ? kLoadLinear : kLoadMipmapped;
        EXPECT_EQ(kTextureSlotFiles[i].mode, expected) << i;
    }
}

TEST(Thumbnail, RowsTurnedColoursSwappedPaddedToPowersOfTwo) {
    // 3 x 2 BGR bitmap, top row first, rows padded to 12 bytes.
    const std::vector<uint8_t> bgr = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,
                                      11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    // Row stride 12 is larger than 3 pixels × 3 bytes, so the padding bytes must be skipped.
    const ThumbnailImage t = makeThumbnailImage(bgr.data(), 3, 2, 12);
    EXPECT_EQ(t.textureWidth, 4);
    EXPECT_EQ(t.textureHeight, 2);
    // The texture is widened from 3 to 4 columns, so 3 / 4 = 0.75 of it holds the picture.
    EXPECT_DOUBLE_EQ(t.extentU, 0.75);
    EXPECT_DOUBLE_EQ(t.extentV, 1.0);
    // Texture row 0 is bitmap row 1; column 3 stays zero.
    EXPECT_EQ(t.rgb, (std::vector<uint8_t>{13, 12, 11, 16, 15, 14, 19, 18, 17, 0, 0, 0,
                                           3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0}));
}

} // namespace
} // namespace qx7k
