/*
 * Builds the game's textures procedurally, mostly 128 x 128. Each maker hands paint a lambda that
 * turns a pixel centre in 0..1 coordinates, plus its integer indices, into a Colour. The lambdas
 * layer fbm, worley, latticeValue and smoothstep from the noise helpers. grey turns a brightness
 * into a near-neutral colour with an optional warm or cool bias. makePlayerTexture alone fills its
 * Image directly, region by region.
 */
#include "textures.h"

#include "noise.h"

#include <functional>

namespace assetgen {
namespace {

// Fills every pixel from a function of its centre in 0..1 coordinates.
Image paint(int size, const std::function<Colour(double u, double v, int x, int y)>& colourAt) {
    // Centres are (x + 0.5) / size, so u and v never reach 0 or 1.
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.set(x, y, colourAt((x + 0.5) / size, (y + 0.5) / size, x, y));
    return image;
}

// warmth raises red and lowers blue by the same fraction: grey(0.5, 0.04) gives (0.52, 0.5, 0.48).
// Negative warmth cools the colour. No channel is clamped here.
Colour grey(double v, double warmth = 0) { return {v * (1 + warmth), v, v * (1 - warmth), 1}; }

} // namespace

Image makeWallTexture() {
    // Four courses of two bricks, every other course shifted by half a brick.
    return paint(128, [](double u, double v, int, int) {
        const double rows = 4, cols = 2;
        const double row = std::floor(v * rows);
        const double shift = std::fmod(row, 2) * 0.5;
        // bu and bv are the position inside the current brick, both in 0..1.
        const double bu = std::fmod(u * cols + shift, 1.0), bv = std::fmod(v * rows, 1.0);
        // floor(u * cols + shift) is at most 2, so adding row * 7 gives bricks in different rows
        // different numbers for the per-brick tone below.
        const double brick = std::floor(u * cols + shift) + row * 7;
        const double mortar = 0.06;
        // A brick is 1/2 wide and 1/4 tall, so ex = min * 4 puts both distances in course heights.
        // Halving ex in edge makes the vertical joints twice as wide as the horizontal ones.
        const double ex = std::min(bu, 1 - bu) * 2 / cols * rows, ey = std::min(bv, 1 - bv);
        const double edge = std::min(ex * 0.5, ey);
        const double grain = fbm(u * 16, v * 16, 16, 16, 3, 3);
        if (edge < mortar * 0.5)
            return grey(0.36 + 0.1 * grain);
        // Raised brick: lit from the top left, shaded towards the bottom right.
        const double bevel = smoothstep(mortar * 0.5, mortar * 1.6, edge);
        // Near the edges, the top half of a brick gains 0.08 and the bottom loses 0.06, while the
        // left gains 0.04 and the right loses 0.04. The (1 - bevel) factor removes this as bevel
        // rises towards 1.
        const double light =
            (bv < 0.5 ? 0.08 : -0.06) * (1 - bevel) + (bu < 0.5 ? 0.04 : -0.04) * (1 - bevel);
        const double tone = 0.8 + 0.08 * (latticeValue(static_cast<int>(brick), 1, 9) - 0.5);
        return grey(tone + light + 0.14 * (grain - 0.5), 0.03);
    });
}

Image makeBoulderTexture() {
    return paint(128, [](double u, double v, int, int) {
        const double n = fbm(u * 8, v * 8, 8, 8, 5, 21);
        const Worley w = worley(u * 6, v * 6, 6, 22);
        // f2 - f1 shrinks towards cell borders, so crack falls there and scales the brightness
        // down towards 0.6.
        const double crack = smoothstep(0.0, 0.06, w.f2 - w.f1);
        const double speck =
            latticeValue(static_cast<int>(u * 128), static_cast<int>(v * 128), 23) > 0.93 ? 0.08 : 0;
        return grey((0.62 + 0.36 * n) * (0.6 + 0.4 * crack) + speck, 0.02);
    });
}

Image makeDiamondTexture() {
    // Facets: flat cells of differing brightness with bright rims, plus glints
    // running diagonally; tileable both ways (it scrolls in v).
    return paint(128, [](double u, double v, int, int) {
        const Worley w = worley(u * 5, v * 5, 5, 31);
        const double cell = latticeValue(static_cast<int>(w.f1 * 97.0), 3, 32);
        const double rim = 1 - smoothstep(0.0, 0.05, w.f2 - w.f1);
        const double facet = 0.68 + 0.26 * fbm(u * 5 + w.f1, v * 5, 5, 5, 1, 33) + 0.04 * cell;
        // (u + v) * 3 makes three diagonal cycles per tile, which meet across both edges. The
        // power of 24 narrows each crest to a thin line.
        const double glint = std::pow(0.5 + 0.5 * std::sin(2 * kPi * (u + v) * 3), 24);
        const double v2 = std::min(1.0, facet + 0.35 * rim + 0.3 * glint);
        return Colour{v2 * 0.96, v2 * 0.99, std::min(1.0, v2 * 1.04), 1};
    });
}

Image makeDirtTexture() {
    return paint(128, [](double u, double v, int x, int y) {
        const double n = fbm(u * 8, v * 8, 8, 8, 4, 41);
        const double clumps = fbm(u * 4, v * 4, 4, 4, 2, 42);
        // The integer pixel indices give per-pixel grains independent of the smooth noise.
        const double grain = latticeValue(x, y, 43);
        double t = 0.62 + 0.22 * n + 0.12 * (clumps - 0.5);
        if (grain > 0.95)
            t -= 0.22; // small dark pebbles
        else if (grain < 0.04)
            t += 0.15; // glinting grains
        return grey(t, 0.05);
    });
}

Image makeSteelTexture() {
    // A brushed plate with a raised rim and a rivet in each corner.
    return paint(128, [](double u, double v, int, int) {
        const double brushed = fbm(u * 2, v * 48, 2, 48, 3, 51);
        double t = 0.72 + 0.14 * brushed;
        // e is the distance to the nearest edge. Where ey < ex, the top or bottom edge is the
        // nearer one. The top is lit, the bottom is shaded, and the band from 0.06 to 0.075 forms
        // a dark groove inside the rim.
        const double ex = std::min(u, 1 - u), ey = std::min(v, 1 - v), e = std::min(ex, ey);
        if (e < 0.06)
            t += (ey < ex ? (v < 0.5 ? 0.14 : -0.16) : (u < 0.5 ? 0.1 : -0.12));
        else if (e < 0.075)
            t -= 0.2;
        for (double cx : {0.16, 0.84})
            for (double cy : {0.16, 0.84}) {
                const double d = std::hypot(u - cx, v - cy);
                if (d < 0.045)
                    t = 0.9 - 3 * (u - cx + v - cy);
                else if (d < 0.058)
                    t -= 0.25;
            }
        return grey(t, -0.03);
    });
}

Image makeLavaTexture() {
    // Living cells with bright centres and dark membranes; tileable both ways.
    return paint(128, [](double u, double v, int, int) {
        const double warp = fbm(u * 4, v * 4, 4, 4, 3, 61) - 0.5;
        // warp shifts u and v in opposite directions, so the cell borders bend instead of staying
        // straight.
        const Worley w = worley(u * 6 + warp * 0.8, v * 6 - warp * 0.8, 6, 62);
        const double membrane = smoothstep(0.0, 0.22, w.f2 - w.f1);
        const double core = 1 - smoothstep(0.0, 0.45, w.f1);
        const double t = 0.45 + 0.4 * membrane + 0.18 * core + 0.1 * fbm(u * 16, v * 16, 16, 16, 2, 63);
        return grey(std::min(1.0, t), 0.04);
    });
}

Image makeFireflyTexture() {
    // Concentric square rings; the same at every edge, so it repeats cleanly
    // when scaled about its centre.
    return paint(128, [](double u, double v, int, int) {
        // d is the square-ring distance, 0 at the centre and 0.5 at every edge. cos(2π·d·4) peaks
        // at d = 0, 0.25 and 0.5, so each edge sits on a bright ring.
        const double d = std::max(std::fabs(u - 0.5), std::fabs(v - 0.5));
        const double ring = 0.5 + 0.5 * std::cos(2 * kPi * d * 4);
        const double glow = 1 - d * 1.2;
        return grey(std::min(1.0, 0.45 + 0.35 * ring + 0.25 * glow));
    });
}

Image makeExplosionTexture() {
    return paint(128, [](double u, double v, int, int) {
        const double dx = u - 0.5, dy = v - 0.5;
        const double r = std::hypot(dx, dy) * 2;
        const double angle = std::atan2(dy, dx);
        const double turbulence = fbm((angle + kPi) / (2 * kPi) * 8, r * 3, 8, 64, 4, 71);
        const double edge = 0.62 + 0.34 * turbulence;
        // r is 1 at the middle of each border. The pixel is opaque inside 0.55 × edge and
        // transparent from edge outwards.
        const double a = 1 - smoothstep(edge * 0.55, edge, r);
        const double heat = 1 - smoothstep(0.0, edge, r);
        // heat is 1 at the centre, giving white. Further out the colour falls towards (1, 0.86,
        // 0.55).
        Colour c{1.0, 0.86 + 0.14 * heat, 0.55 + 0.45 * heat * heat, a};
        const double puff = 0.75 + 0.25 * fbm(u * 8, v * 8, 8, 8, 3, 72);
        return Colour{c.r * puff, c.g * puff, c.b * puff, c.a};
    });
}

Image makePlayerTexture() {
    Image image(128, 128);
    // Faces in the top half (normal eyes left, wide open eyes right), the suit
    // bottom left, the sleeves and the boots bottom right.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double n = fbm(x / 16.0, y / 16.0, 8, 8, 2, 81);
            Colour c;
            if (y < 64) {
                // fx = x % 64 lets both faces share one layout, and open picks the variant for the
                // right half.
                const int fx = x % 64, fy = y;
                const bool open = x >= 64;
                const double skin = 0.9 + 0.06 * n;
                c = grey(skin, 0.04);
                // A helmet over the top of the head.
                if (fy < 18)
                    c = grey(0.62 + 0.12 * n - (fy > 14 ? 0.2 : 0));
                for (int side : {-1, 1}) {
                    // The eyes sit at fx 19 and 45. The open eyes are taller ellipses, and each
                    // eye has a dark ring out to 1.25 radii.
                    const double ex = 32 + side * 13, ey = open ? 32 : 33;
                    const double rx = open ? 8 : 7.5, ry = open ? 9 : 5;
                    const double d = std::hypot((fx + 0.5 - ex) / rx, (fy + 0.5 - ey) / ry);
                    if (d < 1) {
                        c = grey(1.0);
                        // The pupil sits one pixel above the eye centre when open and one pixel
                        // below it otherwise.
                        const double pd = std::hypot(fx + 0.5 - ex, fy + 0.5 - (ey + (open ? -1 : 1)));
                        if (pd < (open ? 3.6 : 3.8))
                            c = grey(0.06);
                    } else if (d < 1.25) {
                        c = grey(0.2);
                    }
                }
                // Mouth.
                const double my = open ? 50 : 49;
                // The open mouth is a tall narrow box, 7 by 8 pixels. The normal mouth is a flat
                // line, about 18 by 2.4 pixels.
                if (std::fabs(fy + 0.5 - my) < (open ? 3.5 : 1.2) &&
                    std::fabs(fx + 0.5 - 32) < (open ? 4 : 9))
                    c = grey(0.25);
            } else if (x < 64) {
                c = grey(0.8 + 0.1 * n);
                if (y >= 96 && y < 104)
                    c = grey(0.35 + 0.05 * n); // belt
                if (y >= 97 && y < 103 && std::abs(x - 32) < 4)
                    c = grey(0.95); // buckle
                // The collar is checked last in this branch, so it overrides the noise for y
                // 64..69.
                if (y < 70)
                    c = grey(0.6); // collar
            } else if (x < 96) {
                c = grey(0.78 + 0.1 * n);
                // The sleeve column is x 64..95. Its bottom rows, y 119 to 127, are the hand.
                if (y > 118)
                    c = grey(0.92, 0.04); // hand
            } else {
                c = grey(0.3 + 0.1 * n);
                if (y < 72)
                    c = grey(0.5);
            }
            image.set(x, y, c);
        }
    return image;
}

