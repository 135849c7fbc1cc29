#include "pcm_file.h"

#include "platform/files/regular_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qx7k {
namespace {

// Values decoded at a time: the pieces a whole sound is put together from.
constexpr int64_t kDecodePieceValues = int64_t{1} << 16;

// Frames of `channels` that `values` interleaved values hold, at least one.
int64_t framesWithin(int64_t values, int channels) { return std::max<int64_t>(1, values / channels); }

// The decoder opens no file itself: it is handed a regular file opened without
// waiting, so a named pipe or a device in a sound's place is refused at once
// instead of stopping the program. The descriptor stays the caller's.
SNDFILE* openSound(const std::string& path, FileDescriptor& fd, SF_INFO& info, std::string& error) {
    FileRead found = FileRead::Unreadable;
    fd = openRegularFile(path, found);
    if (!fd.isOpen()) {
        error = found == FileRead::NotRegular ? "not a regular file" : std::strerror(errno);
        return nullptr;
    }
    SNDFILE* file = sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE);
    if (!file) {
        error = sf_strerror(nullptr);
        fd = FileDescriptor();
    }
    return file;
}

} // namespace

std::string soundTooLongMessage(int64_t maxValues) {
    return "the sound is too long: at most " + std::to_string(maxValues) +
           " sample values (frames times channels) are read";
}

bool decodeSoundFile(const std::string& path, PcmSound& sound, std::string& error, int64_t maxValues) {
    SF_INFO info{};
    FileDescriptor fd;
    SNDFILE* file = openSound(path, fd, info, error);
    if (!file)
        return false;
    sound = {};
    bool tooLong = false;
    if (info.channels > 0 && info.samplerate > 0) {
        const int64_t pieceFrames = framesWithin(kDecodePieceValues, info.channels);
        std::vector<int16_t> piece(static_cast<std::size_t>(pieceFrames * info.channels));
        std::vector<int16_t>& samples = sound.samples;
        sf_count_t got = 0;
        while ((got = sf_readf_short(file, piece.data(), pieceFrames)) > 0) {
            const auto held = static_cast<int64_t>(samples.size());
            const int64_t values = got * info.channels;
            if (held + values > maxValues) {
                tooLong = true;
                break;
            }
            // Grown by doubling, yet never past the bound.
            if (static_cast<int64_t>(samples.capacity()) < held + values)
                samples.reserve(static_cast<std::size_t>(std::min(
                    maxValues, std::max(2 * static_cast<int64_t>(samples.capacity()), held + values))));
            samples.insert(samples.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(values));
        }
        sound.channels = info.channels;
        sound.rate = info.samplerate;
    }
    sf_close(file);
    if (tooLong || sound.samples.empty()) {
        error = tooLong ? soundTooLongMessage(maxValues) : "the file holds no sound";
        sound = {};
        return false;
    }
    return true;
}

std::vector<int16_t> downmixToMono(std::span<const int16_t> interleaved, int channels) {
    if (channels <= 1)
        return {interleaved.begin(), interleaved.end()};
    const auto width = static_cast<std::size_t>(channels);
    std::vector<int16_t> mono(interleaved.size() / width);
    for (std::size_t f = 0; f < mono.size(); ++f) {
        int sum = 0;
        for (std::size_t c = 0; c < width; ++c)
            sum += interleaved[f * width + c];
        mono[f] = static_cast<int16_t>(sum / channels);
    }
    return mono;
}

PcmStream::~PcmStream() { close(); }

bool PcmStream::open(const std::string& path, bool loop, std::string& error) {
    close();
    SF_INFO info{};
    file_ = openSound(path, fd_, info, error);
    if (!file_)
        return false;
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
    fd_ = FileDescriptor();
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
    // The caller's wish and the header's rate size nothing beyond the bound.
    maxFrames = std::min(maxFrames, framesWithin(kMaxStreamReadValues, channels_));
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
