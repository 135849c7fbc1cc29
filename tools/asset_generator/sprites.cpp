/*
 * Paints the game's sprite sheet: 128 cells of 32x32 pixels, laid out 8 across and 16 down, each
 * drawn first as palette indices ("inks") and then turned into RGBA colours. Each drawing function
 * fills a Cell by testing every pixel centre against signed-distance shapes, shading ramps,
 * ordered dither and noise helpers. Cell::each only writes inks other than kClear, so several
 * passes can be stacked on one cell, and outline() must run after the shapes it rims.
 * makeSpriteSheet puts a painter closure into a 128-slot table, runs each painter on a fresh cell
 * and copies the result into its slot through inkColour. The five cave inks take their colours
 * from qx7k::kReferenceColours; the greys, black and white are fixed.
 */
#include "sprites.h"

#include "noise.h"

#include "game/assets/texture_table.h"

#include <array>
#include <functional>

namespace assetgen {
namespace {

// Palette of the pixel art.
constexpr uint8_t kClear = 0; // transparent
// outline() treats any ink above kBlack as drawn, so kClear and kBlack must stay the two lowest
// values.
constexpr uint8_t kBlack = 1; // black
// kCave1..kCave5 map to reference colours 0..4 in inkColour.
constexpr uint8_t kCave1 = 2; // cave colour 1
constexpr uint8_t kCave2 = 3; // cave colour 2
constexpr uint8_t kCave3 = 4; // cave colour 3
constexpr uint8_t kCave4 = 5; // cave colour 4 (amoeba)
constexpr uint8_t kCave5 = 6; // cave colour 5 (slime)
constexpr uint8_t kWhite = 7; // white
constexpr uint8_t kGrey1 = 8; // fixed greys for the title and cover tiles
constexpr uint8_t kGrey2 = 9;
constexpr uint8_t kGrey3 = 10;
constexpr uint8_t kGrey4 = 11;
// The flash inks are drawn with alpha 110 (kFlash) and 150 (kFlashWhite), so the tile under them
// shows through.
constexpr uint8_t kFlash = 12;      // cave colour 3, see-through (bonus-life flash)
constexpr uint8_t kFlashWhite = 13; // white, see-through

// Maps a palette index to RGBA. The cave inks read the reference table, so their final colour
// depends on it. Any index not listed, kClear included, becomes fully transparent black.
Colour inkColour(uint8_t ink) {
    const auto& ref = qx7k::kReferenceColours;
    // Builds an opaque colour from the r, g and b of reference entry `index` unless an alpha is
    // passed.
    auto refColour = [&](int index, int alpha = 255) {
        return rgb8(ref[static_cast<std::size_t>(index)].r, ref[static_cast<std::size_t>(index)].g,
                    ref[static_cast<std::size_t>(index)].b, alpha);
    };
    switch (ink) {
    case kBlack:
        return rgb8(0, 0, 0);
    case kCave1:
        return refColour(0);
    case kCave2:
        return refColour(1);
    case kCave3:
        return refColour(2);
    case kCave4:
        return refColour(3);
    case kCave5:
        return refColour(4);
    case kWhite:
        return rgb8(255, 255, 255);
    case kGrey1:
        return rgb8(38, 42, 52);
    case kGrey2:
        return rgb8(78, 86, 102);
    case kGrey3:
        return rgb8(128, 136, 152);
    case kGrey4:
        return rgb8(188, 194, 208);
    case kFlash:
        return refColour(2, 110);
    case kFlashWhite:
        return rgb8(255, 255, 255, 150);
    default:
        return rgb8(0, 0, 0, 0);
    }
}

// Cell side in pixels. Many drawing functions hard-code 16, 31 and 32 for centre and edges, so
// changing this alone does not rescale them.
constexpr int kCell = 32;

// The standard 4x4 Bayer matrix: each threshold from 0 to 15 appears exactly once.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Ordered dither: `above` where level is over the pixel's threshold, else `below`.
uint8_t dither(double level, int x, int y, uint8_t below, uint8_t above) {
    // Level 0 always gives `below` and level 1 always gives `above` (16 > 15.5). Level 0.5 gives
    // `above` where the threshold is 0..7, which is 8 of the 16 pixels in each 4x4 block.
    return level * 16 > kBayer[y & 3][x & 3] + 0.5 ? above : below;
}

// A zero-initialised array, so a new cell is all kClear.
struct Cell {
    std::array<uint8_t, kCell * kCell> px{};
    // Out-of-range reads return kClear, so neighbour tests at the border treat the outside as
    // empty.
    uint8_t get(int x, int y) const {
        return x >= 0 && y >= 0 && x < kCell && y < kCell ? px[static_cast<std::size_t>(y * kCell + x)]
                                                          : kClear;
    }
    // Out-of-range writes are dropped, so shapes and twinkles that spill past the border are
    // clipped.
    void set(int x, int y, uint8_t ink) {
        if (x >= 0 && y >= 0 && x < kCell && y < kCell)
            px[static_cast<std::size_t>(y * kCell + x)] = ink;
    }
    // Calls inkAt for every pixel centre; inkAt returns the ink or kClear to leave the pixel.
    void each(const std::function<uint8_t(double x, double y, int ix, int iy)>& inkAt) {
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                // Passes the continuous pixel centre for the distance tests and the integer
                // coordinates for dither and lattice lookups.
                const uint8_t ink = inkAt(x + 0.5, y + 0.5, x, y);
                // Because kClear is never written, each() can add ink but cannot erase it. Later
                // passes layer on top.
                if (ink != kClear)
                    set(x, y, ink);
            }
    }
    // A black rim around everything drawn.
    void outline() {
        // Neighbours are tested against a snapshot. Only clear pixels next (4-way) to ink above
        // kBlack become black, so existing black pixels grow no rim and the rim is one pixel
        // thick.
        Cell copy = *this;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                if (copy.get(x, y) == kClear && (copy.get(x - 1, y) > kBlack || copy.get(x + 1, y) > kBlack ||
                                                 copy.get(x, y - 1) > kBlack || copy.get(x, y + 1) > kBlack))
                    set(x, y, kBlack);
    }
};

// Signed distances (negative inside).
double circle(double x, double y, double cx, double cy, double radius) {
    return std::hypot(x - cx, y - cy) - radius;
}
double capsule(double x, double y, double ax, double ay, double bx, double by, double radius) {
    // Projects the point onto segment a-b and clamps h to 0..1, so the distance is measured to the
    // nearest point on the segment, or to an end cap beyond it.
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - dx * h, py - dy * h) - radius;
}
double box(double x, double y, double cx, double cy, double hw, double hh, double angle = 0) {
    const double c = std::cos(angle), s = std::sin(angle);
    // Rotates the point into the box's frame by `angle`. The result is the larger axis overshoot:
    // it is negative inside but only approximately Euclidean outside. Example: the centre of a
    // 12.5 half-size box gives -12.5.
    const double lx = (x - cx) * c + (y - cy) * s, ly = -(x - cx) * s + (y - cy) * c;
    return std::max(std::fabs(lx) - hw, std::fabs(ly) - hh);
}

