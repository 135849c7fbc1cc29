/*
 * Synthesises two looping pieces at kStreamRate: a 16-bar title tune and a 36-second cave
 * ambience. The tune is rendered note by note through play. play builds each note with one of four
 * voice timbres and an attack, hold and release envelope, then mixes it in with wrapping, so tails
 * that run past the end sound at the start. Drums are added after all the notes. The ambience
 * layers band-passed wind, a beating drone and random water drops, with every slow modulation
 * snapped to whole cycles per loop. Fixed Random seeds make both outputs repeatable, and each ends
 * with normalise.
 */
#include "sounds.h"

#include <array>
#include <functional>

namespace assetgen {
namespace {

constexpr int kRate = kStreamRate;

struct Note {
    // start and length are both counted in eighths, and play converts them to seconds. pitch may
    // be fractional.
    double start; // in eighths from the start of the piece
    double length;
    double pitch; // MIDI
};

enum class Voice { Bass, Arp, Lead, Pad };

// A phase in 0..1 that advances by hz / kRate per sample.
struct Phase {
    // p stays in [0, 1), because any whole part is removed after each step. next returns the phase
    // before it advances, so the first sample is at phase 0.
    double p = 0, step = 0;
    explicit Phase(double hz) : step(hz / kRate) {}
    double next() {
        const double v = p;
        p += step;
        if (p >= 1)
            p -= std::floor(p);
        return v;
    }
};

// A cheap, smooth sine of a 0..1 phase (parabolic, refined).
double softSine(double phase) {
    // x is a triangle wave that rises from −1 at phase 0 to 1 at phase 0.5 and falls back. The
    // cubic 1.5x − 0.5x³ maps ±1 to ±1 with zero slope there, which rounds the peaks. For example,
    // phase 0.25 gives 0 and phase 0.5 gives 1.
    const double x = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; // triangle -1..1
    return x * (1.5 - 0.5 * x * x);
}

// Renders one note into the mix, wrapping past the end so the loop's tails
// land at its start.
void play(Signal& mix, const Note& note, double eighth, double gain, Voice voice, double tail) {
    const double hz = midiHz(note.pitch);
    const double seconds = note.length * eighth;
    // held is the gate length: 60 % of the note for arps, 85 % for bass and the full length
    // otherwise. The release starts after it.
    const double held = voice == Voice::Arp ? seconds * 0.6 : voice == Voice::Bass ? seconds * 0.85 : seconds;
    const double attack = voice == Voice::Pad ? 0.25 : voice == Voice::Lead ? 0.01 : 0.003;
    const double release = voice == Voice::Pad ? 0.5 : voice == Voice::Lead ? 0.12 : 0.04;
    // releaseStep is applied once per sample, so the level falls by 1/e every `release` seconds.
    // decayStep adds a further fall of 1/e per quarter second for arps only.
    const double releaseStep = std::exp(-1.0 / (release * kRate));
    const double decayStep = voice == Voice::Arp ? std::exp(-4.0 / kRate) : 1.0;
    // The pad plays an octave up on a, plus two copies on b and c detuned by ±0.3 %. For the other
    // voices, a is at pitch, b an octave down and c an octave up. Bass uses a and b, and arp and
    // lead use only a.
    Phase a(voice == Voice::Pad ? hz * 2 : hz), b(hz * (voice == Voice::Pad ? 1.003 : 0.5)),
        c(hz * (voice == Voice::Pad ? 0.997 : 2.0));
    // Each note buffer is its length plus a tail, so the release can ring on.
    Signal s = silence(seconds + tail, kRate);
    double decayed = 1, released = 1, vibrato = 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A linear attack ramp, capped at 1, is multiplied by both decays.
        const double env = std::min(1.0, t / attack) * decayed * released;
        decayed *= decayStep;
        if (t >= held)
            released *= releaseStep;
        double v = 0;
        switch (voice) {
        case Voice::Bass:
            v = 0.6 * square(a.next()) + 0.4 * softSine(b.next());
            break;
        case Voice::Arp:
            v = square(a.next(), 0.25);
            break;
        case Voice::Lead:
            // The vibrato is recomputed every 32 samples. It swings ±0.6 % at 5.5 Hz and fades in
            // over the first 0.25 s (t·4 reaches 1).
            if (i % 32 == 0)
                vibrato = 1 + 0.006 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 4);
            a.step = hz * vibrato / kRate;
            {
                const double p = a.next();
                v = 0.6 * triangle(p) + 0.2 * square(p);
            }
            break;
        case Voice::Pad:
            v = (triangle(b.next()) + triangle(c.next()) + 0.5 * softSine(a.next())) / 2.5;
            break;
        }
        s[i] = v * env;
    }
    // The start sample is start eighths × eighth seconds × rate. The true flag makes the note wrap
    // past the end as described above.
    mixInto(mix, s, static_cast<std::size_t>(note.start * eighth * kRate), gain, true);
}

} // namespace

