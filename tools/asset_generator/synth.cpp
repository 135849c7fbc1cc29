/*
 * Mixes, loops, scales and fades mono buffers of double samples, and writes them through
 * libsndfile as 16-bit WAV or Vorbis OGG. Both writers share one routine. It clamps and converts
 * the samples to 16-bit PCM, writes them to a sibling ".tmp" file, and renames that file onto the
 * target only when every step has succeeded.
 */
#include "synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>

namespace assetgen {

// Past the end of `to`, the mix either stops or, with wrap, continues from the start by modulo. An
// empty `to` always stops, which keeps the modulo off zero. For example, a 100-sample `to`, at 95
// and a 10-sample `from` land on 95..99 and then 0..4.
void mixInto(Signal& to, const Signal& from, std::size_t at, double gain, bool wrap) {
    for (std::size_t i = 0; i < from.size(); ++i) {
        std::size_t j = at + i;
        if (j >= to.size()) {
            if (!wrap || to.empty())
                break;
            j %= to.size();
        }
        to[j] += from[i] * gain;
    }
}

// Requires length <= rendered.size(). t rises from 0, so out[0] is exactly rendered[length], which
// continues the loop's last sample. The blend stops early if the tail runs out.
Signal crossfadeLoop(const Signal& rendered, std::size_t length, std::size_t fade) {
    Signal out(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(length));
    for (std::size_t i = 0; i < fade && length + i < rendered.size(); ++i) {
        const double t = static_cast<double>(i) / fade;
        out[i] = rendered[i] * t + rendered[length + i] * (1 - t);
    }
    return out;
}

void normalise(Signal& samples, double peak) {
    double m = 0;
    for (double v : samples)
        m = std::max(m, std::fabs(v));
    // A silent signal is left as it is instead of being divided by zero.
    if (m > 0)
        for (double& v : samples)
            v *= peak / m;
}

void fadeEdges(Signal& samples, std::size_t in, std::size_t out) {
    for (std::size_t i = 0; i < in && i < samples.size(); ++i)
        samples[i] *= static_cast<double>(i) / in;
    for (std::size_t i = 0; i < out && i < samples.size(); ++i)
        samples[samples.size() - 1 - i] *= static_cast<double>(i) / out;
}

namespace {

bool writeWith(const std::string& path, const Signal& samples, int rate, int format, double quality) {
    const std::string temp = path + ".tmp";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // writeWav passes -1, so only the OGG path sets a quality.
    if (quality >= 0)
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    std::vector<short> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0, 1.0) * 32767));
    const bool ok = sf_writef_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size())) ==
                    static_cast<sf_count_t>(pcm.size());
    // The file is always closed first. Any failure deletes the temporary file, and the target path
    // is only touched by the rename.
    if (sf_close(file) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

bool writeWav(const std::string& path, const Signal& samples, int rate) {
    return writeWith(path, samples, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1);
}

bool writeOgg(const std::string& path, const Signal& samples, int rate, double quality) {
    return writeWith(path, samples, rate, SF_FORMAT_OGG | SF_FORMAT_VORBIS, quality);
}

} // namespace assetgen
