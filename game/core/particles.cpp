#include "game/core/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qx7k {
namespace {

constexpr double kBaseZ = 0.5;

TParticle& freeParticle(GameState& g) {
    for (TParticle& p : g.particles)
        if (!p.active)
            return p;
    return g.particles[static_cast<std::size_t>(g.effectsRandom.next(kParticleCount))];
}

// Colours 6, 7 and 8 exist only in the new renderer's palette.
int colourIndex(const GameState& g, int colour) {
    if (!g.optionOn(kOptionNewRenderer)) {
        if (colour == 6 || colour == 8)
            return 3;
        if (colour == 7)
            return 2;
    }
    return colour;
}

// One particle of a kind; i of count for the explosion's ring. Every random
// value is drawn in the order it appears.
void shape(TParticle& p, GameRandom& random, int kind, double x, double y, int i, int count) {
    auto r = [&] { return random.real(); };
    p.vx = p.vy = p.vz = 0;
    switch (kind) {
    case 1:
        p.size = 0.2 + 0.2 * r();
        p.x = x + r() - 0.5;
        p.y = y + r() - 0.5;
        p.z = kBaseZ + r() - 0.5;
        p.vx = (r() - 0.5) * 0.04;
        p.vy = (r() - 0.5) * 0.04;
        p.vz = (r() - 0.5) * 0.04;
        p.motion = 2;
        break;
    case 2:
    case 5: {
        const bool landing = kind == 2;
        p.size = 0.05 + 0.1 * r();
        p.x = x + r() - 0.5;
        p.y = y + 0.2 + 0.3 * r();
        p.z = kBaseZ + r() - 0.5;
        p.vx = (r() - 0.5) * (landing ? 0.1 : 0.07);
        p.vy = -(landing ? 0.05 : 0.03) * r();
        p.vz = (r() - 0.5) * 0.05;
        p.motion = landing ? 1 : 3;
        break;
    }
    case 3: {
        p.size = 0.5 + 0.4 * r();
        p.x = x;
        p.y = y;
        p.z = kBaseZ;
        const double w = static_cast<double>(i) / count * 2.0 * std::numbers::pi;
        p.vx = 0.08 * std::sin(w);
        p.vy = 0.08 * std::cos(w);
        p.vz = (r() - 0.5) * 0.1;
        p.motion = 0;
        break;
    }
    case 4:
        p.size = 0.1 + 0.1 * r();
        p.x = x + 0.7 * (r() - 0.5);
        p.y = y + 0.7 * (r() - 0.5);
        p.z = kBaseZ + 0.4;
        p.motion = 3;
        break;
    case 6:
        p.size = 0.1 + 0.2 * r();
        p.x = x + 0.7 * (r() - 0.5);
        p.y = y + 0.7 * (r() - 0.5);
        p.z = kBaseZ + 0.7 * (r() - 0.5);
        p.vx = (r() - 0.5) * 0.005;
        p.vy = 0.05 + 0.1 * r();
        p.vz = (r() - 0.5) * 0.005;
        p.motion = 4;
        p.alpha = 0.8;
        break;
    default:
        p.size = 0;
        p.x = x;
        p.y = y;
        p.z = kBaseZ;
        p.motion = 0;
        break;
    }
}

} // namespace

void SpawnParticles(GameState& g, int colour, int count, int kind, double x, double y, int texture) {
    if (!g.optionOn(kOptionParticles))
        return;
    const Rgb& rgb = g.gra.colors[static_cast<std::size_t>(colourIndex(g, colour)) % g.gra.colors.size()];
    for (int i = 0; i < count; ++i) {
        TParticle& p = freeParticle(g);
        p.active = true;
        p.alpha = 1.0;
        shape(p, g.effectsRandom, kind, x, y, i, count);
        p.angle = 360.0 * g.effectsRandom.real();
        p.texture = static_cast<uint8_t>(texture);
        p.red = rgb.r / 256.0;
        p.green = rgb.g / 256.0;
        p.blue = rgb.b / 256.0;
    }
}

void UpdateParticles(GameState& g) {
    const double fallLimit = 1.0 / std::max(g.gra.ticksPerScan, 1);
    for (TParticle& p : g.particles) {
        if (!p.active)
            continue;
        p.x += p.vx;
        p.y += p.vy;
        p.z += p.vz;
        switch (p.motion) {
        case 1:
            p.vy += 0.001;
            break;
        case 2:
            p.vy += 0.0006;
            break;
        case 4:
            p.vy = std::min(p.vy + 0.0004, fallLimit);
            break;
        default:
            break;
        }
        p.angle += p.motion == 3 ? 5 : 1;
        p.alpha -= p.motion == 4 ? 0.014 : 0.035;
        if (!(p.alpha > 0))
            p.active = false;
    }
}

void ClearParticles(GameState& g) {
    for (TParticle& p : g.particles)
        p.active = false;
}

bool EffectChance(GameState& g, int32_t n) {
    return g.optionOn(kOptionParticles) && g.effectsRandom.next(n) == 0;
}

} // namespace qx7k