// Light from the top left, as a 0..1 brightness of a sphere-like bump.
double sphereLight(double x, double y, double cx, double cy, double radius) {
    const double nx = (x - cx) / radius, ny = (y - cy) / radius;
    // Treats the offset as a unit-sphere normal. Outside the radius nz clamps to 0, so the bump
    // flattens there instead of producing NaN.
    const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    // Dot product with the light direction (-0.5, -0.6, 0.62). At the centre l is 0.62, which
    // ramp() still shades as plain base (level 0).
    const double l = -0.5 * nx - 0.6 * ny + 0.62 * nz;
    return std::clamp(l, 0.0, 1.0);
}

// Shading ramp dark..bright: black, base, bright, white.
uint8_t ramp(double light, int x, int y, uint8_t base, uint8_t bright) {
    // Dark bands: below 0.18 the pixels dither between black and base at a level of at most 0.6.
    // From 0.18 to 0.62 the pixel is plain base. Example: light 0.74 gives level 0.5, so half the
    // pixels are `bright`.
    if (light < 0.18)
        return dither(light / 0.18 * 0.6, x, y, kBlack, base);
    if (light < 0.62)
        return base;
    if (light < 0.86)
        return dither((light - 0.62) / 0.24, x, y, base, bright);
    if (light < 0.97)
        return bright;
    return kWhite;
}

// ---- objects ----

void drawBoulder(Cell& cell, double grow = 1.0, uint32_t seed = 7) {
    // grow scales the radius for the turning-into-boulder frames (0.7 and 0.92).
    const double cx = 16, cy = 16.5, r0 = 13.2 * grow;
    cell.each([&](double x, double y, int ix, int iy) -> uint8_t {
        const double a = std::atan2(y - cy, x - cx);
        // The angle is mapped from -pi..pi onto 0..7, so the noise is read around a ring. The
        // radius varies as r0 times (0.93 + 0.07 times the noise), giving a lumpy edge.
        const double r = r0 * (0.93 + 0.07 * valueNoise((a + kPi) / (2 * kPi) * 7, 0.5, 7, 1, seed));
        if (circle(x, y, cx, cy, r) > 0)
            return kClear;
        // Light is centred one pixel up and left, and its radius is 5% larger than the rock, so
        // the edge pixels keep some light (nz > 0).
        double l = sphereLight(x, y, cx - 1, cy - 1, r * 1.05);
        // A few cracks.
        if (fbm(x / 6, y / 6, 64, 64, 2, seed + 1) > 0.72)
            l *= 0.45;
        return ramp(l, ix, iy, kCave2, kCave3);
    });
    cell.outline();
}

