/*
 * Spawns, moves and clears the particles in the presentation's fixed pool, taking every random
 * value from the game's effects random source. SpawnParticles gives each new particle a slot from
 * freeParticle, plus its colour, texture, angle and full alpha, and lets shape set the kind's
 * size, place, speed and motion. UpdateParticles moves each active particle by its speed, applies
 * its motion's gravity, turning and fading, and frees it once its alpha is gone. With the particle
 * option off, spawning does nothing and effectChance is always false.
 */
#include "game/core/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qx7k {
namespace {

constexpr double kBaseZ = 0.5;

// Takes the first inactive slot. When all kParticleCount slots are busy, it takes a slot drawn
// from effectsRandom and overwrites that particle, so a spawn never fails.
TParticle& freeParticle(GameState& game) {
    for (TParticle& p : game.screen.particles)
        if (!p.active)
            return p;
    return game.screen.particles[static_cast<std::size_t>(game.effectsRandom.next(kParticleCount))];
}

// The extra colours exist only in the new renderer's palette.
ParticleColour shownColour(const GameState& game, ParticleColour colour) {
    if (!game.optionOn(kOptionNewRenderer)) {
        if (colour == ParticleColour::Extra1 || colour == ParticleColour::Extra3)
            return ParticleColour::Colour3;
        if (colour == ParticleColour::Extra2)
            return ParticleColour::Colour2;
    }
    return colour;
}

// One particle of a kind; index of count for the explosion's ring. Every random
// value is drawn in the order it appears.
void shape(TParticle& particle, GameRandom& random, ParticleKind kind, double x, double y, int index,
           int count) {
    auto r = [&] { return random.real(); };
    // Resets the speed so a reused slot keeps none of its old speed; Sparkle sets no speed and so
    // stays still.
    particle.vx = particle.vy = particle.vz = 0;
    switch (kind) {
    case ParticleKind::Dig:
        particle.size = 0.2 + 0.2 * r();
        particle.x = x + r() - 0.5;
        particle.y = y + r() - 0.5;
        particle.z = kBaseZ + r() - 0.5;
        particle.vx = (r() - 0.5) * 0.04;
        particle.vy = (r() - 0.5) * 0.04;
        particle.vz = (r() - 0.5) * 0.04;
        particle.motion = kMotionSlowFall;
        break;
    case ParticleKind::Landing:
    case ParticleKind::Passing: {
        const bool landing = kind == ParticleKind::Landing;
        particle.size = 0.05 + 0.1 * r();
        particle.x = x + r() - 0.5;
        particle.y = y + 0.2 + 0.3 * r();
        particle.z = kBaseZ + r() - 0.5;
        particle.vx = (r() - 0.5) * (landing ? 0.1 : 0.07);
        particle.vy = -(landing ? 0.05 : 0.03) * r();
        particle.vz = (r() - 0.5) * 0.05;
        particle.motion = landing ? kMotionFall : kMotionSpin;
        break;
    }
    case ParticleKind::Explosion: {
        particle.size = 0.5 + 0.4 * r();
        particle.x = x;
        particle.y = y;
        particle.z = kBaseZ;
        // Spaces the directions evenly around the ring: with count 8, index 2 gives w = pi/2, so
        // vx = 0.08 and vy is about 0.
        const double w = static_cast<double>(index) / count * 2.0 * std::numbers::pi;
        particle.vx = 0.08 * std::sin(w);
        particle.vy = 0.08 * std::cos(w);
        particle.vz = (r() - 0.5) * 0.1;
        particle.motion = kMotionFade;
        break;
    }
    case ParticleKind::Sparkle:
        particle.size = 0.1 + 0.1 * r();
        particle.x = x + 0.7 * (r() - 0.5);
        particle.y = y + 0.7 * (r() - 0.5);
        particle.z = kBaseZ + 0.4;
        particle.motion = kMotionSpin;
        break;
    case ParticleKind::Dust:
        particle.size = 0.1 + 0.2 * r();
        particle.x = x + 0.7 * (r() - 0.5);
        particle.y = y + 0.7 * (r() - 0.5);
        particle.z = kBaseZ + 0.7 * (r() - 0.5);
        particle.vx = (r() - 0.5) * 0.005;
        particle.vy = 0.05 + 0.1 * r();
        particle.vz = (r() - 0.5) * 0.005;
        particle.motion = kMotionDust;
        // Overrides the alpha of 1.0 that SpawnParticles set before calling shape.
        particle.alpha = 0.8;
        break;
    }
}

} // namespace

void SpawnParticles(GameState& game, ParticleColour colour, int count, ParticleKind kind, double x, double y,
                    ParticleTexture texture) {
    if (!game.optionOn(kOptionParticles))
        return;
    const Rgb& rgb = game.cave.gra.colors[static_cast<std::size_t>(shownColour(game, colour))];
    for (int i = 0; i < count; ++i) {
        TParticle& p = freeParticle(game);
        p.active = true;
        p.alpha = 1.0;
        shape(p, game.effectsRandom, kind, x, y, i, count);
        p.angle = 360.0 * game.effectsRandom.real();
        p.texture = static_cast<uint8_t>(texture);
        // Each channel is divided by 256, so 255 gives about 0.996.
        p.red = rgb.r / 256.0;
        p.green = rgb.g / 256.0;
        p.blue = rgb.b / 256.0;
    }
}

void UpdateParticles(GameState& game) {
    // Limits dust to at most one cell per scan: 4 ticks per scan gives 0.25 cells per tick. The
    // max guards against a zero or negative tick count.
    const double fallLimit = 1.0 / std::max(game.cave.gra.ticksPerScan, 1);
    for (TParticle& p : game.screen.particles) {
        if (!p.active)
            continue;
        p.x += p.vx;
        p.y += p.vy;
        p.z += p.vz;
        switch (p.motion) {
        case kMotionFall:
            p.vy += 0.001;
            break;
        case kMotionSlowFall:
            p.vy += 0.0006;
            break;
        case kMotionDust:
            p.vy = std::min(p.vy + 0.0004, fallLimit);
            break;
        default:
            break;
        }
        p.angle += p.motion == kMotionSpin ? 5 : 1;
        // Starting from 1.0 and losing 0.035 a tick, a particle lasts about 29 ticks; dust starts
        // from 0.8, loses 0.014 a tick and lasts about 58.
        p.alpha -= p.motion == kMotionDust ? 0.014 : 0.035;
        // The test is written as !(alpha > 0) so that a NaN alpha also frees the slot.
        if (!(p.alpha > 0))
            p.active = false;
    }
}

void clearParticles(Presentation& screen) {
    for (TParticle& p : screen.particles)
        p.active = false;
}

// When particles are off, the draw is skipped, so effectsRandom advances only while the option is
// on.
bool effectChance(GameState& game, int32_t odds) {
    return game.optionOn(kOptionParticles) && game.effectsRandom.next(odds) == 0;
}

} // namespace qx7k
