/*
 * Implements the lattice hash and the noise functions declared in noise.h. Every value comes from
 * hashing integer coordinates with a seed, so results depend only on the inputs. valueNoise blends
 * four wrapped lattice values, and fbm sums octaves of it. worley finds the two nearest jittered
 * feature points among the 3 × 3 surrounding cells. Wrapping the coordinates by the period makes
 * each function tile.
 */
#include "noise.h"

namespace assetgen {
namespace {

// C++ % keeps the sign of the dividend, so −1 % 4 is −1. Adding the period maps it to 3.
int wrap(int v, int period) {
    const int m = v % period;
    return m < 0 ? m + period : m;
}

// Mixes the three inputs by multiplication and xor, then scrambles with alternating shift-xor and
// multiply steps. Unsigned overflow wraps by definition.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h =
        seed * 0x27d4eb2du ^ static_cast<uint32_t>(x) * 0x85ebca6bu ^ static_cast<uint32_t>(y) * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

} // namespace

// The low 24 bits divided by 2²⁴ give a value in [0, 1).
double latticeValue(int x, int y, uint32_t seed) { return (hash(x, y, seed) & 0xffffff) / 16777216.0; }

double valueNoise(double x, double y, int px, int py, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    // The weight 3t² − 2t³ has zero slope at the lattice points, which hides the grid. For
    // example, t = 0.25 gives 0.15625.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto v = [&](int dx, int dy) { return latticeValue(wrap(ix + dx, px), wrap(iy + dy, py), seed); };
    const double a = v(0, 0) + (v(1, 0) - v(0, 0)) * sx;
    const double b = v(0, 1) + (v(1, 1) - v(0, 1)) * sx;
    return a + (b - a) * sy;
}

double fbm(double x, double y, int px, int py, int octaves, uint32_t seed, double gain) {
    double sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave uses seed + 101·o with frequency and period both doubled. Dividing by the
        // summed amplitudes keeps the result within 0..1. With 3 octaves at gain 0.5, the total is
        // 1.75.
        sum += amplitude * valueNoise(x, y, px, py, seed + static_cast<uint32_t>(o) * 101u);
        total += amplitude;
        amplitude *= gain;
        x *= 2;
        y *= 2;
        px *= 2;
        py *= 2;
    }
    return sum / total;
}

Worley worley(double x, double y, int period, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double f1 = 1e9, f2 = 1e9;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = ix + dx, cy = iy + dy;
            const int wx = wrap(cx, period), wy = wrap(cy, period);
            // The jitter is looked up by the wrapped cell but added to the unwrapped cell, so
            // distances are measured correctly across tile edges.
            const double fx = cx + latticeValue(wx, wy, seed);
            const double fy = cy + latticeValue(wx, wy, seed + 7);
            const double d = std::hypot(fx - x, fy - y);
            // Both distances start at 1e9, so the first candidates replace them.
            if (d < f1) {
                f2 = f1;
                f1 = d;
            } else if (d < f2) {
                f2 = d;
            }
        }
    return {f1, f2};
}

} // namespace assetgen