Image makeHazeTexture() {
    return paint(128, [](double u, double v, int, int) {
        const double n = fbm(u * 4, v * 4, 4, 4, 5, 91);
        // n at or below 0.35 is fully clear, and opacity tops out at 0.85.
        const double a = smoothstep(0.35, 0.8, n) * 0.85;
        return Colour{1, 1, 1, a};
    });
}

Image makeSparkleTexture() {
    // A four-pointed star with a soft halo; fully transparent at the border.
    return paint(64, [](double u, double v, int, int) {
        const double dx = std::fabs(u - 0.5) * 2, dy = std::fabs(v - 0.5) * 2;
        const double r = std::hypot(dx, dy);
        // Each ray is narrow across its axis (exp of -28 times the offset) and thins linearly to
        // zero at the border.
        const double rays = std::max(std::exp(-dx * 28) * (1 - dy), std::exp(-dy * 28) * (1 - dx));
        const double diagonal = std::exp(-std::fabs(dx - dy) * 20) * std::max(0.0, 1 - r * 1.6) * 0.5;
        const double core = std::exp(-r * r * 30);
        const double halo = std::exp(-r * r * 6) * 0.35;
        // dx and dy reach 1 at the border, so the last smoothstep clears everything from r = 1
        // outwards, including the corners.
        const double a = std::min(1.0, rays + diagonal + core + halo) * (1 - smoothstep(0.8, 1.0, r));
        return Colour{1, 1, 0.96, a};
    });
}

