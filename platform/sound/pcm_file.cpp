#include "pcm_file.h"

#include <sndfile.h>

namespace qx7k {

bool decodeSoundFile(const std::string& path, PcmSound& sound, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    sound = {};
    bool ok = info.channels > 0 && info.samplerate > 0 && info.frames > 0;
    if (ok) {
        sound.channels = info.channels;
        sound.rate = info.samplerate;
        sound.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
        const sf_count_t got = sf_readf_short(file, sound.samples.data(), info.frames);
        ok = got > 0;
        sound.samples.resize(static_cast<std::size_t>(got > 0 ? got : 0) *
                             static_cast<std::size_t>(info.channels));
    }
    if (!ok)
        error = "the file holds no sound";
    sf_close(file);
    return ok;
}

PcmStream::~PcmStream() { close(); }

bool PcmStream::open(const std::string& path, bool loop, std::string& error) {
    close();
    SF_INFO info{};
    file_ = sf_open(path.c_str(), SFM_READ, &info);
    if (!file_) {
        error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0) {
        error = "the file holds no sound";
        close();
        return false;
    }
    channels_ = info.channels;
    rate_ = info.samplerate;
    frames_ = info.frames;
    position_ = 0;
    loop_ = loop;
    return true;
}

void PcmStream::close() {
    if (file_)
        sf_close(file_);
    file_ = nullptr;
    channels_ = rate_ = 0;
    frames_ = position_ = 0;
}

bool PcmStream::seek(int64_t frame) {
    if (!file_)
        return false;
    if (frame < 0)
        frame = 0;
    if (frame > frames_)
        frame = frames_;
    if (sf_seek(file_, frame, SEEK_SET) < 0)
        return false;
    position_ = frame;
    return true;
}

std::vector<int16_t> PcmStream::read(int64_t maxFrames) {
    std::vector<int16_t> out;
    if (!file_ || maxFrames <= 0)
        return out;
    out.resize(static_cast<std::size_t>(maxFrames) * static_cast<std::size_t>(channels_));
    int64_t filled = 0;
    bool rewound = false;
    while (filled < maxFrames) {
        const sf_count_t got = sf_readf_short(file_, out.data() + filled * channels_, maxFrames - filled);
        if (got > 0) {
            filled += got;
            position_ += got;
            rewound = false;
            continue;
        }
        // End of the file: start again when looping (once per empty read, so a
        // broken file cannot spin here).
        if (!loop_ || rewound || !seek(0))
            break;
        rewound = true;
    }
    out.resize(static_cast<std::size_t>(filled) * static_cast<std::size_t>(channels_));
    return out;
}

} // namespace qx7k
