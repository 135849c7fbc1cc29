// Deterministic randomness and tileable noise for the procedural assets.
#pragma once

#include <cmath>
#include <cstdint>

namespace assetgen {

// SplitMix64: the same numbers on every machine.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 <= u < 1
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int count) { return static_cast<int>(uniform() * count); }

private:
    uint64_t state_;
};

// Hash of a lattice point to 0..1.
double latticeValue(int x, int y, uint32_t seed);

// Value noise with period (px, py) in lattice units, smooth, 0..1.
double valueNoise(double x, double y, int px, int py, uint32_t seed);

// Sum of octaves of valueNoise; the period doubles with every octave, so the
// result tiles with the base period. Result about 0..1.
double fbm(double x, double y, int px, int py, int octaves, uint32_t seed, double gain = 0.5);

// Distance to the nearest and second nearest feature point of a tileable cell
// grid (period in cells). Distances are in cell units.
struct Worley {
    double f1, f2;
};
Worley worley(double x, double y, int period, uint32_t seed);

inline double smoothstep(double e0, double e1, double x) {
    const double t = std::fmin(1.0, std::fmax(0.0, (x - e0) / (e1 - e0)));
    return t * t * (3 - 2 * t);
}

inline constexpr double kPi = 3.14159265358979323846;

} // namespace assetgen