Signal makeTitleMusic() {
    const double bpm = 118;
    // One eighth is 60/118/2 ≈ 0.254 s, so 16 bars of 8 eighths last about 32.5 s.
    const double eighth = 60.0 / bpm / 2;
    const int bars = 16;
    const double seconds = bars * 8 * eighth;
    Signal mix = silence(seconds, kRate);

    // A minor: Am F C G | Am F G E, twice; the melody joins the second time.
    const std::array<std::array<double, 3>, 8> chords = {{{57, 60, 64},
                                                          {53, 57, 60},
                                                          {55, 60, 64},
                                                          {55, 59, 62},
                                                          {57, 60, 64},
                                                          {53, 57, 60},
                                                          {55, 59, 62},
                                                          {52, 56, 59}}};
    const std::array<double, 8> roots = {45, 41, 48, 43, 45, 41, 43, 40};
    // Each entry is a list of (pitch, length in eighths) for one bar of the eight-bar pattern.
    // Every bar's lengths sum to 8.
    const std::vector<std::vector<std::pair<double, double>>> melody = {
        {{69, 2}, {72, 2}, {76, 2}, {74, 1}, {72, 1}}, {{72, 2}, {69, 2}, {65, 2}, {69, 2}},
        {{67, 2}, {72, 2}, {76, 3}, {74, 1}},          {{74, 4}, {71, 2}, {67, 2}},
        {{69, 2}, {76, 2}, {81, 2}, {79, 1}, {76, 1}}, {{77, 3}, {76, 1}, {72, 2}, {69, 2}},
        {{71, 2}, {74, 2}, {79, 2}, {77, 1}, {74, 1}}, {{76, 4}, {68, 2}, {71, 2}}};

    // Pad notes go into their own buffer, which is added to the mix once at gain 1 after the loop.
    Signal padMix = silence(seconds, kRate);
    for (int bar = 0; bar < bars; ++bar) {
        const auto& chord = chords[static_cast<std::size_t>(bar % 8)];
        const double at = bar * 8.0;
        for (int e = 0; e < 8; ++e) {
            const double root = roots[static_cast<std::size_t>(bar % 8)];
            // Bass plays eighths that alternate between the root and the octave above (odd eighths
            // get +12).
            play(mix, {at + e, 1, root + (e % 2 ? 12 : 0)}, eighth, 0.22, Voice::Bass, 0.1);
        }
        for (int s = 0; s < 16; ++s) {
            // Arp sixteenths cycle through the triad an octave up, adding a second octave when s %
            // 6 is 3..5. For example, s = 4 gives chord[1] + 24. The arp is softer in the second
            // half.
            const double pitch = chord[static_cast<std::size_t>(s % 3)] + 12 + (s % 6 >= 3 ? 12 : 0);
            play(mix, {at + s * 0.5, 0.5, pitch}, eighth, bar < 8 ? 0.07 : 0.05, Voice::Arp, 0.1);
        }
        for (double p : chord)
            play(padMix, {at, 8, p}, eighth, 0.09, Voice::Pad, 0.6);
        // The melody plays bars 4–7 an octave down at gain 0.12, then all of bars 8–15 at written
        // pitch and gain 0.17.
        if (bar >= 8 || bar % 8 >= 4) {
            double e = at;
            for (const auto& [pitch, length] : melody[static_cast<std::size_t>(bar % 8)]) {
                play(mix, {e, length, pitch + (bar < 8 ? -12.0 : 0.0)}, eighth, bar < 8 ? 0.12 : 0.17,
                     Voice::Lead, 0.4);
                e += length;
            }
        }
    }
    mixInto(mix, padMix, 0, 1.0);

    // Drums: kick on 1 and 3, snare on 2 and 4, hats on the eighths.
    Random random(77);
    // A single 0.3 s noise buffer (seed 77) feeds every snare and hat.
    Signal noise(static_cast<std::size_t>(0.3 * kRate));
    for (double& v : noise)
        v = random.range(-1, 1);
    for (int bar = 0; bar < bars; ++bar)
        for (int e = 0; e < 8; ++e) {
            const auto at = static_cast<std::size_t>((bar * 8 + e) * eighth * kRate);
            // The kick falls on eighths 0 and 4. Its pitch glides from 160 Hz toward 50 Hz with a
            // 1/30 s time constant, and its level decays with a 1/14 s time constant.
            if (e % 4 == 0) {
                double phase = 0;
                Signal kick = silence(0.25, kRate);
                for (std::size_t i = 0; i < kick.size(); ++i) {
                    const double t = static_cast<double>(i) / kRate;
                    phase += (50 + 110 * std::exp(-t * 30)) / kRate;
                    kick[i] = sine(phase) * std::exp(-t * 14);
                }
                mixInto(mix, kick, at, 0.45, true);
            }
            if (e % 4 == 2) {
                // The snare falls on eighths 2 and 6. A fresh filter per hit keeps state from
                // carrying between hits. sine takes cycles, so sine(t·190) is a 190 Hz body. Gain
                // 0 in bars 0–1 keeps the snare out until bar 2.
                StateVariable f;
                f.set(2200, 0.9, kRate);
                Signal snare = silence(0.2, kRate);
                for (std::size_t i = 0; i < snare.size(); ++i) {
                    const double t = static_cast<double>(i) / kRate;
                    snare[i] = (f.band(noise[i]) * 1.5 + sine(t * 190) * 0.4) * std::exp(-t * 22);
                }
                mixInto(mix, snare, at, bar < 2 ? 0.0 : 0.28, true);
            }
            StateVariable h;
            h.set(8000, 1.0, kRate);
            Signal hat = silence(0.06, kRate);
            // The hat reads the shared noise with stride 7, wrapping by the buffer length, so it
            // differs from the snare. Even eighths are accented at 0.1 against 0.06.
            for (std::size_t i = 0; i < hat.size(); ++i)
                hat[i] =
                    h.high(noise[(i * 7) % noise.size()]) * std::exp(-static_cast<double>(i) / kRate * 70);
            mixInto(mix, hat, at, e % 2 ? 0.06 : 0.1, true);
        }
    normalise(mix, 0.85);
    return mix;
}

