// The game's sound routines: start-up and loading of the 24 samples and the
// music stream, playing and stopping samples, and the music and background
// streams. They play through a SoundLayer, so tests can hand in a fake.
#pragma once

#include "game/core/sample_table.h"
#include "platform/sound/sound_layer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx7k {

class AssetHost;

// File name of sample slot 0..23.
std::string sampleFileName(int slot);

struct SampleSlot {
    int sample = 0;
    int channel = -1;
    bool started = false; // a looping sample plays
    bool looping = false;
    std::array<float, 3> position{};
};

// The configuration's volumes, 0..25 each (the layer takes ten times them).
struct SoundVolumes {
    int effects = 0;
    int music = 0;
    int background = 0;
};

inline constexpr int kStreamMusic = 0;
inline constexpr int kStreamBackground = 1;

class GameSound {
public:
    // random(n) gives a whole number 0..n-1 (the game's generator).
    GameSound(SoundLayer& layer, AssetHost& host, std::function<int(int)> random,
              std::string dataDir = "Data");

    // Starts the layer (output 1 a device, anything else no sound), loads the 24
    // samples and opens the title music paused. Failures are fatal.
    void fmodstart(int output, const SoundVolumes& volumes);
    void wczytaj_dzwiek(std::string_view name, int slot, float maxDistance, float minDistance,
                        bool positional, bool looping);
    // newSet: the configuration's new-sound-effects option (slot + 12).
    void graj_dzwiek(int slot, bool newSet, bool positional, double x, double y, double z, int frequency);
    void stop_dzwiek(int slot, bool newSet);
    // kind kStreamMusic: "muzyka.ogg"; kStreamBackground: "tlo.ogg" from a random time.
    void muzyke_wlacz(int kind, const SoundVolumes& volumes);
    void muzyke_wylacz();

    const std::vector<SampleSlot>& slots() const { return slots_; }
    int stream() const { return stream_; }
    int streamChannel() const { return streamChannel_; }
    SoundLayer& layer() { return layer_; }

private:
    void openStream(std::string_view name, bool paused);

    SoundLayer& layer_;
    AssetHost& host_;
    std::function<int(int)> random_;
    std::string dataDir_;
    std::vector<SampleSlot> slots_;
    int stream_ = 0;
    int streamChannel_ = -1;
};

} // namespace qx7k
