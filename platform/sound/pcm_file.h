// Reading sound files (WAV, OGG Vorbis, ...) into 16-bit PCM through libsndfile.
#pragma once

#include <cstdint>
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

// Decodes the whole file; on failure returns false with the reason.
bool decodeSoundFile(const std::string& path, PcmSound& sound, std::string& error);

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
    // Up to maxFrames frames (fewer only at the end of a stream that does not loop).
    std::vector<int16_t> read(int64_t maxFrames);

private:
    SNDFILE* file_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    int64_t frames_ = 0;
    int64_t position_ = 0;
    bool loop_ = false;
};

} // namespace qx7k
