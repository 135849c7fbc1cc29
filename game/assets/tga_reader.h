// Reader of true-colour TGA files (uncompressed type 2 and run-length type 10,
// 24 or 32 bits per pixel).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qx7k {

class AssetHost;

// GL pixel formats, as plain values so this module needs no GL header.
inline constexpr unsigned kGlRgb = 0x1907;
inline constexpr unsigned kGlRgba = 0x1908;

// Largest side accepted: beyond any texture size a GL implementation offers.
inline constexpr int kMaxTgaSide = 16384;
// Largest area accepted: 64 times our largest texture (512 x 512), yet a file
// of a few megabytes cannot make the game decode and upload gigabytes.
inline constexpr int kMaxTgaPixels = 4096 * 4096;

// Why a picture of this size is refused.
std::string tgaTooLargeMessage(int width, int height);

struct TTextureImage {
    // Rows bottom first, pixels R, G, B(, A).
    std::vector<uint8_t> pixels;
    uint8_t bpp = 0;
    int width = 0;
    int height = 0;
    unsigned format = 0;

    int bytesPerPixel() const { return bpp / 8; }
};

// Why a read failed: the message box text and caption.
struct TgaFailure {
    std::string text;
    std::string caption;
};

// Decodes a whole TGA file held in memory. The ID field and any colour map are
// skipped; a top-left (or right-to-left) origin is turned so that the first
// row of the result is the bottom row of the picture. On failure the image is
// left empty and the failure is filled in with the reason alone.
bool readTga(std::span<const uint8_t> file, TTextureImage& image, TgaFailure& failure);

// Reads the file; on failure shows the reason through the host, with the
// file's path on a line of its own after it, and returns false.
bool LoadTGA(TTextureImage& image, const std::string& path, AssetHost& host);

} // namespace qx7k