void drawSteel(Cell& cell) {
    cell.each([&](double, double, int x, int y) -> uint8_t {
        // e is the distance to the nearest border: 0 is the black frame and 1..2 is the bevel.
        const int e = std::min({x, y, 31 - x, 31 - y});
        if (e == 0)
            return kBlack;
        // The anti-diagonal x < 31 - y splits the plate. In the upper-left half, pixels near the
        // top or left edges get the kCave3 highlight and the rest are black. The lower-right half
        // has black bottom and right edges and kCave3 elsewhere.
        if (e <= 2)
            return (x < 31 - y) ? (x <= 2 || y <= 2 ? kCave3 : kBlack)
                                : (x >= 29 || y >= 29 ? kBlack : kCave3);
        // A soft diagonal sheen on the plate.
        const double sheen = 0.5 + 0.5 * std::sin((x + y) * 0.2);
        // The level peaks at 0.3, which passes thresholds 0..4, so at most 5 of every 16 pixels
        // become kCave3.
        return dither(sheen * 0.3, x, y, kCave2, kCave3);
    });
    // Four 2x2 rivets, lit white at the top left and black at the bottom right.
    for (int cx : {6, 25})
        for (int cy : {6, 25}) {
            cell.set(cx, cy, kWhite);
            cell.set(cx + 1, cy, kCave3);
            cell.set(cx, cy + 1, kCave3);
            cell.set(cx + 1, cy + 1, kBlack);
        }
}

void drawDiamond(Cell& cell, int frame) {
    // Outline: table on top, crown to the girdle, pavilion to the point.
    const double top = 5, girdle = 12, point = 28;
    // The crown widens from half-width 6 at the table to 14 at the girdle, and the pavilion
    // narrows to 0 at the point. Example: y = 8.5 is halfway down the crown, so the half-width is
    // 10.
    auto inside = [&](double x, double y) {
        if (y < top || y > point)
            return false;
        const double half =
            y < girdle ? 6 + (y - top) / (girdle - top) * 8 : 14 * (point - y) / (point - girdle);
        return std::fabs(x - 16) <= half;
    };
    // The band moves 6 units per frame, from -8 at frame 0 to 34 at frame 7. Because it is tested
    // against x + 0.6y, the shine sweeps diagonally.
    const double band = frame / 8.0 * 48 - 8; // a shine sweeping across
    cell.each([&](double x, double y, int ix, int iy) -> uint8_t {
        if (!inside(x, y))
            return kClear;
        double l;
        // On the crown the table rows are brightest and the left half is lit more than the right.
        // The pavilion is split into three facets by lines that spread 0.3 px per row below the
        // girdle.
        if (y < girdle)
            l = (y < top + 2.5) ? 0.95 : (x < 16 ? 0.8 : 0.6);
        else
            l = (x < 16 - (y - girdle) * 0.3) ? 0.7 : (x > 16 + (y - girdle) * 0.3 ? 0.35 : 0.55);
        // A Gaussian about 3 px wide around the band, added at half strength and capped at 1.
        const double shine = std::exp(-std::pow((x + y * 0.6 - band) / 3.0, 2));
        l = std::min(1.0, l + 0.5 * shine);
        // Facet edges.
        if (std::fabs(y - girdle) < 0.6 || std::fabs(std::fabs(x - 16) - (y - girdle) * 0.3) < 0.5)
            return y > girdle ? kCave2 : kWhite;
        // Above 0.92 the pixel is white, above 0.5 kCave3, and below that it dithers dark.
        return l > 0.92 ? kWhite : (l > 0.5 ? kCave3 : dither(l, ix, iy, kCave2, kCave3));
    });
    cell.outline();
    // A twinkle that moves between facets.
    const int tx[8] = {10, 20, 22, 13, 9, 18, 24, 15}, ty[8] = {8, 7, 13, 16, 11, 19, 9, 6};
    // The twinkle is drawn on even frames only, at tx[frame], ty[frame]: a plus with 2-pixel
    // vertical arms and 1-pixel horizontal arms. frame must be 0..7 to index these tables.
    if (frame % 2 == 0) {
        const int x = tx[frame], y = ty[frame];
        cell.set(x, y, kWhite);
        cell.set(x - 1, y, kWhite);
        cell.set(x + 1, y, kWhite);
        cell.set(x, y - 1, kWhite);
        cell.set(x, y + 1, kWhite);
        cell.set(x, y - 2, kWhite);
        cell.set(x, y + 2, kWhite);
    }
}

