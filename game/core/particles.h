// Spawning and moving the particles of the scans and the player.
#pragma once

#include "game/core/game_state.h"

namespace qx7k {

// count particles of a kind at cell (x, y) in a cave colour; nothing while the
// particle option is off.
void SpawnParticles(GameState& game, ParticleColour colour, int count, ParticleKind kind, double x, double y,
                    ParticleTexture texture);
// The scans' effects, each a kind in its colour and texture.
inline void spawnSparkle(GameState& game, double x, double y) {
    SpawnParticles(game, ParticleColour::Extra1, 1, ParticleKind::Sparkle, x, y, ParticleTexture::Sparkle);
}
inline void spawnBoulderDust(GameState& game, double x, double y) {
    SpawnParticles(game, ParticleColour::Extra2, 1, ParticleKind::Dust, x, y, ParticleTexture::Explosion);
}
inline void spawnLandingDust(GameState& game, double x, double y) {
    SpawnParticles(game, ParticleColour::Extra2, 3, ParticleKind::Landing, x, y, ParticleTexture::Explosion);
}
inline void spawnMagicWallPass(GameState& game, double x, double y) {
    SpawnParticles(game, ParticleColour::Colour3, 5, ParticleKind::Passing, x, y, ParticleTexture::Sparkle);
}
inline void spawnSlimePass(GameState& game, double x, double y) {
    SpawnParticles(game, ParticleColour::Slime, 4, ParticleKind::Passing, x, y, ParticleTexture::Explosion);
}
inline void spawnDigDirt(GameState& game, double x, double y) {
    SpawnParticles(game, ParticleColour::Colour1, 5, ParticleKind::Dig, x, y, ParticleTexture::Explosion);
}
// The ring of an explosion, in the colour of what it leaves.
inline void spawnExplosionRing(GameState& game, ParticleColour colour, double x, double y) {
    SpawnParticles(game, colour, 9, ParticleKind::Explosion, x, y, ParticleTexture::Explosion);
}
// Each tick: moves, turns and fades every active particle.
void UpdateParticles(GameState& game);
void clearParticles(Presentation& screen);
// A 1-in-odds chance of a cosmetic effect: false while particles are off.
bool effectChance(GameState& game, int32_t odds);

} // namespace qx7k