Signal makeCaveAmbience() {
    const double seconds = 36;
    const auto n = static_cast<std::size_t>(seconds * kRate);
    Signal mix(n, 0.0);
    // Cycles per loop, so every slow movement comes round exactly.
    auto cycles = [&](double hz) { return std::max(1.0, std::round(hz * seconds)) / seconds; };

    // Wind: noise through a slowly wandering band-pass.
    StateVariable wind;
    Random random(91);
    Signal noise(n);
    for (double& v : noise)
        v = random.range(-1, 1);
    // The filter runs over the loop's last two seconds first, so it has settled
    // when the loop proper starts; the centre is updated every 32 samples.
    const std::size_t settle = 2 * kRate;
    // k runs from n − settle to 2n. The first settle steps pass over the loop's last two seconds
    // only to warm up the filter, and output is written only for k ≥ n, where i covers 0..n−1
    // once. The filter state at the end therefore carries into the start, so the seam joins
    // smoothly.
    for (std::size_t k = n - settle; k < n + n; ++k) {
        const std::size_t i = k % n;
        const double t = static_cast<double>(i) / kRate;
        // The k == n − settle test sets the coefficients before the first sample even when that k
        // is not a multiple of 32.
        if (k % 32 == 0 || k == n - settle) {
            const double centre =
                380 + 220 * std::sin(2 * kPi * cycles(0.05) * t) + 90 * std::sin(2 * kPi * cycles(0.13) * t);
            wind.set(centre, 2.5, kRate);
        }
        const double gust = 0.6 + 0.4 * std::sin(2 * kPi * cycles(0.07) * t + 1);
        const double v = wind.band(noise[i]) * gust;
        if (k >= n)
            mix[i] += v * 0.5;
    }
    // A low drone that beats slowly.
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // 55 Hz and a snapped 55.4 Hz (1994 cycles/36 ≈ 55.39 Hz) beat at about 0.39 Hz. The 82.5
        // Hz partial swells at a snapped 4/36 Hz.
        mix[i] += 0.12 * sine(t * cycles(55)) + 0.08 * sine(t * cycles(55.4)) +
                  0.05 * sine(t * cycles(82.5)) * (0.5 + 0.5 * sine(t * cycles(0.1)));
    }
    // Water drops with a short echo, here and there.
    for (double at = 1.3; at < seconds; at += random.range(1.8, 4.5)) {
        const double f0 = random.range(900, 1500);
        Signal drop = silence(0.9, kRate);
        for (int echo = 0; echo < 4; ++echo) {
            const auto offset = static_cast<std::size_t>(echo * 0.19 * kRate);
            for (std::size_t i = 0; i + offset < drop.size() && i < static_cast<std::size_t>(0.06 * kRate);
                 ++i) {
                const double t = static_cast<double>(i) / kRate;
                // The phase is f0·t + 9000·t², so the pitch rises at 18000 Hz per second, about
                // 1080 Hz over the 60 ms.
                drop[i + offset] += sine(t * (f0 + 9000 * t)) * std::exp(-t * 70) * std::pow(0.35, echo);
            }
        }
        mixInto(mix, drop, static_cast<std::size_t>(at * kRate), random.range(0.15, 0.3), true);
    }
    normalise(mix, 0.7);
    return mix;
}

} // namespace assetgen
