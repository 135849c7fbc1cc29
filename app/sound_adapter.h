// The game logic's sound calls, played through the game's sound routines.
#pragma once

#include "game/config/config_record.h"
#include "game/core/host.h"
#include "game/sound/game_sound.h"

namespace qx7k {

class LayerGameSound final : public IGameSound {
public:
    explicit LayerGameSound(GameSound& sound) : sound_(sound) {}
    // The configuration whose volumes and sound set apply.
    void setConfig(const ConfigRecord* config) { config_ = config; }

    void play(int sample, bool newSet, bool positional, double x, double y, double z, int frequency) override;
    void stop(int sample, bool newSet) override;
    void startBackground() override;
    void pauseMusic() override;
    void startTitleMusic() override;
    void setEffectsVolume(int volume) override;
    void setStreamVolume(int volume) override;
    void setListener(double x, double y, double z) override;
    void update() override;

private:
    SoundVolumes volumes() const;

    GameSound& sound_;
    const ConfigRecord* config_ = nullptr;
};

} // namespace qx7k
