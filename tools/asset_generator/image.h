// An RGBA picture held top row first, and the TGA writer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

inline Colour mix(const Colour& x, const Colour& y, double amount) {
    return {x.r + (y.r - x.r) * amount, x.g + (y.g - x.g) * amount, x.b + (y.b - x.b) * amount,
            x.a + (y.a - x.a) * amount};
}
inline Colour scaled(const Colour& colour, double factor) {
    return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
}
inline Colour rgb8(int red, int green, int blue, int alpha = 255) {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int imageWidth, int imageHeight)
        : width(imageWidth), height(imageHeight),
          rgba(static_cast<std::size_t>(imageWidth) * imageHeight * 4, 0) {}

    uint8_t* at(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    void set(int x, int y, const Colour& colour) {
        if (!inside(x, y))
            return;
        uint8_t* p = at(x, y);
        p[0] = toByte(colour.r);
        p[1] = toByte(colour.g);
        p[2] = toByte(colour.b);
        p[3] = toByte(colour.a);
    }
    void setBytes(int x, int y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
        if (!inside(x, y))
            return;
        uint8_t* p = at(x, y);
        p[0] = red;
        p[1] = green;
        p[2] = blue;
        p[3] = alpha;
    }
    Colour get(int x, int y) const {
        const uint8_t* p = at(x, y);
        return rgb8(p[0], p[1], p[2], p[3]);
    }
    // Copies a block of another picture.
    void blit(const Image& from, int fx, int fy, int blockWidth, int blockHeight, int tx, int ty) {
        for (int y = 0; y < blockHeight; ++y)
            for (int x = 0; x < blockWidth; ++x)
                if (from.inside(fx + x, fy + y) && inside(tx + x, ty + y))
                    std::copy_n(from.at(fx + x, fy + y), 4, at(tx + x, ty + y));
    }

    static uint8_t toByte(double v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
};

// Writes a true-colour TGA: 24 bits (alpha dropped) or 32, uncompressed (type 2)
// or run-length encoded (type 10), bottom row first, no ID field. Returns false
// when the file cannot be written.
bool writeTga(const std::string& path, const Image& image, bool withAlpha, bool runLength);

// Writes text or bytes to a temporary file beside path and renames it over path.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

} // namespace assetgen