// shimmer -1 draws the plain wall; 0..3 are the animated frames.
void drawWall(Cell& cell, int shimmer = -1) {
    cell.each([&](double, double, int x, int y) -> uint8_t {
        const int row = y / 8;
        // Bricks are 16x8 and alternate rows shift by 8 to stagger the joints. Example: x=3, y=10
        // is in row 1, so bx=11 and by=2.
        const int shift = (row % 2) * 8;
        const int bx = (x + shift) % 16, by = y % 8;
        uint8_t mortar = kBlack;
        if (shimmer >= 0) {
            const uint8_t cycle[4] = {kWhite, kCave3, kCave2, kBlack};
            // The mortar colour steps through the cycle by row and frame, so the bright joint
            // moves down one row each frame.
            mortar = cycle[static_cast<std::size_t>((shimmer + row) % 4)];
        }
        // The last column and row of each brick are mortar.
        if (by == 7 || bx == 15)
            return mortar;
        // The shadow edge (by 6, bx 14) is tested first, so corners take kCave1. The top and left
        // edges are white and the face is kCave3.
        uint8_t ink = (by == 6 || bx == 14) ? kCave1 : (by == 0 || bx == 0 ? kWhite : kCave3);
        if (ink == kCave3 && latticeValue(x, y, 17) > 0.9)
            ink = kCave1;
        if (shimmer >= 0) {
            // A diagonal stripe with a 64-pixel period that moves 16 pixels per frame. The +128
            // keeps the fmod argument positive for shimmer up to 3, since a negative remainder
            // would always pass band < 6.
            const double band = std::fmod(x + y - shimmer * 16 + 128, 64.0);
            if (band < 6 && ink == kCave3)
                ink = kWhite;
        }
        return ink;
    });
}

void drawDirt(Cell& cell) {
    cell.each([&](double, double, int x, int y) -> uint8_t {
        const double n = fbm(x / 8.0, y / 8.0, 4, 4, 2, 201);
        const double speck = latticeValue(x, y, 202);
        // Flecks are black where the speck value is above 0.9, and more often (above 0.6) in the
        // low-noise patches.
        if (speck > 0.9 || (n < 0.3 && speck > 0.6))
            return kBlack;
        if (speck < 0.035)
            return kCave3;
        return kCave1;
    });
}

// radius is the largest reach. The spiky edge lies between 0.55 and 1.0 of radius, depending on
// the angle.
void drawBurst(Cell& cell, double radius, uint32_t seed, uint8_t core, uint8_t mid, uint8_t outer) {
    cell.each([&](double x, double y, int ix, int iy) -> uint8_t {
        const double a = std::atan2(y - 16, x - 16);
        const double spikes = valueNoise((a + kPi) / (2 * kPi) * 9, 0.5, 9, 1, seed);
        const double r = radius * (0.55 + 0.45 * spikes);
        const double d = std::hypot(x - 16, y - 16);
        if (d > r)
            return latticeValue(ix, iy, seed + 3) > 0.985 && d < radius * 1.3 ? mid : kClear;
        // t is the distance as a fraction of the local edge. The core fills to 0.35, then dithers
        // toward mid by 0.7, then toward outer at the rim.
        const double t = d / r;
        if (t < 0.35)
            return core;
        if (t < 0.7)
            return dither((t - 0.35) / 0.35, ix, iy, core, mid) == core ? core : mid;
        return dither((t - 0.7) / 0.3, ix, iy, mid, outer);
    });
}

void drawExit(Cell& cell) {
    // Starts from the steel plate, then overlays. The kClear returns below leave the steel's outer
    // rings visible.
    drawSteel(cell);
    cell.each([&](double, double, int x, int y) -> uint8_t {
        const int e = std::min({x, y, 31 - x, 31 - y});
        // The rivets lie at e >= 6, so this black interior paints over them. Inside the bevel come
        // a kCave3 ring (e=5) and a white ring (e=4).
        if (e >= 6)
            return kBlack;
        if (e == 5)
            return kCave3;
        if (e == 4)
            return kWhite;
        return kClear;
    });
    // A door arrow pointing in.
    for (int i = 0; i < 5; ++i) {
        cell.set(16 - i, 12 + i, kCave3);
        cell.set(16 + i, 12 + i, kCave3);
    }
    for (int y = 12; y < 22; ++y)
        cell.set(16, y, kCave3);
}

void drawFirefly(Cell& cell, int frame) {
    // The outer square turns pi/8 per frame. The inner square turns twice as fast the other way.
    const double angle = frame * kPi / 8;
    cell.each([&](double x, double y, int, int) -> uint8_t {
        const double outer = box(x, y, 16, 16, 12.5, 12.5, angle);
        const double inner = box(x, y, 16, 16, 6.5, 6.5, -angle * 2);
        // Earlier returns win: the white centre dot, then the inner rim, the inner fill, the outer
        // rim, and a thin second band 2.6..3.6 px inside the outer square.
        if (circle(x, y, 16, 16, 2.2) < 0)
            return kWhite;
        if (inner < 0 && inner > -2.2)
            return kCave3;
        if (inner < 0)
            return kCave1;
        if (outer < 0 && outer > -2.6)
            return kCave3;
        if (outer < -2.6 && outer > -3.6)
            return kCave1;
        return kClear;
    });
    cell.outline();
}

