/*
 * Tests for particle spawning, fading and movement, and for the rule that the particle option
 * never changes the game itself. The fixture switches particles on and sets ten ticks per scan, so
 * rates derived from ticksPerScan have known values. Each test spawns into game.screen.particles
 * and reads back fields, counting live entries with active(). The last test runs one cave with the
 * option on and then off, and compares the cells and the game generator.
 */
#include "game/core/particles.h"
#include "game/core/scans.h"
#include "scan_test_support.h"

#include <algorithm>
#include <cmath>

namespace qx7k::test {
namespace {

class ParticlesTest : public ScanTest {
protected:
    void SetUp() override {
        // Particles are on by default here; the first test turns them off itself.
        game.config.options[kOptionParticles] = 1;
        // The dust speed cap of 1 / ticksPerScan comes out as 0.1 with this value.
        game.cave.gra.ticksPerScan = 10;
    }
    // Counts live particles over the whole pool rather than assuming they fill it from index 0.
    int active() const {
        return static_cast<int>(std::count_if(game.screen.particles.begin(), game.screen.particles.end(),
                                              [](const TParticle& particle) { return particle.active; }));
    }
};

TEST_F(ParticlesTest, NothingWhileTheOptionIsOff) {
    game.config.options[kOptionParticles] = 0;
    // The effects generator's state is taken first, so the test can show that neither spawning nor
    // effectChance drew from it while the option is off.
    const uint32_t before = game.effectsRandom.state();
    SpawnParticles(game, ParticleColour::Colour3, 9, ParticleKind::Explosion, 5, 5,
                   ParticleTexture::Explosion);
    EXPECT_EQ(active(), 0);
    EXPECT_FALSE(effectChance(game, 1));
    EXPECT_EQ(game.effectsRandom.state(), before) << "no draws at all";
}

TEST_F(ParticlesTest, NeverMoreThanThreeHundred) {
    // This is one spawn more than the cap named in the test, so the last call must find no free
    // slot and add nothing.
    for (int i = 0; i < 301; ++i)
        SpawnParticles(game, ParticleColour::Colour1, 1, ParticleKind::Dig, 4, 4, ParticleTexture::Explosion);
    EXPECT_EQ(active(), kParticleCount);
}

TEST_F(ParticlesTest, FadingTimes) {
    SpawnParticles(game, ParticleColour::Colour3, 1, ParticleKind::Explosion, 5, 5,
                   ParticleTexture::Explosion);
    SpawnParticles(game, ParticleColour::Extra2, 1, ParticleKind::Dust, 5, 5, ParticleTexture::Explosion);
    // Explosion particles get motion 0 and dust gets motion 4; these tests rely on both values.
    ASSERT_EQ(game.screen.particles[0].motion, 0);
    ASSERT_EQ(game.screen.particles[1].motion, 4);
    EXPECT_EQ(game.screen.particles[1].alpha, 0.8);
    // The first particle starts at alpha 1.0 and loses 0.035 a tick: 0.02 is left after 28 ticks
    // and -0.015 after 29. The dust starts at 0.8 and loses 0.014 a tick: 0.002 is left after 57
    // ticks and -0.012 after 58.
    for (int tick = 1; tick <= 58; ++tick) {
        UpdateParticles(game);
        if (tick == 28) {
            EXPECT_TRUE(game.screen.particles[0].active);
        }
        if (tick == 29) {
            EXPECT_FALSE(game.screen.particles[0].active) << "1.0 fades at 0.035 a tick";
        }
        if (tick == 57) {
            EXPECT_TRUE(game.screen.particles[1].active);
        }
    }
    EXPECT_FALSE(game.screen.particles[1].active) << "0.8 fades at 0.014 a tick";
}

TEST_F(ParticlesTest, ExplosionRingAndColours) {
    game.cave.gra.colors[3] = {128, 64, 0};
    game.cave.gra.colors[2] = {0, 0, 255};
    SpawnParticles(game, ParticleColour::Colour3, 4, ParticleKind::Explosion, 6, 7,
                   ParticleTexture::Explosion);
    // Four particles are spread at quarter turns, w = i·π/2, at speed 0.08, with vx from the sine
    // and vy from the cosine. So i = 1 gives vx = 0.08 and vy about 0. Every particle starts at
    // the spawn cell, at depth 0.5.
    for (int i = 0; i < 4; ++i) {
        const TParticle& p = game.screen.particles[static_cast<std::size_t>(i)];
        const double w = i * std::numbers::pi / 2;
        EXPECT_DOUBLE_EQ(p.vx, 0.08 * std::sin(w));
        EXPECT_DOUBLE_EQ(p.vy, 0.08 * std::cos(w));
        EXPECT_EQ(p.x, 6.0);
        EXPECT_EQ(p.y, 7.0);
        EXPECT_EQ(p.z, 0.5);
        // Colour channels are byte / 256: 128 gives 0.5 and 64 gives 0.25.
        EXPECT_EQ(p.red, 0.5);
        EXPECT_EQ(p.green, 0.25);
        EXPECT_EQ(p.texture, 10);
    }
    // With the new renderer off, Extra2 takes colors[2] and Extra1 takes colors[3].
    SpawnParticles(game, ParticleColour::Extra2, 1, ParticleKind::Landing, 6, 7, ParticleTexture::Explosion);
    EXPECT_EQ(game.screen.particles[4].blue, 255 / 256.0) << "colour 7 is colour 2 in the original view";
    SpawnParticles(game, ParticleColour::Extra1, 1, ParticleKind::Sparkle, 6, 7, ParticleTexture::Sparkle);
    EXPECT_EQ(game.screen.particles[5].red, 0.5) << "colour 6 is colour 3 there";
    // With the new renderer on, Extra2 reads colors[7] instead, so 32 / 256 = 0.125.
    game.config.options[kOptionNewRenderer] = 1;
    game.cave.gra.colors[7] = {32, 32, 32};
    SpawnParticles(game, ParticleColour::Extra2, 1, ParticleKind::Landing, 6, 7, ParticleTexture::Explosion);
    EXPECT_EQ(game.screen.particles[6].red, 0.125);
}

TEST_F(ParticlesTest, FallingDustIsCappedAtOneCellPerScan) {
    SpawnParticles(game, ParticleColour::Extra2, 1, ParticleKind::Dust, 5, 5, ParticleTexture::Explosion);
    TParticle& p = game.screen.particles[0];
    // This starts just under the cap, so any gain in the update pushes it past 0.1 and the result
    // shows the clamp rather than the gain.
    p.vy = 0.0999;
    UpdateParticles(game);
    EXPECT_DOUBLE_EQ(p.vy, 0.1) << "1 / T with T = 10";
    EXPECT_EQ(p.motion, 4);
}

TEST_F(ParticlesTest, OptionsNeverChangeTheGameDraws) {
    // The same cave with and without particles: the same cells and the same
    // game generator afterwards.
    const Rows cave = {"WWWWWWWW", "W r  d W", "W  M   W", "W d  R W", "Wa   . W", "WWWWWWWW"};
    std::string withParticles;
    uint32_t state = 0;
    // The run with particles comes first and sets the reference that the run without them must
    // match.
    for (int option : {1, 0}) {
        ScanCave c;
        c.load(cave);
        c.game.config.options[kOptionParticles] = static_cast<uint8_t>(option);
        c.game.player.magicWallState = MagicWallState::Active;
        amoebaAnswers().otherwise = 1;
        // Both runs use the same seed and the same magic wall state, so only the option differs.
        c.game.random.seed(5);
        for (int scan = 0; scan < 4; ++scan)
            ScanCaveTopDown(c.game);
        if (option) {
            withParticles = c.dump();
            state = c.game.random.state();
        } else {
            EXPECT_EQ(c.dump(), withParticles);
            EXPECT_EQ(c.game.random.state(), state);
        }
    }
}

} // namespace
} // namespace qx7k::test
