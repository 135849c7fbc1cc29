// The sound layer the game plays through: samples with 3D positions, a stream,
// volumes, the listener and a per-tick update. Positions are left-handed
// (x right, y up, z away from the listener's default view).
#pragma once

#include <string>

namespace qx7k {

struct SoundVector {
    float x = 0, y = 0, z = 0;
};

class SoundLayer {
public:
    static constexpr int kNoOutput = 0;
    static constexpr int kDeviceOutput = 1;

    virtual ~SoundLayer() = default;

    // Output kNoOutput loads and decodes everything and plays nothing; every call
    // still works. Returns false on failure (see errorText()).
    virtual bool init(int output, int mixRate, int maxChannels) = 0;
    virtual void close() = 0;
    // Text of the last failure.
    virtual std::string errorText() const = 0;

    // Decodes a whole WAV (or other) file. Returns a sample handle, 0 on failure.
    virtual int sampleLoad(const std::string& path, bool positional) = 0;
    virtual void sampleSetMinMaxDistance(int sample, float minDistance, float maxDistance) = 0;
    virtual void sampleSetLoop(int sample, bool loop) = 0;

    // Starts a sample on a free channel, paused when asked. Returns a channel
    // handle, -1 when none is free. Handles of finished channels go stale and
    // are then ignored by every call.
    virtual int playSound(int sample, bool paused) = 0;
    virtual void set3DAttributes(int channel, SoundVector position) = 0;
    // Playback rate in samples per second.
    virtual void setFrequency(int channel, int frequency) = 0;
    virtual void setPaused(int channel, bool paused) = 0;
    virtual void stopSound(int channel) = 0;
    virtual bool isPlaying(int channel) const = 0;
    // 0..255, not scaled by the master volume.
    virtual void setVolumeAbsolute(int channel, int volume) = 0;
    // 0..255, scales every sample channel (streams keep their own volume).
    virtual void setSfxMasterVolume(int volume) = 0;

    // Opens a stream decoded in chunks as it plays. Returns a handle, 0 on failure.
    virtual int streamOpen(const std::string& path, bool loop) = 0;
    // Returns the stream's channel, -1 on failure.
    virtual int streamPlay(int stream, bool paused) = 0;
    virtual void streamClose(int stream) = 0;
    virtual int streamLengthMs(int stream) const = 0;
    virtual void streamSetTimeMs(int stream, int ms) = 0;
    virtual int streamTimeMs(int stream) const = 0;

    virtual void setListener(SoundVector position, SoundVector forward, SoundVector top) = 0;
    // Once per tick: refills the streams and frees finished channels.
    virtual void update() = 0;
};

} // namespace qx7k