// Wings spread 0..1; ink of wings and body.
void drawFlyer(Cell& cell, double spread, uint8_t wing, uint8_t body, bool stonefly) {
    cell.each([&](double x, double y, int ix, int iy) -> uint8_t {
        // The spread is kept at 0.12 or more, which bounds the division by s below.
        const double s = std::max(spread, 0.12);
        double d;
        if (stonefly) {
            // Stonefly wings are four capsules from the body: the upper pair reaches 13*s and the
            // lower pair 11*s.
            d = std::min(capsule(x, y, 16, 12, 16 + 13 * s, 9, 2.6),
                         capsule(x, y, 16, 12, 16 - 13 * s, 9, 2.6));
            d = std::min({d, capsule(x, y, 16, 17, 16 + 11 * s, 19, 2.2),
                          capsule(x, y, 16, 17, 16 - 11 * s, 19, 2.2)});
        } else {
            // Circle wings are squeezed horizontally about x=16 by mapping x to (x-16)/s+16.
            // Multiplying the distance by s returns it roughly to pixel units. Example: with
            // s=0.5, pixel x=20 maps to 24, the upper wing's centre.
            d = std::min(circle((x - 16) / s + 16, y, 16 + 8, 11, 7) * s,
                         circle((x - 16) / s + 16, y, 16 - 8, 11, 7) * s);
            d = std::min({d, circle((x - 16) / s + 16, y, 16 + 6.5, 21, 5.2) * s,
                          circle((x - 16) / s + 16, y, 16 - 6.5, 21, 5.2) * s});
        }
        const double bodyD = stonefly ? capsule(x, y, 16, 6, 16, 27, 2.8) : capsule(x, y, 16, 7, 16, 25, 2.0);
        // The body is tested before the wings, so it covers them. Rows above 9 are the white head,
        // and the stonefly body has a black stripe every 4th row.
        if (bodyD < 0) {
            if (stonefly && iy % 4 == 0 && iy > 9)
                return kBlack;
            return iy < 9 ? kWhite : body;
        }
        if (d < 0) {
            // Round kCave3 eye spots sit on the upper wings.
            if (!stonefly && (circle((x - 16) / s + 16, y, 16 + 9, 11, 2.6) < 0 ||
                              circle((x - 16) / s + 16, y, 16 - 9, 11, 2.6) < 0))
                return kCave3;
            // The stonefly has black diagonal veins on every 5th diagonal.
            if (stonefly && (ix + iy) % 5 == 0)
                return kBlack;
            // The level rises from 0.15 to 0.45 down the cell. Stonefly wings mix in more kCave3
            // toward the bottom; the other kind returns plain wing ink either way.
            return dither(0.15 + 0.3 * (y / 32.0), ix, iy, wing, stonefly ? kCave3 : kWhite) == wing
                       ? wing
                       : (stonefly ? kCave3 : wing);
        }
        // Antennae.
        if (!stonefly && (capsule(x, y, 16, 7, 12, 2, 0.5) < 0 || capsule(x, y, 16, 7, 20, 2, 0.5) < 0))
            return kCave3;
        return kClear;
    });
    cell.outline();
}

void drawAmoeba(Cell& cell, int frame) {
    cell.each([&](double x, double y, int ix, int iy) -> uint8_t {
        const double shift = frame * 0.25;
        // Each frame shifts the cell pattern right by 0.25 noise units and bobs it vertically by
        // 0.2 times sin(frame*pi/2).
        const Worley w = worley(x / 8 + shift, y / 8 + std::sin(frame * kPi / 2) * 0.2, 4, 301);
        // f2 - f1 is small near cell borders, where the membrane is black. A small f1 near a
        // feature point gives the white nucleus.
        const double membrane = w.f2 - w.f1;
        if (membrane < 0.1)
            return kBlack;
        if (w.f1 < 0.14)
            return kWhite;
        // Near the membrane (0.1..0.2) the fill dithers toward black.
        return dither(w.f1 * 0.9, ix, iy, kCave4, membrane < 0.2 ? kBlack : kCave4);
    });
}

void drawSlime(Cell& cell, int frame) {
    cell.each([&](double x, double y, int ix, int iy) -> uint8_t {
        // The sine has a 32-pixel period. Adding frame*8 advances it a quarter period per frame,
        // so four frames loop.
        const double wave = std::sin((x + frame * 8) * kPi / 16) * 2.5;
        // Horizontal stripes every 8 px are bent by the wave. The +64 keeps the fmod argument
        // positive.
        const double t = std::fmod(y + wave + 64, 8.0);
        if (t < 1.2)
            return dither(0.5, ix, iy, kCave5, kBlack);
        // Two bubbles drift in opposite directions at 4 px per frame, wrapping every 32 px. The
        // +32 and +64 keep the fmod arguments positive.
        if (circle(std::fmod(x + frame * 4 + 32, 32.0), y, 9, 10, 1.6) < 0 ||
            circle(std::fmod(x - frame * 4 + 64, 32.0), y, 24, 24, 1.3) < 0)
            return kWhite;
        return kCave5;
    });
}