Image makeVignetteTile() {
    // A darkened steel tile for the title background; the top and bottom edges
    // match, so it can scroll vertically.
    return paint(128, [](double u, double v, int, int) {
        const double brushed = fbm(u * 2, v * 32, 2, 32, 3, 101);
        const double ex = std::min(u, 1 - u), ey = std::min(v, 1 - v);
        // The vignette is 0 on the edges and 1 once a pixel is 0.22 from both. It scales the
        // brightness between 0.35 and 1 of its value.
        const double vignette = smoothstep(0.0, 0.22, ex) * smoothstep(0.0, 0.22, ey);
        const double t = (0.32 + 0.12 * brushed) * (0.35 + 0.65 * vignette);
        // A two-percent strip along every edge is darkened to half.
        const double groove = (ex < 0.02 || ey < 0.02) ? 0.5 : 1.0;
        return Colour{t * groove * 0.92, t * groove * 0.97, t * groove * 1.12, 1};
    });
}

Image makeGlowTexture() {
    return paint(128, [](double u, double v, int, int) {
        const double r = std::hypot(u - 0.5, v - 0.5) * 2;
        // All four channels equal g. The smoothstep forces zero from r = 1, where the Gaussian
        // alone would still leave about 0.011.
        const double g = std::exp(-r * r * 4.5) * (1 - smoothstep(0.85, 1.0, r));
        return Colour{g, g, g, g};
    });
}

Image makeCaveBackground() {
    // Layered rock with dripping streaks, stretched over the whole cave.
    return paint(512, [](double u, double v, int, int) {
        // The scales stretch the layers: strata vary faster down than across, and streak varies
        // faster across than down, which gives vertical streaks.
        const double strata = fbm(u * 3, v * 12, 3, 12, 4, 111);
        const double rock = fbm(u * 8, v * 8, 8, 8, 5, 112);
        const double streak = fbm(u * 48, v * 2, 48, 2, 2, 113);
        const Worley w = worley(u * 10, v * 10, 10, 114);
        const double cracks = smoothstep(0.0, 0.05, w.f2 - w.f1);
        double t = 0.38 + 0.3 * rock + 0.16 * (strata - 0.5) + 0.12 * (streak - 0.5);
        t *= 0.75 + 0.25 * cracks;
        return grey(std::clamp(t, 0.0, 1.0), 0.04);
    });
}

} // namespace assetgen
