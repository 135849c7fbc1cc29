#include "sprites.h"

#include "noise.h"

#include "game/assets/texture_table.h"

#include <array>
#include <functional>

namespace assetgen {
namespace {

// Palette of the pixel art.
constexpr uint8_t T = 0;  // transparent
constexpr uint8_t K = 1;  // black
constexpr uint8_t C1 = 2; // cave colour 1
constexpr uint8_t C2 = 3; // cave colour 2
constexpr uint8_t C3 = 4; // cave colour 3
constexpr uint8_t C4 = 5; // cave colour 4 (amoeba)
constexpr uint8_t C5 = 6; // cave colour 5 (slime)
constexpr uint8_t W = 7;  // white
constexpr uint8_t G1 = 8; // fixed greys for the title and cover tiles
constexpr uint8_t G2 = 9;
constexpr uint8_t G3 = 10;
constexpr uint8_t G4 = 11;
constexpr uint8_t F = 12;  // cave colour 3, see-through (bonus-life flash)
constexpr uint8_t FW = 13; // white, see-through

Colour inkColour(uint8_t ink) {
    const auto& ref = qx7k::kReferenceColours;
    auto refColour = [&](int k, int a = 255) {
        return rgb8(ref[static_cast<std::size_t>(k)].r, ref[static_cast<std::size_t>(k)].g,
                    ref[static_cast<std::size_t>(k)].b, a);
    };
    switch (ink) {
    case K:
        return rgb8(0, 0, 0);
    case C1:
        return refColour(0);
    case C2:
        return refColour(1);
    case C3:
        return refColour(2);
    case C4:
        return refColour(3);
    case C5:
        return refColour(4);
    case W:
        return rgb8(255, 255, 255);
    case G1:
        return rgb8(38, 42, 52);
    case G2:
        return rgb8(78, 86, 102);
    case G3:
        return rgb8(128, 136, 152);
    case G4:
        return rgb8(188, 194, 208);
    case F:
        return refColour(2, 110);
    case FW:
        return rgb8(255, 255, 255, 150);
    default:
        return rgb8(0, 0, 0, 0);
    }
}

constexpr int kCell = 32;

const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Ordered dither: b where t is above the pixel's threshold, else a.
uint8_t dither(double t, int x, int y, uint8_t a, uint8_t b) {
    return t * 16 > kBayer[y & 3][x & 3] + 0.5 ? b : a;
}

struct Cell {
    std::array<uint8_t, kCell * kCell> px{};
    uint8_t get(int x, int y) const {
        return x >= 0 && y >= 0 && x < kCell && y < kCell ? px[static_cast<std::size_t>(y * kCell + x)] : T;
    }
    void set(int x, int y, uint8_t ink) {
        if (x >= 0 && y >= 0 && x < kCell && y < kCell)
            px[static_cast<std::size_t>(y * kCell + x)] = ink;
    }
    // Calls f for every pixel centre; f returns the ink or T to leave the pixel.
    void each(const std::function<uint8_t(double x, double y, int ix, int iy)>& f) {
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const uint8_t ink = f(x + 0.5, y + 0.5, x, y);
                if (ink != T)
                    set(x, y, ink);
            }
    }
    // A black rim around everything drawn.
    void outline() {
        Cell copy = *this;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                if (copy.get(x, y) == T && (copy.get(x - 1, y) > K || copy.get(x + 1, y) > K ||
                                            copy.get(x, y - 1) > K || copy.get(x, y + 1) > K))
                    set(x, y, K);
    }
};

// Signed distances (negative inside).
double circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }
double capsule(double x, double y, double ax, double ay, double bx, double by, double r) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - dx * h, py - dy * h) - r;
}
double box(double x, double y, double cx, double cy, double hw, double hh, double angle = 0) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double lx = (x - cx) * c + (y - cy) * s, ly = -(x - cx) * s + (y - cy) * c;
    return std::max(std::fabs(lx) - hw, std::fabs(ly) - hh);
}

