/*
 * Forwards the game logic's sound calls to GameSound and its mixing layer. The music volumes come
 * from the configuration given to setConfig.
 */
#include "app/sound_adapter.h"

namespace qx7k {

SoundVolumes LayerGameSound::volumes() const {
    // With no configuration set, the streams start with default SoundVolumes.
    return config_ ? SoundVolumes{config_->effectsVolume, config_->musicVolume, config_->backgroundVolume}
                   : SoundVolumes{};
}

void LayerGameSound::play(int sample, bool newSet, bool positional, double x, double y, double z,
                          int frequency) {
    sound_.graj_dzwiek(sample, newSet, positional, x, y, z, frequency);
}

void LayerGameSound::stop(int sample, bool newSet) { sound_.stop_dzwiek(sample, newSet); }

// Background and title music use the same start call and differ only in the stream.
void LayerGameSound::startBackground() { sound_.muzyke_wlacz(kStreamBackground, volumes()); }

void LayerGameSound::pauseMusic() { sound_.muzyke_wylacz(); }

void LayerGameSound::startTitleMusic() { sound_.muzyke_wlacz(kStreamMusic, volumes()); }

// Effects use the layer's master level, while the stream's volume is set absolutely on its own
// channel.
void LayerGameSound::setEffectsVolume(int volume) { sound_.layer().setSfxMasterVolume(volume); }

void LayerGameSound::setStreamVolume(int volume) {
    sound_.layer().setVolumeAbsolute(sound_.streamChannel(), volume);
}

void LayerGameSound::setListener(double x, double y, double z) {
    // Looking down the -z axis with -y up, as the camera looks at the cave.
    sound_.layer().setListener({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)},
                               {0, 0, -1}, {0, -1, 0});
}

void LayerGameSound::update() { sound_.layer().update(); }

} // namespace qx7k
