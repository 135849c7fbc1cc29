// Particles: small flying bits that the scans spawn and the cave views draw.
#pragma once

#include <cstdint>

namespace qx7k {

inline constexpr int kParticleCount = 300;

// How a spawned particle starts: each kind has its own size, place and speed.
enum class ParticleKind : uint8_t {
    Dig = 1,       // dirt the player digs
    Landing = 2,   // a boulder landing
    Explosion = 3, // a ring around an explosion
    Sparkle = 4,   // a diamond or a milling magic wall
    Passing = 5,   // an object passing slime or a magic wall
    Dust = 6,      // behind a falling boulder
};

// The record's cave colour a particle takes (0 is the background).
enum class ParticleColour : uint8_t {
    Colour1 = 1,
    Colour2 = 2,
    Colour3 = 3,
    Amoeba = 4,
    Slime = 5,
    Extra1 = 6,
    Extra2 = 7,
    Extra3 = 8,
};

// The texture slot a particle is drawn with.
enum class ParticleTexture : uint8_t {
    Explosion = 10,
    Sparkle = 13,
};

// How a particle moves and fades each tick; kept in TParticle::motion.
enum ParticleMotion : uint8_t {
    kMotionFade = 0,     // turns slowly and fades
    kMotionFall = 1,     // falls
    kMotionSlowFall = 2, // falls slowly
    kMotionSpin = 3,     // turns fast and fades
    kMotionDust = 4,     // falls at most one cell a scan and fades slowly
};

struct TParticle {
    bool active = false;
    double x = 0, y = 0, z = 0;    // cells
    double vx = 0, vy = 0, vz = 0; // cells per tick
    double size = 0;
    double red = 0, green = 0, blue = 0; // 0..1
    double alpha = 0;
    uint8_t motion = kMotionFade;
    double angle = 0;    // degrees
    uint8_t texture = 0; // slot
};

} // namespace qx7k