// Light from the top left, as a 0..1 brightness of a sphere-like bump.
double sphereLight(double x, double y, double cx, double cy, double r) {
    const double nx = (x - cx) / r, ny = (y - cy) / r;
    const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    const double l = -0.5 * nx - 0.6 * ny + 0.62 * nz;
    return std::clamp(l, 0.0, 1.0);
}

// Shading ramp dark..bright: black, base, bright, white.
uint8_t ramp(double l, int x, int y, uint8_t base, uint8_t bright) {
    if (l < 0.18)
        return dither(l / 0.18 * 0.6, x, y, K, base);
    if (l < 0.62)
        return base;
    if (l < 0.86)
        return dither((l - 0.62) / 0.24, x, y, base, bright);
    if (l < 0.97)
        return bright;
    return W;
}

// ---- objects ----

void drawBoulder(Cell& c, double grow = 1.0, uint32_t seed = 7) {
    const double cx = 16, cy = 16.5, r0 = 13.2 * grow;
    c.each([&](double x, double y, int ix, int iy) -> uint8_t {
        const double a = std::atan2(y - cy, x - cx);
        const double r = r0 * (0.93 + 0.07 * valueNoise((a + kPi) / (2 * kPi) * 7, 0.5, 7, 1, seed));
        if (circle(x, y, cx, cy, r) > 0)
            return T;
        double l = sphereLight(x, y, cx - 1, cy - 1, r * 1.05);
        // A few cracks.
        if (fbm(x / 6, y / 6, 64, 64, 2, seed + 1) > 0.72)
            l *= 0.45;
        return ramp(l, ix, iy, C2, C3);
    });
    c.outline();
}

void drawSteel(Cell& c) {
    c.each([&](double, double, int x, int y) -> uint8_t {
        const int e = std::min({x, y, 31 - x, 31 - y});
        if (e == 0)
            return K;
        if (e <= 2)
            return (x < 31 - y) ? (x <= 2 || y <= 2 ? C3 : K) : (x >= 29 || y >= 29 ? K : C3);
        // A soft diagonal sheen on the plate.
        const double sheen = 0.5 + 0.5 * std::sin((x + y) * 0.2);
        return dither(sheen * 0.3, x, y, C2, C3);
    });
    for (int cx : {6, 25})
        for (int cy : {6, 25}) {
            c.set(cx, cy, W);
            c.set(cx + 1, cy, C3);
            c.set(cx, cy + 1, C3);
            c.set(cx + 1, cy + 1, K);
        }
}

void drawDiamond(Cell& c, int frame) {
    // Outline: table on top, crown to the girdle, pavilion to the point.
    const double top = 5, girdle = 12, point = 28;
    auto inside = [&](double x, double y) {
        if (y < top || y > point)
            return false;
        const double half =
            y < girdle ? 6 + (y - top) / (girdle - top) * 8 : 14 * (point - y) / (point - girdle);
        return std::fabs(x - 16) <= half;
    };
    const double band = frame / 8.0 * 48 - 8; // a shine sweeping across
    c.each([&](double x, double y, int ix, int iy) -> uint8_t {
        if (!inside(x, y))
            return T;
        double l;
        if (y < girdle)
            l = (y < top + 2.5) ? 0.95 : (x < 16 ? 0.8 : 0.6);
        else
            l = (x < 16 - (y - girdle) * 0.3) ? 0.7 : (x > 16 + (y - girdle) * 0.3 ? 0.35 : 0.55);
        const double shine = std::exp(-std::pow((x + y * 0.6 - band) / 3.0, 2));
        l = std::min(1.0, l + 0.5 * shine);
        // Facet edges.
        if (std::fabs(y - girdle) < 0.6 || std::fabs(std::fabs(x - 16) - (y - girdle) * 0.3) < 0.5)
            return y > girdle ? C2 : W;
        return l > 0.92 ? W : (l > 0.5 ? C3 : dither(l, ix, iy, C2, C3));
    });
    c.outline();
    // A twinkle that moves between facets.
    const int tx[8] = {10, 20, 22, 13, 9, 18, 24, 15}, ty[8] = {8, 7, 13, 16, 11, 19, 9, 6};
    if (frame % 2 == 0) {
        const int x = tx[frame], y = ty[frame];
        c.set(x, y, W);
        c.set(x - 1, y, W);
        c.set(x + 1, y, W);
        c.set(x, y - 1, W);
        c.set(x, y + 1, W);
        c.set(x, y - 2, W);
        c.set(x, y + 2, W);
    }
}

