/*
 * Small helpers for textures. The sprite sheet's reference colours are swapped in place for a
 * cave's colours. Sizes are rounded up to powers of two. A cell of the 8 x 16 sheet gets its inset
 * texture rectangle. A BGR bitmap is copied, flipped, into a zero-padded power-of-two RGB buffer
 * for the thumbnail.
 */
#include "texture_table.h"

namespace qx7k {

void recolourSpriteSheet(TTextureImage& image, const std::array<Rgb, 5>& caveColours) {
    const std::size_t b = static_cast<std::size_t>(image.bytesPerPixel());
    // Images below 24 bits per pixel lack three colour bytes, so they are left as they are.
    if (b < 3)
        return;
    for (std::size_t at = 0; at + b <= image.pixels.size(); at += b) {
        uint8_t* p = image.pixels.data() + at;
        for (std::size_t k = 0; k < kReferenceColours.size(); ++k) {
            const Rgb& ref = kReferenceColours[k];
            if (p[0] == ref.r && p[1] == ref.g && p[2] == ref.b) {
                p[0] = caveColours[k].r;
                p[1] = caveColours[k].g;
                p[2] = caveColours[k].b;
            }
        }
    }
}

int NextPowerOfTwo(int value) {
    // Starting at 2 keeps the result at least 2, and the 1 << 30 cap stops the doubling before it
    // overflows int. For example, 5 gives 2, 4, then 8.
    int p = 2;
    while (p < value && p < (1 << 30))
        p *= 2;
    return p;
}

SheetCell sheetCellTexCoords(int cell) {
    // Cell 9 is column 1, row 1: u0 = 1/8 + 1/512, v0 = 1 - 1/16 - 1/16 + 1/1024. Rows count down
    // from the top, since v grows upward.
    const double u0 = (cell % 8) / 8.0 + 1.0 / 512;
    const double v0 = 1.0 - (cell / 8) / 16.0 - 1.0 / 16 + 1.0 / 1024;
    return {u0, v0, u0 + 1.0 / 8 - 1.0 / 256, v0 + 1.0 / 16 - 1.0 / 512};
}

ThumbnailImage makeThumbnailImage(const uint8_t* bgr, int width, int height, int stride) {
    ThumbnailImage t;
    t.width = width > 0 ? width : 0;
    t.height = height > 0 ? height : 0;
    t.textureWidth = NextPowerOfTwo(t.width);
    t.textureHeight = NextPowerOfTwo(t.height);
    t.extentU = static_cast<double>(t.width) / t.textureWidth;
    t.extentV = static_cast<double>(t.height) / t.textureHeight;
    // The zero fill leaves black padding right of width and above height.
    t.rgb.assign(static_cast<std::size_t>(t.textureWidth) * t.textureHeight * 3, 0);
    for (int e = 0; e < t.height; ++e) {
        const uint8_t* from = bgr + static_cast<std::ptrdiff_t>(t.height - 1 - e) * stride;
        uint8_t* to = t.rgb.data() + static_cast<std::size_t>(e) * t.textureWidth * 3;
        for (int x = 0; x < t.width; ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return t;
}

} // namespace qx7k