void drawFlash(Cell& cell, int frame) {
    cell.each([&](double, double, int x, int y) -> uint8_t {
        // Integer division samples the lattice in 2x2 blocks. The per-frame offsets make the
        // sparkles move between frames.
        const double v = latticeValue((x + frame * 5) / 2, (y + frame * 3) / 2, 401);
        if (v > 0.97)
            return kFlashWhite;
        // Keeps pixels where both x+y+frame and x-y are multiples of 4, giving a sparse diagonal
        // grid. The +64 keeps the modulo non-negative, since x - y can be -31.
        return ((x + y + frame) % 4 == 0 && (x - y + 64) % 4 == 0) ? kFlash : kClear;
    });
}

// Greys only: readable whatever the cave colours are (the title clears them).
void drawTitleTile(Cell& cell) {
    cell.each([&](double, double, int x, int y) -> uint8_t {
        // ex is the distance to the nearer side. The top row and left half get the light bevel;
        // the right side stays dark.
        const int ex = std::min(x, 31 - x);
        if (y == 0 || ex == 0)
            return kGrey1;
        if (y == 1 || ex == 1)
            return x < 16 || y == 1 ? kGrey3 : kGrey1;
        if (y == 31)
            return kGrey1;
        if (y == 30)
            return kGrey2;
        // The noise is stretched horizontally (x/16 against y/4), so it forms streaks. It only
        // dithers between the two darkest greys.
        const double n = fbm(x / 16.0, y / 4.0, 2, 8, 2, 501);
        return dither(n * 0.7, x, y, kGrey1, kGrey2);
    });
}

void drawCoverTile(Cell& cell) {
    cell.each([&](double, double, int x, int y) -> uint8_t {
        // Each 8x8 tile has a dark line at 0, a light edge at 1, a shadow at 7, and a face that
        // alternates grey3 and grey2 in a checkerboard.
        const int mx = x % 8, my = y % 8;
        if (mx == 0 || my == 0)
            return kGrey1;
        if (mx == 1 || my == 1)
            return kGrey4;
        if (mx == 7 || my == 7)
            return kGrey2;
        return (x / 8 + y / 8) % 2 ? kGrey3 : kGrey2;
    });
}

// ---- the digger ----