void drawWall(Cell& c, int shimmer = -1) {
    c.each([&](double, double, int x, int y) -> uint8_t {
        const int row = y / 8;
        const int shift = (row % 2) * 8;
        const int bx = (x + shift) % 16, by = y % 8;
        uint8_t mortar = K;
        if (shimmer >= 0) {
            const uint8_t cycle[4] = {W, C3, C2, K};
            mortar = cycle[static_cast<std::size_t>((shimmer + row) % 4)];
        }
        if (by == 7 || bx == 15)
            return mortar;
        uint8_t ink = (by == 6 || bx == 14) ? C1 : (by == 0 || bx == 0 ? W : C3);
        if (ink == C3 && latticeValue(x, y, 17) > 0.9)
            ink = C1;
        if (shimmer >= 0) {
            const double band = std::fmod(x + y - shimmer * 16 + 128, 64.0);
            if (band < 6 && ink == C3)
                ink = W;
        }
        return ink;
    });
}

void drawDirt(Cell& c) {
    c.each([&](double, double, int x, int y) -> uint8_t {
        const double n = fbm(x / 8.0, y / 8.0, 4, 4, 2, 201);
        const double speck = latticeValue(x, y, 202);
        if (speck > 0.9 || (n < 0.3 && speck > 0.6))
            return K;
        if (speck < 0.035)
            return C3;
        return C1;
    });
}

void drawBurst(Cell& c, double radius, uint32_t seed, uint8_t core, uint8_t mid, uint8_t outer) {
    c.each([&](double x, double y, int ix, int iy) -> uint8_t {
        const double a = std::atan2(y - 16, x - 16);
        const double spikes = valueNoise((a + kPi) / (2 * kPi) * 9, 0.5, 9, 1, seed);
        const double r = radius * (0.55 + 0.45 * spikes);
        const double d = std::hypot(x - 16, y - 16);
        if (d > r)
            return latticeValue(ix, iy, seed + 3) > 0.985 && d < radius * 1.3 ? mid : T;
        const double t = d / r;
        if (t < 0.35)
            return core;
        if (t < 0.7)
            return dither((t - 0.35) / 0.35, ix, iy, core, mid) == core ? core : mid;
        return dither((t - 0.7) / 0.3, ix, iy, mid, outer);
    });
}

void drawExit(Cell& c) {
    drawSteel(c);
    c.each([&](double, double, int x, int y) -> uint8_t {
        const int e = std::min({x, y, 31 - x, 31 - y});
        if (e >= 6)
            return K;
        if (e == 5)
            return C3;
        if (e == 4)
            return W;
        return T;
    });
    // A door arrow pointing in.
    for (int i = 0; i < 5; ++i) {
        c.set(16 - i, 12 + i, C3);
        c.set(16 + i, 12 + i, C3);
    }
    for (int y = 12; y < 22; ++y)
        c.set(16, y, C3);
}

void drawFirefly(Cell& c, int frame) {
    const double angle = frame * kPi / 8;
    c.each([&](double x, double y, int, int) -> uint8_t {
        const double outer = box(x, y, 16, 16, 12.5, 12.5, angle);
        const double inner = box(x, y, 16, 16, 6.5, 6.5, -angle * 2);
        if (circle(x, y, 16, 16, 2.2) < 0)
            return W;
        if (inner < 0 && inner > -2.2)
            return C3;
        if (inner < 0)
            return C1;
        if (outer < 0 && outer > -2.6)
            return C3;
        if (outer < -2.6 && outer > -3.6)
            return C1;
        return T;
    });
    c.outline();
}

