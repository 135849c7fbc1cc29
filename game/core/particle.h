// Particles: small flying bits that the scans spawn and the cave views draw.
#pragma once

#include <cstdint>

namespace qx7k {

inline constexpr int kParticleCount = 300;

struct TParticle {
    bool active = false;
    double x = 0, y = 0, z = 0;    // cells
    double vx = 0, vy = 0, vz = 0; // cells per tick
    double size = 0;
    double red = 0, green = 0, blue = 0; // 0..1
    double alpha = 0;
    uint8_t motion = 0; // 0..4
    double angle = 0;   // degrees
    uint8_t texture = 0;
};

} // namespace qx7k
