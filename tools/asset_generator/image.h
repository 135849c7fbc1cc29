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

inline Colour mix(const Colour& x, const Colour& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Colour scaled(const Colour& c, double k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Colour rgb8(int r, int g, int b, int a = 255) { return {r / 255.0, g / 255.0, b / 255.0, a / 255.0}; }

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    uint8_t* at(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    void set(int x, int y, const Colour& c) {
        if (!inside(x, y))
            return;
        uint8_t* p = at(x, y);
        p[0] = toByte(c.r);
        p[1] = toByte(c.g);
        p[2] = toByte(c.b);
        p[3] = toByte(c.a);
    }
    void setBytes(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        if (!inside(x, y))
            return;
        uint8_t* p = at(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
    Colour get(int x, int y) const {
        const uint8_t* p = at(x, y);
        return rgb8(p[0], p[1], p[2], p[3]);
    }
    // Copies a block of another picture.
    void blit(const Image& from, int fx, int fy, int w, int h, int tx, int ty) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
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