// Wings spread 0..1; ink of wings and body.
void drawFlyer(Cell& c, double spread, uint8_t wing, uint8_t body, bool stonefly) {
    c.each([&](double x, double y, int ix, int iy) -> uint8_t {
        const double s = std::max(spread, 0.12);
        double d;
        if (stonefly) {
            d = std::min(capsule(x, y, 16, 12, 16 + 13 * s, 9, 2.6),
                         capsule(x, y, 16, 12, 16 - 13 * s, 9, 2.6));
            d = std::min({d, capsule(x, y, 16, 17, 16 + 11 * s, 19, 2.2),
                          capsule(x, y, 16, 17, 16 - 11 * s, 19, 2.2)});
        } else {
            d = std::min(circle((x - 16) / s + 16, y, 16 + 8, 11, 7) * s,
                         circle((x - 16) / s + 16, y, 16 - 8, 11, 7) * s);
            d = std::min({d, circle((x - 16) / s + 16, y, 16 + 6.5, 21, 5.2) * s,
                          circle((x - 16) / s + 16, y, 16 - 6.5, 21, 5.2) * s});
        }
        const double bodyD = stonefly ? capsule(x, y, 16, 6, 16, 27, 2.8) : capsule(x, y, 16, 7, 16, 25, 2.0);
        if (bodyD < 0) {
            if (stonefly && iy % 4 == 0 && iy > 9)
                return K;
            return iy < 9 ? W : body;
        }
        if (d < 0) {
            if (!stonefly && (circle((x - 16) / s + 16, y, 16 + 9, 11, 2.6) < 0 ||
                              circle((x - 16) / s + 16, y, 16 - 9, 11, 2.6) < 0))
                return C3;
            if (stonefly && (ix + iy) % 5 == 0)
                return K;
            return dither(0.15 + 0.3 * (y / 32.0), ix, iy, wing, stonefly ? C3 : W) == wing
                       ? wing
                       : (stonefly ? C3 : wing);
        }
        // Antennae.
        if (!stonefly && (capsule(x, y, 16, 7, 12, 2, 0.5) < 0 || capsule(x, y, 16, 7, 20, 2, 0.5) < 0))
            return C3;
        return T;
    });
    c.outline();
}

void drawAmoeba(Cell& c, int frame) {
    c.each([&](double x, double y, int ix, int iy) -> uint8_t {
        const double shift = frame * 0.25;
        const Worley w = worley(x / 8 + shift, y / 8 + std::sin(frame * kPi / 2) * 0.2, 4, 301);
        const double membrane = w.f2 - w.f1;
        if (membrane < 0.1)
            return K;
        if (w.f1 < 0.14)
            return W;
        return dither(w.f1 * 0.9, ix, iy, C4, membrane < 0.2 ? K : C4);
    });
}

void drawSlime(Cell& c, int frame) {
    c.each([&](double x, double y, int ix, int iy) -> uint8_t {
        const double wave = std::sin((x + frame * 8) * kPi / 16) * 2.5;
        const double t = std::fmod(y + wave + 64, 8.0);
        if (t < 1.2)
            return dither(0.5, ix, iy, C5, K);
        if (circle(std::fmod(x + frame * 4 + 32, 32.0), y, 9, 10, 1.6) < 0 ||
            circle(std::fmod(x - frame * 4 + 64, 32.0), y, 24, 24, 1.3) < 0)
            return W;
        return C5;
    });
}

void drawFlash(Cell& c, int frame) {
    c.each([&](double, double, int x, int y) -> uint8_t {
        const double v = latticeValue((x + frame * 5) / 2, (y + frame * 3) / 2, 401);
        if (v > 0.97)
            return FW;
        return ((x + y + frame) % 4 == 0 && (x - y + 64) % 4 == 0) ? F : T;
    });
}

// Greys only: readable whatever the cave colours are (the title clears them).
void drawTitleTile(Cell& c) {
    c.each([&](double, double, int x, int y) -> uint8_t {
        const int ex = std::min(x, 31 - x);
        if (y == 0 || ex == 0)
            return G1;
        if (y == 1 || ex == 1)
            return x < 16 || y == 1 ? G3 : G1;
        if (y == 31)
            return G1;
        if (y == 30)
            return G2;
        const double n = fbm(x / 16.0, y / 4.0, 2, 8, 2, 501);
        return dither(n * 0.7, x, y, G1, G2);
    });
}