struct Pose {
    // facing is also used as a sign: every side-view offset is multiplied by it to mirror the
    // figure.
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

void drawDigger(Cell& cell, const Pose& pose) {
    // bob raises the whole figure. The hips sit 8 px below the shoulders.
    const double by = 17 - pose.bob; // shoulder line
    const double hipY = by + 8;
    cell.each([&](double x, double y, int ix, int iy) -> uint8_t {
        const double f = pose.facing;
        // Head and helmet.
        const double hx = 16 + f * 1.5, hy = by - 7;
        const double head = circle(x, y, hx, hy, 6.2);
        if (head < 0) {
            // The helmet covers the top of the head, plus the back upper quarter in side view. The
            // glint sits at the top back.
            if (y < hy - 1.5 || (f != 0 && y < hy && (x - hx) * f < -2))
                return (y < hy - 4.5 && (x - hx) * (f == 0 ? 1 : f) < -1) ? kCave3
                                                                          : kCave2; // helmet with a glint
            // The brim reaches forward up to 7.2 px, but only within the 6.2 px head circle.
            if (f != 0 && y < hy + 0.5 && (x - hx) * f > 0 && (x - hx) * f < 7.2)
                return kCave2; // brim
            // Eyes.
            const int eyeX[2] = {f == 0 ? -2 : static_cast<int>(f * 2), f == 0 ? 2 : static_cast<int>(f * 4)};
            for (int e = 0; e < (f == 0 ? 2 : 1); ++e) {
                const double ex = hx + eyeX[e] + 0.0, ey = hy + 1;
                // Closed eyes are a short line. Wide eyes are a white disc with a black pupil
                // shifted up. Normal eyes are a small dot.
                if (pose.eyes == 1 && std::fabs(y - ey - 0.5) < 0.5 && std::fabs(x - ex) < 1.2)
                    return kBlack;
                if (pose.eyes == 2 && circle(x, y, ex, ey, 1.6) < 0)
                    return circle(x, y, ex, ey - 0.6, 0.8) < 0 ? kBlack : kWhite;
                if (pose.eyes == 0 && std::fabs(x - ex) < 0.6 && std::fabs(y - ey) < 1.1)
                    return kBlack;
            }
            if (std::fabs(y - (hy + 4)) < 0.5 && std::fabs(x - hx - f * 2) < (pose.eyes == 2 ? 1.0 : 2.0))
                return kBlack; // mouth
            return kCave3;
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
        // Far and near shoulders are offset by 0.6 px in opposite directions. Example: facing
        // right (f=1), the far arm starts at 15.4 and the near arm at 16.6.
        const double near = f == 0 ? 0 : -0.6 * f;
        const double torso = box(x, y, 16, by + 3.5, f == 0 ? 5 : 3.8, 4.8);
        // Each leg is a 7 px capsule from the hip. From the front, swing only shortens the leg
        // vertically, and `tap` lifts the right foot. The boot box is shifted 2 px toward the
        // facing side.
        auto legs = [&]() -> uint8_t {
            for (int side = -1; side <= 1; side += 2) {
                const double lx = 16 + (f == 0 ? side * 2.6 : side * 0.8);
                const double swing = side < 0 ? pose.legL : pose.legR;
                const double lift = (side > 0 ? pose.tap : 0);
                const double fx = lx + std::sin(swing) * 7 * (f == 0 ? 0 : f),
                             fy = hipY + std::cos(swing) * 7 - lift;
                if (capsule(x, y, lx, hipY, fx, fy, 1.8) < 0)
                    return kCave2;
                const double toe = f == 0 ? 0 : f * 2;
                if (box(x, y, fx + toe, fy + 1.4, 2.6, 1.3) < 0)
                    return kCave1;
            }
            return kClear;
        };
        // Return order sets the depth: near arm, then torso, legs, and finally the far arm, which
        // is dithered dark.
        if (f != 0) {
            // Far arm first (darker), then body, then near arm.
            const double farSwing = pose.armL;
            const double nearSwing = pose.armR;
            const double farD = capsule(x, y, 16 + near, by + 1, 16 + near + std::sin(farSwing) * 8 * f,
                                        by + 1 + std::cos(farSwing) * 8, 1.5);
            const double nearD = capsule(x, y, 16 - near, by + 1, 16 - near + std::sin(nearSwing) * 8 * f,
                                         by + 1 + std::cos(nearSwing) * 8, 1.5);
            if (nearD < 0)
                return (circle(x, y, 16 - near + std::sin(nearSwing) * 8.5 * f,
                               by + 1 + std::cos(nearSwing) * 8.5, 1.7) < 0)
                           ? kCave3
                           : kCave2;
            if (torso < 0)
                return std::fabs(y - (by + 6.5)) < 0.8 ? kCave3 : kCave2;
            const uint8_t leg = legs();
            if (leg != kClear)
                return leg;
            if (farD < 0)
                return dither(0.5, ix, iy, kCave2, kBlack);
            return kClear;
        }
        // From the front, hands and arms are tested before the torso, so they show over it. The
        // torso has a belt row with a white buckle.
        for (double side : armSides) {
            const double swing = side < 0 ? pose.armL : pose.armR;
            if (hand(side, swing, pose.hips) < 0)
                return kCave3;
            if (arm(side, swing, pose.hips) < 0)
                return kCave2;
        }
        if (torso < 0)
            return std::fabs(y - (by + 6.5)) < 0.8 ? (std::fabs(x - 16) < 1.2 ? kWhite : kCave3) : kCave2;
        return legs();
    });
    cell.outline();
}

using Painter = std::function<void(Cell&)>;

} // namespace

Image makeSpriteSheet() {
    // Slot i goes to column i % 8 and row i / 8.
    Image sheet(8 * kCell, 16 * kCell);
    // An empty std::function marks an unused slot.
    std::array<Painter, 128> painters{};
    auto at = [&](int slot, Painter painter) {
        painters[static_cast<std::size_t>(slot)] = std::move(painter);
    };

    at(0, [](Cell& cell) { drawBoulder(cell); });
    at(1, [](Cell& cell) { drawDigger(cell, {}); });
    at(2, [](Cell& cell) { drawSteel(cell); });
    // The eight diamond frames fill slots 3..6 and 56..59.
    const int diamondCells[8] = {3, 4, 5, 6, 56, 57, 58, 59};
    for (int f = 0; f < 8; ++f)
        at(diamondCells[f], [f](Cell& cell) { drawDiamond(cell, f); });
    at(7, [](Cell& cell) { drawWall(cell); });
    at(8, [](Cell& cell) { drawFlyer(cell, 1.0, kCave5, kCave3, false); });
    at(9, [](Cell& cell) { drawFlyer(cell, 0.6, kCave5, kCave3, false); });
    at(14, [](Cell& cell) { drawFlyer(cell, 0.25, kCave5, kCave3, false); });
    at(10, [](Cell& cell) { drawDirt(cell); });
    at(13, [](Cell& cell) { drawBurst(cell, 6.5, 601, kWhite, kCave3, kCave1); });
    at(11, [](Cell& cell) { drawBurst(cell, 10.5, 602, kWhite, kCave3, kCave1); });
    at(12, [](Cell& cell) { drawBurst(cell, 15, 603, kCave3, kCave1, kBlack); });
    at(16, [](Cell& cell) { drawExit(cell); });
    for (int f = 0; f < 4; ++f)
        at(17 + f, [f](Cell& cell) { drawFirefly(cell, f); });
    // The later poses copy `hips`, so the tap pose keeps hands on hips with open eyes and a 2 px
    // raised foot.
    Pose hips;
    hips.hips = true;
    hips.eyes = 1;
    at(26, [hips](Cell& cell) { drawDigger(cell, hips); });
    Pose look;
    look.eyes = 2;
    at(27, [look](Cell& cell) { drawDigger(cell, look); });
    Pose hipsWide = hips;
    hipsWide.eyes = 2;
    at(28, [hipsWide](Cell& cell) { drawDigger(cell, hipsWide); });
    Pose tap = hips;
    tap.eyes = 0;
    tap.tap = 2;
    at(29, [tap](Cell& cell) { drawDigger(cell, tap); });
    // The four-frame animations fill consecutive blocks: amoeba 30..33, shimmering wall 34..37,
    // flash 38..41, slime 42..45.
    for (int f = 0; f < 4; ++f) {
        at(30 + f, [f](Cell& cell) { drawAmoeba(cell, f); });
        at(34 + f, [f](Cell& cell) { drawWall(cell, f); });
        at(38 + f, [f](Cell& cell) { drawFlash(cell, f); });
        at(42 + f, [f](Cell& cell) { drawSlime(cell, f); });
    }
    // Turning into a diamond, in the order shown: 46, 47, 49, 48.
    at(46, [](Cell& cell) { drawBurst(cell, 15, 611, kWhite, kCave3, kCave2); });
    at(47, [](Cell& cell) { drawBurst(cell, 12.5, 612, kWhite, kCave3, kCave2); });
    // Here the diamond is drawn over the burst. Slot 48 reverses the order, so its small burst
    // sits over the diamond.
    at(49, [](Cell& cell) {
        drawBurst(cell, 10, 613, kWhite, kCave3, kCave2);
        drawDiamond(cell, 0);
    });
    at(48, [](Cell& cell) {
        drawDiamond(cell, 4);
        drawBurst(cell, 5, 614, kWhite, kWhite, kCave3);
    });
    at(53, [](Cell& cell) { drawTitleTile(cell); });
    at(61, [](Cell& cell) { drawTitleTile(cell); }); // scrolls on from 53
    at(55, [](Cell& cell) { drawCoverTile(cell); });
    at(63, [](Cell& cell) { drawCoverTile(cell); }); // creeps on from 55
    for (int f = 0; f < 8; ++f) {
        // The phase steps pi/4, so the 8 frames make one full stride. Arms swing against legs, and
        // bob peaks at 1.2 px on frames 2 and 6. Left-facing frames go to 64..71 and right-facing
        // to 72..79.
        const double phase = f * 2 * kPi / 8;
        for (int dir : {-1, 1}) {
            Pose walk;
            walk.facing = dir;
            walk.legL = 0.6 * std::sin(phase);
            walk.legR = -0.6 * std::sin(phase);
            walk.armL = -0.7 * std::sin(phase);
            walk.armR = 0.7 * std::sin(phase);
            walk.bob = std::fabs(std::sin(phase)) * 1.2;
            at((dir < 0 ? 64 : 72) + f, [walk](Cell& cell) { drawDigger(cell, walk); });
        }
    }
    at(82, [](Cell& cell) { drawFlyer(cell, 1.0, kCave2, kCave3, true); });
    at(81, [](Cell& cell) { drawFlyer(cell, 0.6, kCave2, kCave3, true); });
    at(80, [](Cell& cell) { drawFlyer(cell, 0.25, kCave2, kCave3, true); });
    // Turning into a boulder, in the order shown: 86, 85, 84, 83.
    at(86, [](Cell& cell) { drawBurst(cell, 15, 621, kCave3, kCave2, kBlack); });
    at(85, [](Cell& cell) { drawBurst(cell, 12, 622, kCave2, kCave3, kBlack); });
    at(84, [](Cell& cell) {
        drawBoulder(cell, 0.7);
        drawBurst(cell, 6, 623, kCave3, kCave2, kBlack);
    });
    at(83, [](Cell& cell) {
        drawBoulder(cell, 0.92);
        // Ten kCave3 specks at lattice positions. A coordinate of 32 would fall outside the cell
        // and be dropped by set.
        for (int i = 0; i < 10; ++i)
            cell.set(static_cast<int>(latticeValue(i, 0, 624) * 32),
                     static_cast<int>(latticeValue(i, 1, 624) * 32), kCave3);
    });
    // 127 stays empty: the editor's icon for space, random and none.

    for (int i = 0; i < 128; ++i) {
        // Skipped slots leave that part of the sheet as the Image constructor made it.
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
