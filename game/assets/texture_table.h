// The texture slots, the files that fill them, the sprite sheet's cave colours,
// and the small pure helpers around textures.
#pragma once

#include "game/common/rgb.h"
#include "tga_reader.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qx7k {

inline constexpr int kTextureSlotCount = 18;
inline constexpr int kFileTextureCount = 17;
inline constexpr int kThumbnailSlot = 17;
inline constexpr int kSpriteSheetSlot = 1;

// Load modes: 0 mipmapped minification, 1 linear minification.
inline constexpr int kLoadMipmapped = 0;
inline constexpr int kLoadLinear = 1;

struct TextureSlotFile {
    std::string_view file;
    int mode;
};

// Slots 0..16 in load order; slot 17 is built at run time.
inline constexpr std::array<TextureSlotFile, kFileTextureCount> kTextureSlotFiles{{
    {"font.tga", kLoadLinear},
    {"obrazki.tga", kLoadMipmapped},
    {"mur.tga", kLoadMipmapped},
    {"kamien.tga", kLoadMipmapped},
    {"diament.tga", kLoadMipmapped},
    {"ziemia.tga", kLoadMipmapped},
    {"ramka.tga", kLoadMipmapped},
    {"lawa.tga", kLoadMipmapped},
    {"kwadrat.tga", kLoadMipmapped},
    {"font1.tga", kLoadLinear},
    {"wybuch.tga", kLoadMipmapped},
    {"tobrin.tga", kLoadMipmapped},
    {"mgla.tga", kLoadMipmapped},
    {"blysk.tga", kLoadMipmapped},
    {"ramka-winieta.tga", kLoadMipmapped},
    {"swiatlo.tga", kLoadMipmapped},
    {"tlo.tga", kLoadMipmapped},
}};

// Sprite-sheet pixels painted in reference colour k take the cave's colour k + 1.
inline constexpr std::array<Rgb, 5> kReferenceColours{{
    {16, 136, 56},
    {132, 52, 136},
    {252, 252, 136},
    {84, 192, 40},
    {28, 64, 252},
}};

// caveColours[k] is the cave's colour k + 1 (colour 0 is the background). The
// references are tried in order on the pixel's current value, so a pixel
// replaced by an earlier reference can still match a later one. Alpha is kept.
void recolourSpriteSheet(TTextureImage& image, const std::array<Rgb, 5>& caveColours);

// Smallest power of two that is at least value, never below 2.
int NextPowerOfTwo(int value);

// Texture coordinates of a cell of an 8 x 16 sheet (glyph atlas or sprite
// sheet; cell 0 at the top left), inset by half a texel of a 256 x 512 sheet.
struct SheetCell {
    double u0, v0, u1, v1;
};
SheetCell sheetCellTexCoords(int cell);

// The cave miniature in a power-of-two RGB buffer: bitmap row height - 1 - e
// becomes texture row e, and blue, green, red become red, green, blue.
struct ThumbnailImage {
    std::vector<uint8_t> rgb;
    int textureWidth = 0;
    int textureHeight = 0;
    int width = 0;
    int height = 0;
    double extentU = 0;
    double extentV = 0;
};
// bgr: rows top first, 3 bytes per pixel, `stride` bytes per row.
ThumbnailImage makeThumbnailImage(const uint8_t* bgr, int width, int height, int stride);

} // namespace qx7k