void drawCoverTile(Cell& c) {
    c.each([&](double, double, int x, int y) -> uint8_t {
        const int mx = x % 8, my = y % 8;
        if (mx == 0 || my == 0)
            return G1;
        if (mx == 1 || my == 1)
            return G4;
        if (mx == 7 || my == 7)
            return G2;
        return (x / 8 + y / 8) % 2 ? G3 : G2;
    });
}

// ---- the digger ----

struct Pose {
    int facing = 0;  // 0 front, -1 left, 1 right
    double armL = 0; // swing of the arm in radians (side view: forward > 0)
    double armR = 0;
    double legL = 0; // swing of the leg in radians
    double legR = 0;
    bool hips = false; // hands on hips (front view)
    int eyes = 0;      // 0 normal, 1 closed, 2 wide
    double bob = 0;    // body lift in pixels
    double tap = 0;    // right foot raised (front view), pixels
};

void drawDigger(Cell& c, const Pose& p) {
    const double by = 17 - p.bob; // shoulder line
    const double hipY = by + 8;
    c.each([&](double x, double y, int ix, int iy) -> uint8_t {
        const double f = p.facing;
        // Head and helmet.
        const double hx = 16 + f * 1.5, hy = by - 7;
        const double head = circle(x, y, hx, hy, 6.2);
        if (head < 0) {
            if (y < hy - 1.5 || (f != 0 && y < hy && (x - hx) * f < -2))
                return (y < hy - 4.5 && (x - hx) * (f == 0 ? 1 : f) < -1) ? C3 : C2; // helmet with a glint
            if (f != 0 && y < hy + 0.5 && (x - hx) * f > 0 && (x - hx) * f < 7.2)
                return C2; // brim
            // Eyes.
            const int eyeX[2] = {f == 0 ? -2 : static_cast<int>(f * 2), f == 0 ? 2 : static_cast<int>(f * 4)};
            for (int e = 0; e < (f == 0 ? 2 : 1); ++e) {
                const double ex = hx + eyeX[e] + 0.0, ey = hy + 1;
                if (p.eyes == 1 && std::fabs(y - ey - 0.5) < 0.5 && std::fabs(x - ex) < 1.2)
                    return K;
                if (p.eyes == 2 && circle(x, y, ex, ey, 1.6) < 0)
                    return circle(x, y, ex, ey - 0.6, 0.8) < 0 ? K : W;
                if (p.eyes == 0 && std::fabs(x - ex) < 0.6 && std::fabs(y - ey) < 1.1)
                    return K;
            }
            if (std::fabs(y - (hy + 4)) < 0.5 && std::fabs(x - hx - f * 2) < (p.eyes == 2 ? 1.0 : 2.0))
                return K; // mouth
            return C3;
        }
        // Arms.
        auto arm = [&](double side, double swing, bool hips) {
            const double sx = 16 + side * 5.2, sy = by + 1;
            if (hips)
                return std::min(capsule(x, y, sx, sy, sx + side * 3.5, sy + 4, 1.4),
                                capsule(x, y, sx + side * 3.5, sy + 4, 16 + side * 4, hipY - 1, 1.4));
            const double ex = sx + std::sin(swing) * 8 * (f == 0 ? side * 0.3 : f),
                         ey = sy + std::cos(swing) * 8;
            return capsule(x, y, sx, sy, ex, ey, 1.5);
        };
        auto hand = [&](double side, double swing, bool hips) {
            const double sx = 16 + side * 5.2, sy = by + 1;
            if (hips)
                return circle(x, y, 16 + side * 4.2, hipY - 1, 1.6);
            return circle(x, y, sx + std::sin(swing) * 8.5 * (f == 0 ? side * 0.3 : f),
                          sy + std::cos(swing) * 8.5, 1.7);
        };
        // Side view: the far arm behind the body, the near arm in front.
        const double armSides[2] = {f == 0 ? -1.0 : 0.0, f == 0 ? 1.0 : 0.0};
        const double near = f == 0 ? 0 : -0.6 * f;
        const double torso = box(x, y, 16, by + 3.5, f == 0 ? 5 : 3.8, 4.8);
        auto legs = [&]() -> uint8_t {
            for (int side = -1; side <= 1; side += 2) {
                const double lx = 16 + (f == 0 ? side * 2.6 : side * 0.8);
                const double swing = side < 0 ? p.legL : p.legR;
                const double lift = (side > 0 ? p.tap : 0);
                const double fx = lx + std::sin(swing) * 7 * (f == 0 ? 0 : f),
                             fy = hipY + std::cos(swing) * 7 - lift;
                if (capsule(x, y, lx, hipY, fx, fy, 1.8) < 0)
                    return C2;
                const double toe = f == 0 ? 0 : f * 2;
                if (box(x, y, fx + toe, fy + 1.4, 2.6, 1.3) < 0)
                    return C1;
            }
            return T;
        };
        if (f != 0) {
            // Far arm first (darker), then body, then near arm.
            const double farSwing = p.armL;
            const double nearSwing = p.armR;
            const double farD = capsule(x, y, 16 + near, by + 1, 16 + near + std::sin(farSwing) * 8 * f,
                                        by + 1 + std::cos(farSwing) * 8, 1.5);
            const double nearD = capsule(x, y, 16 - near, by + 1, 16 - near + std::sin(nearSwing) * 8 * f,
                                         by + 1 + std::cos(nearSwing) * 8, 1.5);
            if (nearD < 0)
                return (circle(x, y, 16 - near + std::sin(nearSwing) * 8.5 * f,
                               by + 1 + std::cos(nearSwing) * 8.5, 1.7) < 0)
                           ? C3
                           : C2;
            if (torso < 0)
                return std::fabs(y - (by + 6.5)) < 0.8 ? C3 : C2;
            const uint8_t leg = legs();
            if (leg != T)
                return leg;
            if (farD < 0)
                return dither(0.5, ix, iy, C2, K);
            return T;
        }
        for (double side : armSides) {
            const double swing = side < 0 ? p.armL : p.armR;
            if (hand(side, swing, p.hips) < 0)
                return C3;
            if (arm(side, swing, p.hips) < 0)
                return C2;
        }
        if (torso < 0)
            return std::fabs(y - (by + 6.5)) < 0.8 ? (std::fabs(x - 16) < 1.2 ? W : C3) : C2;
        return legs();
    });
    c.outline();
}

