// Reading sound files (WAV, OGG Vorbis, ...) into 16-bit PCM through libsndfile.
#pragma once

#include "platform/files/file_descriptor.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace qx7k {

struct PcmSound {
    std::vector<int16_t> samples; // interleaved
    int channels = 0;
    int rate = 0;
    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// Most interleaved values (frames x channels) a decoded sample may hold: 16 MiB,
// about 190 times our longest sample (2 seconds of 22050 Hz mono), yet 24
// samples past any sense cannot take more than a few hundred megabytes.
inline constexpr int64_t kMaxSoundValues = int64_t{1} << 23;
// Most interleaved values one read of a stream decodes at once: a quarter of a
// second of 8 channels at 96 kHz, whatever rate and length the header gives.
inline constexpr int64_t kMaxStreamReadValues = int64_t{1} << 18;

// Why a sound is refused: it holds more than `maxValues` values.
std::string soundTooLongMessage(int64_t maxValues);

// Decodes the whole file, in pieces up to what it really holds: the frame count
// its header gives sizes nothing. On failure returns false with the reason;
// a sound of more than `maxValues` values is refused.
bool decodeSoundFile(const std::string& path, PcmSound& sound, std::string& error,
                     int64_t maxValues = kMaxSoundValues);

// Interleaved frames of any number of channels as one channel, each frame the
// mean of its values.
std::vector<int16_t> downmixToMono(std::span<const int16_t> interleaved, int channels);

// Decodes a file chunk by chunk, from the start again at its end when looping.
class PcmStream {
public:
    PcmStream() = default;
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;
    ~PcmStream();

    bool open(const std::string& path, bool loop, std::string& error);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    int64_t frames() const { return frames_; }
    int64_t position() const { return position_; }
    bool atEnd() const { return !loop_ && position_ >= frames_; }
    bool seek(int64_t frame);
    // Up to maxFrames frames and at most kMaxStreamReadValues values; fewer
    // frames than that only at the end of a stream that does not loop.
    std::vector<int16_t> read(int64_t maxFrames);

private:
    FileDescriptor fd_; // the open file that file_ decodes
    SNDFILE* file_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    int64_t frames_ = 0;
    int64_t position_ = 0;
    bool loop_ = false;
};

} // namespace qx7k
