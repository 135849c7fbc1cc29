// Small synthesis helpers: oscillators, envelopes, filters, loops, files.
#pragma once

#include "noise.h"

#include <cmath>
#include <string>
#include <vector>

namespace assetgen {

using Signal = std::vector<double>;

inline constexpr int kSampleRate = 22050;
inline constexpr int kStreamRate = 44100;

inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

inline double square(double phase, double duty = 0.5) { return std::fmod(phase, 1.0) < duty ? 1.0 : -1.0; }
inline double triangle(double phase) {
    const double p = std::fmod(phase, 1.0);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}
inline double saw(double phase) { return 2 * std::fmod(phase, 1.0) - 1; }
inline double sine(double phase) { return std::sin(2 * kPi * phase); }

// One-pole low-pass, coefficient from a cut-off frequency.
class LowPass {
public:
    void set(double cutoff, int rate) { a_ = 1 - std::exp(-2 * kPi * cutoff / rate); }
    double operator()(double x) { return y_ += a_ * (x - y_); }

private:
    double a_ = 1, y_ = 0;
};

// Resonant band-pass / low-pass (state-variable filter).
class StateVariable {
public:
    void set(double cutoff, double resonance, int rate) {
        // Kept where this filter stays stable.
        f_ = 2 * std::sin(kPi * std::min(cutoff, rate * 0.16) / rate);
        damp_ = std::min(1.0, 1 / resonance);
    }
    double low(double x) {
        step(x);
        return low_;
    }
    double band(double x) {
        step(x);
        return band_;
    }
    double high(double x) {
        step(x);
        return high_;
    }

private:
    void step(double x) {
        low_ += f_ * band_;
        high_ = x - low_ - damp_ * band_;
        band_ += f_ * high_;
    }
    double f_ = 0.1, damp_ = 1, low_ = 0, band_ = 0, high_ = 0;
};

// Samples with the given length in seconds.
inline Signal silence(double seconds, int rate) {
    return Signal(static_cast<std::size_t>(seconds * rate), 0.0);
}

// Adds `from` into `to` at a sample offset, wrapping past the end when asked.
void mixInto(Signal& to, const Signal& from, std::size_t at, double gain, bool wrap = false);

// Makes a loop of `length` samples from a longer rendering: the part beyond the
// end fades into the start, so the last sample runs on into the first.
Signal crossfadeLoop(const Signal& rendered, std::size_t length, std::size_t fade);

// Scales to the given peak; fades the first and last few samples of one-shots.
void normalise(Signal& samples, double peak);
void fadeEdges(Signal& samples, std::size_t in, std::size_t out);

// 16-bit mono WAV, and mono OGG Vorbis, through libsndfile (written to a
// temporary file and renamed).
bool writeWav(const std::string& path, const Signal& samples, int rate);
bool writeOgg(const std::string& path, const Signal& samples, int rate, double quality);

} // namespace assetgen
