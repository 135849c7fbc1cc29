/*
 * Wraps a SoundLayer with the game's sample slots and a single music stream. fmodstart must run
 * first: it initialises the layer, fills the slots vector through wczytaj_dzwiek and opens the
 * first stream. graj_dzwiek and stop_dzwiek then address slots by index, ignoring any index
 * outside the loaded range. Only one stream is held at a time, in stream_ and streamChannel_, and
 * each open closes the previous one. Start-up and load failures go through fatalAssetError with
 * the layer's error text.
 */
#include "game_sound.h"

#include "game/assets/asset_host.h"

namespace qx7k {
namespace {

constexpr int kMixRate = 44100;
constexpr int kChannels = 32;

} // namespace

std::string sampleFileName(int slot) {
    // Slots wrap over the sample table, so slot kSamplesPerSet + k uses entry k. The second set's
    // file name is entry k's name without its first character.
    const std::string_view name = kSampleTable.at(static_cast<std::size_t>(slot % kSamplesPerSet)).file;
    return std::string(slot < kSamplesPerSet ? name : name.substr(1));
}

GameSound::GameSound(SoundLayer& layer, AssetHost& host, std::function<int(int)> random, std::string dataDir)
    : layer_(layer), host_(host), random_(std::move(random)), dataDir_(std::move(dataDir)) {}

void GameSound::fmodstart(int output, const SoundVolumes& volumes) {
    const int layerOutput = output == 1 ? SoundLayer::kDeviceOutput : SoundLayer::kNoOutput;
    if (!layer_.init(layerOutput, kMixRate, kChannels)) {
        const std::string text = "Error while inititalizing soundcard!\r\n" + layer_.errorText();
        // The layer is closed before reporting, so the fatal path does not leave a
        // half-initialised device behind.
        layer_.close();
        fatalAssetError(host_, text, "Error!");
    }
    for (int slot = 0; slot < kSampleSlotCount; ++slot) {
        // Second-set slots reuse the distances, positional and looping flags of the matching
        // first-set entry; only the file name differs.
        const SampleInfo& info = kSampleTable[static_cast<std::size_t>(slot % kSamplesPerSet)];
        wczytaj_dzwiek(sampleFileName(slot), slot, kSampleMaxDistance, info.minDistance, info.positional,
                       info.looping);
    }
    openStream("muzyka", true);
    // Configuration volumes 0..25 are multiplied by ten for the layer, so 25 gives 250.
    layer_.setSfxMasterVolume(volumes.effects * 10);
    layer_.setVolumeAbsolute(streamChannel_, volumes.music * 10);
}

void GameSound::wczytaj_dzwiek(std::string_view name, int slot, float maxDistance, float minDistance,
                               bool positional, bool looping) {
    if (slot < 0)
        return;
    // The vector grows to cover the slot, so slots can be loaded in any order. Slots skipped over
    // keep the defaults: sample 0 and channel -1.
    if (slots_.size() <= static_cast<std::size_t>(slot))
        slots_.resize(static_cast<std::size_t>(slot) + 1);
    const int sample = layer_.sampleLoad(dataDir_ + "/" + std::string(name), positional);
    // A sample handle of 0 means the load failed.
    if (sample == 0)
        fatalAssetError(host_, "Error reading sound file " + std::string(name) + "\r\n" + layer_.errorText(),
                        "Error!");
    layer_.sampleSetMinMaxDistance(sample, minDistance, maxDistance);
    layer_.sampleSetLoop(sample, looping);
    SampleSlot& s = slots_[static_cast<std::size_t>(slot)];
    s.sample = sample;
    s.started = false;
    s.looping = looping;
    host_.advanceGauge();
}

void GameSound::graj_dzwiek(int slot, bool newSet, bool positional, double x, double y, double z,
                            int frequency) {
    // The new-effects set sits kSamplesPerSet slots after the first, so the same event number
    // selects its counterpart.
    if (newSet)
        slot += kSamplesPerSet;
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size())
        return;
    SampleSlot& s = slots_[static_cast<std::size_t>(slot)];
    s.position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    // Only looping samples ever set started. A running loop is not restarted; repeat calls just
    // move it when positional. A one-shot sample plays anew on every call, and s.channel keeps
    // only the latest channel.
    if (s.started) {
        // A loop that follows its events moves with them.
        if (positional)
            layer_.set3DAttributes(s.channel, {s.position[0], s.position[1], s.position[2]});
        return;
    }
    // Position and frequency are applied before the channel is unpaused at the end, so the sound
    // is heard with them from its start. A frequency of 0 keeps the sample's own rate.
    s.channel = layer_.playSound(s.sample, true);
    if (s.looping)
        s.started = true;
    if (positional)
        layer_.set3DAttributes(s.channel, {s.position[0], s.position[1], s.position[2]});
    if (frequency != 0)
        layer_.setFrequency(s.channel, frequency);
    layer_.setPaused(s.channel, false);
}

void GameSound::stop_dzwiek(int slot, bool newSet) {
    if (newSet)
        slot += kSamplesPerSet;
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size())
        return;
    SampleSlot& s = slots_[static_cast<std::size_t>(slot)];
    layer_.stopSound(s.channel);
    // Clearing started lets the next graj_dzwiek call start the loop again.
    s.started = false;
}

void GameSound::openStream(std::string_view name, bool paused) {
    // Only one stream is kept, so opening music or background sound closes the previous one first.
    if (stream_ != 0)
        layer_.streamClose(stream_);
    stream_ = layer_.streamOpen(dataDir_ + "/" + std::string(name) + ".ogg", true);
    // A failed open leaves the stream at 0 and the channel at -1.
    streamChannel_ = stream_ != 0 ? layer_.streamPlay(stream_, paused) : -1;
}

void GameSound::muzyke_wlacz(int kind, const SoundVolumes& volumes) {
    const bool background = kind == kStreamBackground;
    openStream(background ? "tlo" : "muzyka", true);
    if (background && stream_ != 0) {
        const int length = layer_.streamLengthMs(stream_);
        // The background stream starts at a random point in its length, for example
        // random_(180000) for a 3-minute file. This only happens when a length is known and a
        // generator was given.
        if (length > 0 && random_)
            layer_.streamSetTimeMs(stream_, random_(length));
    }
    layer_.setPaused(streamChannel_, false);
    layer_.setSfxMasterVolume(volumes.effects * 10);
    // The stream's volume uses the background or the music setting, times ten, to match the stream
    // that was opened.
    layer_.setVolumeAbsolute(streamChannel_, (background ? volumes.background : volumes.music) * 10);
}

// Pauses rather than closes, so the stream stays open until the next muzyke_wlacz replaces it.
void GameSound::muzyke_wylacz() { layer_.setPaused(streamChannel_, true); }

} // namespace qx7k