using Painter = std::function<void(Cell&)>;

} // namespace

Image makeSpriteSheet() {
    Image sheet(8 * kCell, 16 * kCell);
    std::array<Painter, 128> painters{};
    auto at = [&](int i, Painter p) { painters[static_cast<std::size_t>(i)] = std::move(p); };

    at(0, [](Cell& c) { drawBoulder(c); });
    at(1, [](Cell& c) { drawDigger(c, {}); });
    at(2, [](Cell& c) { drawSteel(c); });
    const int diamondCells[8] = {3, 4, 5, 6, 56, 57, 58, 59};
    for (int f = 0; f < 8; ++f)
        at(diamondCells[f], [f](Cell& c) { drawDiamond(c, f); });
    at(7, [](Cell& c) { drawWall(c); });
    at(8, [](Cell& c) { drawFlyer(c, 1.0, C5, C3, false); });
    at(9, [](Cell& c) { drawFlyer(c, 0.6, C5, C3, false); });
    at(14, [](Cell& c) { drawFlyer(c, 0.25, C5, C3, false); });
    at(10, [](Cell& c) { drawDirt(c); });
    at(13, [](Cell& c) { drawBurst(c, 6.5, 601, W, C3, C1); });
    at(11, [](Cell& c) { drawBurst(c, 10.5, 602, W, C3, C1); });
    at(12, [](Cell& c) { drawBurst(c, 15, 603, C3, C1, K); });
    at(16, [](Cell& c) { drawExit(c); });
    for (int f = 0; f < 4; ++f)
        at(17 + f, [f](Cell& c) { drawFirefly(c, f); });
    Pose hips;
    hips.hips = true;
    hips.eyes = 1;
    at(26, [hips](Cell& c) { drawDigger(c, hips); });
    Pose look;
    look.eyes = 2;
    at(27, [look](Cell& c) { drawDigger(c, look); });
    Pose hipsWide = hips;
    hipsWide.eyes = 2;
    at(28, [hipsWide](Cell& c) { drawDigger(c, hipsWide); });
    Pose tap = hips;
    tap.eyes = 0;
    tap.tap = 2;
    at(29, [tap](Cell& c) { drawDigger(c, tap); });
    for (int f = 0; f < 4; ++f) {
        at(30 + f, [f](Cell& c) { drawAmoeba(c, f); });
        at(34 + f, [f](Cell& c) { drawWall(c, f); });
        at(38 + f, [f](Cell& c) { drawFlash(c, f); });
        at(42 + f, [f](Cell& c) { drawSlime(c, f); });
    }
    // Turning into a diamond, in the order shown: 46, 47, 49, 48.
    at(46, [](Cell& c) { drawBurst(c, 15, 611, W, C3, C2); });
    at(47, [](Cell& c) { drawBurst(c, 12.5, 612, W, C3, C2); });
    at(49, [](Cell& c) {
        drawBurst(c, 10, 613, W, C3, C2);
        drawDiamond(c, 0);
    });
    at(48, [](Cell& c) {
        drawDiamond(c, 4);
        drawBurst(c, 5, 614, W, W, C3);
    });
    at(53, [](Cell& c) { drawTitleTile(c); });
    at(61, [](Cell& c) { drawTitleTile(c); }); // scrolls on from 53
    at(55, [](Cell& c) { drawCoverTile(c); });
    at(63, [](Cell& c) { drawCoverTile(c); }); // creeps on from 55
    for (int f = 0; f < 8; ++f) {
        const double phase = f * 2 * kPi / 8;
        for (int dir : {-1, 1}) {
            Pose walk;
            walk.facing = dir;
            walk.legL = 0.6 * std::sin(phase);
            walk.legR = -0.6 * std::sin(phase);
            walk.armL = -0.7 * std::sin(phase);
            walk.armR = 0.7 * std::sin(phase);
            walk.bob = std::fabs(std::sin(phase)) * 1.2;
            at((dir < 0 ? 64 : 72) + f, [walk](Cell& c) { drawDigger(c, walk); });
        }
    }
    at(82, [](Cell& c) { drawFlyer(c, 1.0, C2, C3, true); });
    at(81, [](Cell& c) { drawFlyer(c, 0.6, C2, C3, true); });
    at(80, [](Cell& c) { drawFlyer(c, 0.25, C2, C3, true); });
    // Turning into a boulder, in the order shown: 86, 85, 84, 83.
    at(86, [](Cell& c) { drawBurst(c, 15, 621, C3, C2, K); });
    at(85, [](Cell& c) { drawBurst(c, 12, 622, C2, C3, K); });
    at(84, [](Cell& c) {
        drawBoulder(c, 0.7);
        drawBurst(c, 6, 623, C3, C2, K);
    });
    at(83, [](Cell& c) {
        drawBoulder(c, 0.92);
        for (int i = 0; i < 10; ++i)
            c.set(static_cast<int>(latticeValue(i, 0, 624) * 32),
                  static_cast<int>(latticeValue(i, 1, 624) * 32), C3);
    });
    // 127 stays empty: the editor's icon for space, random and none.

    for (int i = 0; i < 128; ++i) {
        if (!painters[static_cast<std::size_t>(i)])
            continue;
        Cell cell;
        painters[static_cast<std::size_t>(i)](cell);
        const int ox = (i % 8) * kCell, oy = (i / 8) * kCell;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                sheet.set(ox + x, oy + y, inkColour(cell.get(x, y)));
    }
    return sheet;
}

} // namespace assetgen
