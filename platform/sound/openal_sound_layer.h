// The sound layer on OpenAL Soft, with libsndfile decoding the files.
#pragma once

#include "platform/sound/pcm_file.h"
#include "platform/sound/sound_layer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <memory>
#include <vector>

namespace qx7k {

// Plays decoded samples and chunked streams through OpenAL, taking the SoundLayer contract as its
// rules: sample and stream handles of 0 and channel handles of -1 mean failure.
class OpenAlSoundLayer final : public SoundLayer {
public:
    OpenAlSoundLayer() = default;
    // Copying is deleted because the layer holds the device and context pointers and the AL object
    // names; a copy would share them with the original.
    OpenAlSoundLayer(const OpenAlSoundLayer&) = delete;
    OpenAlSoundLayer& operator=(const OpenAlSoundLayer&) = delete;
    ~OpenAlSoundLayer() override;

    // With output kNoOutput, files are still loaded and decoded but nothing plays, and hasDevice()
    // stays false.
    bool init(int output, int mixRate, int maxChannels) override;
    void close() override;
    std::string errorText() const override { return error_; }

    int sampleLoad(const std::string& path, bool positional) override;
    void sampleSetMinMaxDistance(int sample, float minDistance, float maxDistance) override;
    void sampleSetLoop(int sample, bool loop) override;

    int playSound(int sample, bool paused) override;
    void set3DAttributes(int channel, SoundVector position) override;
    void setFrequency(int channel, int frequency) override;
    void setPaused(int channel, bool paused) override;
    void stopSound(int channel) override;
    bool isPlaying(int channel) const override;
    void setVolumeAbsolute(int channel, int volume) override;
    void setSfxMasterVolume(int volume) override;

    int streamOpen(const std::string& path, bool loop) override;
    int streamPlay(int stream, bool paused) override;
    void streamClose(int stream) override;
    int streamLengthMs(int stream) const override;
    void streamSetTimeMs(int stream, int ms) override;
    int streamTimeMs(int stream) const override;

    void setListener(SoundVector position, SoundVector forward, SoundVector top) override;
    void update() override;

    // True when sound reaches a device (output 1 and the device opened).
    bool hasDevice() const { return context_ != nullptr; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }

private:
    // Each stream cycles through this many AL buffers, which sets the size of its buffers array.
    static constexpr int kStreamBuffers = 4;

    // A whole decoded sound kept together with its play settings; the distance defaults run from 1
    // to 1000000.
    struct Sample {
        PcmSound pcm;
        bool positional = false;
        bool loop = false;
        float minDistance = 1;
        float maxDistance = 1000000;
        ALuint buffer = 0;
    };
    // The kind of item a channel is playing; None marks a free channel.
    enum class Owner { None, Sample, Stream };
    struct Channel {
        ALuint source = 0;
        int generation = 1;
        Owner owner = Owner::None;
        int item = 0; // sample or stream handle
        bool started = false;
        bool paused = false;
        bool absolute = false;
        // Runs from 0 to 255, with 255 as the default full volume.
        int volume = 255;
    };
    // Ties one queued AL buffer to the run of stream frames it holds, in 64-bit frame counts.
    struct QueuedChunk {
        ALuint buffer;
        int64_t start;
        int64_t frames;
    };
    struct Stream {
        PcmStream pcm;
        bool loop = false;
        // Set to -1 while the stream has no channel, the same value streamPlay returns on failure.
        int channel = -1;
        std::array<ALuint, kStreamBuffers> buffers{};
        std::vector<QueuedChunk> queued;
        int64_t seekedTo = 0;
    };

    Channel* channelFor(int handle);
    const Channel* channelFor(int handle) const;
    Sample* sampleFor(int handle);
    Stream* streamFor(int handle);
    const Stream* streamFor(int handle) const;
    bool finished(const Channel& channel) const;
    int claimChannel(Owner owner, int item);
    void releaseChannel(Channel& channel);
    void applyGain(Channel& channel);
    void queueChunk(Stream& stream, ALuint buffer);
    void restartStreamQueue(Stream& stream);
    void stopStreamSource(Stream& stream);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool initialised_ = false;
    // Runs from 0 to 255 and scales only sample channels, since streams keep their own volume.
    int masterVolume_ = 255;
    int chunkFrames_ = 0;
    std::string error_;
    std::vector<Sample> samples_;
    std::vector<Channel> channels_;
    // Each Stream is held by pointer because PcmStream cannot be copied, and this keeps each
    // Stream at a fixed address when the vector grows.
    std::vector<std::unique_ptr<Stream>> streams_;
};

} // namespace qx7k
