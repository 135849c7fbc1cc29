/*
 * Synthesises the game's sound effects at kSampleRate in two sets: an older chip-like set of
 * square waves and held noise, and a softer set of filtered noise, sines and bell partials. Most
 * effects are a function of time passed to render. Lambdas capture filters, phases and sample
 * counters by reference and rely on render calling them once per sample in order. One-shots pass
 * through oneShot, which normalises and calls fadeEdges. Loops pass through loopOf, which renders
 * extra sound, picks a quiet seam and crossfades. makeSamples lists every file with its rate and a
 * loop flag.
 */
#include "sounds.h"

#include <functional>

namespace assetgen {
namespace {

constexpr int kRate = kSampleRate;

// Renders seconds of sound from a function of time.
Signal render(double seconds, const std::function<double(double now)>& wave, int rate = kRate) {
    Signal s = silence(seconds, rate);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = wave(static_cast<double>(i) / rate);
    return s;
}

// Returns e^(−now/time), so after `time` seconds the level is about 0.37.
double decay(double now, double time) { return std::exp(-now / time); }

// Deterministic white noise in -1..1 per sample index.
double whiteNoise(std::size_t index, uint32_t seed) {
    // The low 16 bits and the rest of the index become the lattice coordinates, and [0, 1) is
    // mapped to [−1, 1). The same index and seed always give the same value, so callers pass i/6
    // or i/2 to hold each value for several samples.
    return 2 * latticeValue(static_cast<int>(index & 0xffff), static_cast<int>(index >> 16), seed) - 1;
}

Signal oneShot(Signal sound, double peak) {
    normalise(sound, peak);
    fadeEdges(sound, 16, 64);
    return sound;
}

// A loop from a rendering of `seconds` plus a fade's worth more. The loop ends
// where the rendering itself steps least from one sample to the next (within
// the last 30 ms), since that step becomes the seam.
Signal loopOf(double seconds, double fadeSeconds, double peak, const std::function<Signal(double)>& make) {
    // The generator is asked for seconds + fade. The search covers the last 30 ms up to the
    // nominal end for the smallest step between neighbouring samples. The nominal end is kept
    // unless a step is strictly smaller, and the earliest minimum wins. That sample count becomes
    // the loop length given to crossfadeLoop.
    const Signal rendered = make(seconds + fadeSeconds);
    const auto nominal = static_cast<std::size_t>(seconds * kRate);
    std::size_t length = nominal;
    for (std::size_t l = nominal - static_cast<std::size_t>(0.03 * kRate); l <= nominal; ++l)
        if (std::fabs(rendered[l] - rendered[l - 1]) < std::fabs(rendered[length] - rendered[length - 1]))
            length = l;
    Signal s = crossfadeLoop(rendered, length, static_cast<std::size_t>(fadeSeconds * kRate));
    normalise(s, peak);
    return s;
}

// ---- the older set: square waves and stepped noise ----

Signal chipBoulder() {
    double phase = 0;
    LowPass lp;
    lp.set(1800, kRate);
    std::size_t i = 0;
    return oneShot(render(0.2,
                          [&](double now) {
                              // The pitch falls from 90 Hz at 200 Hz per second, reaching 50 Hz at
                              // 0.2 s. The noise is held for 6 samples and then low-passed at 1800
                              // Hz.
                              phase += (90 - 200 * now) / kRate;
                              const double held = whiteNoise(i++ / 6, 11);
                              return 0.6 * square(phase) * decay(now, 0.05) + lp(held) * decay(now, 0.06);
                          }),
                   0.8);
}

Signal chipDiamond() {
    return oneShot(render(0.28,
                          [](double now) {
                              // Two quarter-duty squares play: 1568 Hz from the start, then 2093
                              // Hz entering 35 ms later with its own decay.
                              const double a = square(now * 1568, 0.25) * decay(now, 0.07);
                              const double b =
                                  now > 0.035 ? square((now - 0.035) * 2093, 0.25) * decay(now - 0.035, 0.08)
                                              : 0;
                              return a + 0.8 * b;
                          }),
                   0.6);
}

Signal chipCollect() {
    const double notes[] = {83, 88, 95, 100};
    return oneShot(render(0.3,
                          [&](double now) {
                              // There are four notes of 50 ms each. k is clamped at 3, so the last
                              // note lasts from 0.15 s to the end and is the only one that decays.
                              const int k = std::min(3, static_cast<int>(now / 0.05));
                              const double local = now - k * 0.05;
                              return square(now * midiHz(notes[k]), 0.5) *
                                     (k == 3 ? decay(local, 0.06) : 1.0);
                          }),
                   0.55);
}

Signal chipFlash() {
    double phase = 0;
    std::size_t i = 0;
    return oneShot(render(0.6,
                          [&](double now) {
                              // The pitch rises quadratically from 300 Hz to 300 + 3200·0.36 =
                              // 1452 Hz at 0.6 s. Noise sparkle is added only after 0.3 s, and
                              // everything fades linearly to zero at 0.6 s.
                              phase += (300 + 3200 * now * now) / kRate;
                              const double sparkle = whiteNoise(i++ / 3, 12) * 0.3 * (now > 0.3 ? 1 : 0);
                              return (square(phase, 0.3) * 0.7 + sparkle) * (1 - now / 0.6);
                          }),
                   0.6);
}

Signal chipStep() {
    // The phase is now·(320 − 1500·now), so the frequency 320 − 3000·t falls from 320 Hz to 140 Hz
    // over the 60 ms.
    return oneShot(
        render(0.06, [](double now) { return triangle(now * (320 - 1500 * now)) * decay(now, 0.015); }), 0.5);
}

Signal chipDirt() {
    StateVariable f;
    f.set(2800, 1.5, kRate);
    std::size_t i = 0;
    return oneShot(
        render(0.1, [&](double now) { return f.band(whiteNoise(i++ / 2, 13)) * decay(now, 0.03); }), 0.55);
}

Signal chipExplosion() {
    LowPass lp;
    std::size_t i = 0;
    return oneShot(render(0.95,
                          [&](double now) {
                              // The cutoff sweeps from 3700 Hz down toward 200 Hz. The noise hold
                              // grows from 4 samples by one every 50 ms, so the noise coarsens;
                              // for example, at 0.5 s each value is held for 14 samples.
                              lp.set(3500 * std::exp(-now * 3) + 200, kRate);
                              const double held =
                                  whiteNoise(i++ / (4 + static_cast<std::size_t>(now * 20)), 14);
                              return lp(held) * decay(now, 0.28);
                          }),
                   0.9);
}

Signal chipClock() {
    return oneShot(render(0.12, [](double now) { return square(now * 880, 0.5) * decay(now, 0.04); }), 0.5);
}

Signal chipCover(double seconds) {
    // Random tones from a pentatonic set, one every 30 ms, like a flickering screen.
    const double scale[] = {72, 74, 76, 79, 81, 84, 86, 88};
    // 100 random picks from the eight-note set (seed 21), each lasting 30 ms, so the pattern
    // repeats every 3 s.
    Random random(21);
    std::vector<double> tones;
    for (int k = 0; k < 100; ++k)
        tones.push_back(midiHz(scale[random.below(8)]));
    return render(seconds, [&](double now) {
        const int k = static_cast<int>(now / 0.03) % 100;
        return square(now * tones[static_cast<std::size_t>(k)], 0.5) * 0.5;
    });
}

Signal chipAmoeba(double seconds) {
    Random random(22);
    Signal s = silence(seconds, kRate);
    // Blips come at random gaps of 0.06–0.16 s. Each is a 90 ms square chirp rising at 900 Hz per
    // second from a random 90–200 Hz.
    for (double at = 0; at < seconds; at += random.range(0.06, 0.16)) {
        const double f0 = random.range(90, 200);
        Signal blip =
            render(0.09, [&](double now) { return square(now * (f0 + 900 * now), 0.4) * decay(now, 0.03); });
        mixInto(s, blip, static_cast<std::size_t>(at * kRate), 0.6);
    }
    return s;
}

Signal chipMagicWall(double seconds) {
    Random random(23);
    Signal s = silence(seconds, kRate);
    // A 50 ms triangle blip at a random 1500–3000 Hz starts every 45 ms, so consecutive blips
    // overlap slightly.
    for (double at = 0; at < seconds; at += 0.045) {
        const double f = random.range(1500, 3000);
        Signal blip = render(0.05, [&](double now) { return triangle(now * f) * decay(now, 0.02); });
        mixInto(s, blip, static_cast<std::size_t>(at * kRate), 0.5);
    }
    return s;
}

Signal chipBonus(double seconds) {
    // Eight beeps per half second.
    return render(seconds, [](double now) {
        // The 0.0625 s period gives 16 beeps a second. Each beep sounds for 30 ms, followed by
        // silence.
        const double local = std::fmod(now, 0.0625);
        return square(now * 1200, 0.5) * (local < 0.03 ? decay(local, 0.012) : 0);
    });
}

// ---- the new set: softer, fuller sounds ----

Signal thud() {
    LowPass lp;
    lp.set(600, kRate);
    LowPass rumble;
    rumble.set(150, kRate);
    double phase = 0;
    std::size_t i = 0;
    return oneShot(render(0.45,
                          [&](double now) {
                              // The body's pitch falls from 117 Hz toward 42 Hz. crunch reads
                              // index i before the tail line increments it, so both noise layers
                              // use the same index with different seeds.
                              phase += (75 * std::exp(-now * 6) + 42) / kRate;
                              const double body = sine(phase) * decay(now, 0.09);
                              const double crunch = lp(whiteNoise(i, 31)) * decay(now, 0.025) * 1.5;
                              const double tail = rumble(whiteNoise(i++, 32)) * decay(now, 0.18) * 2.5;
                              return body + crunch + tail;
                          }),
                   0.85);
}

Signal bell(double base, double seconds, double brightness) {
    // Each partial's decay is scaled by seconds/0.6, so shorter bells die proportionally faster; a
    // 0.12 s bell's fundamental decays with a 0.064 s time constant. brightness^k weights the
    // partials, so 0.5 gives 1, 0.5, 0.25 and 0.125. now·400 is a 2.5 ms attack.
    const double ratios[] = {1, 2.76, 5.4, 8.93};
    const double decays[] = {0.32, 0.16, 0.08, 0.04};
    return render(seconds, [&](double now) {
        double v = 0;
        for (int k = 0; k < 4; ++k)
            v += sine(now * base * ratios[k]) * decay(now, decays[k] * seconds / 0.6) *
                 std::pow(brightness, k);
        return v * std::min(1.0, now * 400);
    });
}

Signal glassDiamond() { return oneShot(bell(1320, 0.6, 0.6), 0.55); }

Signal chimeCollect() {
    Signal s = silence(0.55, kRate);
    // Two bells play, MIDI 88 and then MIDI 95 70 ms later, over a high-passed noise burst that
    // decays with a 0.08 s time constant.
    mixInto(s, bell(midiHz(88), 0.45, 0.5), 0, 0.8);
    mixInto(s, bell(midiHz(95), 0.45, 0.5), static_cast<std::size_t>(0.07 * kRate), 0.9);
    StateVariable f;
    f.set(7000, 1.5, kRate);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] += f.high(whiteNoise(i, 33)) * 0.15 * decay(static_cast<double>(i) / kRate, 0.08);
    return oneShot(s, 0.6);
}

Signal shimmer() {
    return oneShot(render(1.0,
                          [](double now) {
                              double v = 0;
                              for (int k = 0; k < 5; ++k) {
                                  // Five partials are spaced five semitones apart from MIDI 76,
                                  // and each glides up by 30 % over the second. Each has its own
                                  // 6–10 Hz tremolo. The envelope is a half-sine over 1 s that
                                  // tapers to half.
                                  const double f = midiHz(76 + k * 5) * (1 + 0.3 * now);
                                  v += sine(now * f) * (0.5 + 0.5 * sine(now * (6 + k)));
                              }
                              return v * std::sin(kPi * std::min(1.0, now / 1.0)) * (1 - now * 0.5);
                          }),
                   0.55);
}

Signal footstep() {
    LowPass lp;
    lp.set(900, kRate);
    std::size_t i = 0;
    return oneShot(render(0.1,
                          [&](double now) {
                              // 1 + sine(now·110) ranges over 0..2, which pulses the low-passed
                              // noise at 110 Hz.
                              return lp(whiteNoise(i++, 34)) * decay(now, 0.02) * (1 + sine(now * 110));
                          }),
                   0.4);
}

Signal dig() {
    StateVariable f;
    std::size_t i = 0;
    Random random(35);
    std::vector<double> grit;
    // The grit pattern has 64 steps, about 30 % loud (1.0) and the rest 0.3, stepped through at
    // 350 per second. The band-pass sweeps from 1800 Hz down to 1260 Hz at 0.18 s.
    for (int k = 0; k < 64; ++k)
        grit.push_back(random.uniform() > 0.7 ? 1.0 : 0.3);
    return oneShot(render(0.18,
                          [&](double now) {
                              f.set(1800 - 3000 * now, 2.0, kRate);
                              const double g = grit[static_cast<std::size_t>(now * 350) % 64];
                              return f.band(whiteNoise(i++, 36)) * g * decay(now, 0.05);
                          }),
                   0.6);
}

Signal boom() {
    LowPass lp;
    double phase = 0;
    std::size_t i = 0;
    Random random(37);
    return oneShot(render(1.4,
                          [&](double now) {
                              phase += (60 * std::exp(-now * 3) + 30) / kRate;
                              lp.set(2500 * std::exp(-now * 4) + 120, kRate);
                              const double body = sine(phase) * decay(now, 0.35);
                              const double blast = lp(whiteNoise(i++, 38)) * decay(now, 0.4) * 2;
                              // On about 0.3 % of samples a random spike is added, decaying over
                              // the 1.4 s.
                              const double crackle =
                                  random.uniform() > 0.997 ? random.range(-1, 1) * decay(now, 0.5) : 0;
                              return body + blast + crackle;
                          }),
                   0.95);
}

Signal tick() {
    StateVariable f;
    f.set(1900, 8, kRate);
    std::size_t i = 0;
    return oneShot(render(0.08,
                          [&](double now) {
                              // A 40-sample noise click rings through a narrow band-pass at 1900
                              // Hz, with a short 420 Hz ping added. i is incremented after the
                              // read, so the click covers samples 0–39.
                              const double click = i < 40 ? whiteNoise(i, 39) : 0;
                              ++i;
                              return f.band(click) * 4 + sine(now * 420) * decay(now, 0.01) * 0.4;
                          }),
                   0.5);
}

Signal pad(double seconds) {
    // Partials chosen to be whole cycles of the loop, plus a slow tremolo.
    const double loop = 1.6;
    // snap rounds a frequency to whole cycles per 1.6 s, the nominal loop length. MIDI 69 (440 Hz)
    // stays exact, while MIDI 72 (≈523.25 Hz) becomes 837/1.6 = 523.125 Hz. The tremolo's argument
    // now/1.6·4 gives 2.5 Hz, four cycles per loop.
    auto snap = [&](double hz) { return std::round(hz * loop) / loop; };
    const double notes[] = {69, 72, 76, 81};
    return render(seconds, [&](double now) {
        double v = 0;
        for (double n : notes)
            v += sine(now * snap(midiHz(n))) + 0.4 * sine(now * snap(midiHz(n) * 1.004));
        return v * (0.75 + 0.25 * sine(now / loop * 4));
    });
}

Signal bubbling(double seconds) {
    Random random(40);
    StateVariable f;
    f.set(300, 0.7, kRate);
    Signal s = render(seconds, [&](double now) {
        // Noise indexed by sample number is low-passed at 300 Hz. Pops are 70 ms half-sine chirps
        // from a random 160–420 Hz, placed at random gaps of 0.05–0.2 s.
        return f.low(whiteNoise(static_cast<std::size_t>(now * kRate), 41)) * 0.5;
    });
    for (double at = 0; at < seconds; at += random.range(0.05, 0.2)) {
        const double f0 = random.range(160, 420);
        Signal pop = render(
            0.07, [&](double now) { return sine(now * (f0 + 2500 * now)) * std::sin(kPi * now / 0.07); });
        mixInto(s, pop, static_cast<std::size_t>(at * kRate), 0.5);
    }
    return s;
}

Signal ethereal(double seconds) {
    const double loop = 1.6;
    auto snap = [&](double hz) { return std::round(hz * loop) / loop; };
    Random random(42);
    Signal s = render(seconds, [&](double now) {
        // 220, 330 and 440 Hz already fit whole cycles in 1.6 s. The 440 Hz layer swells at 1.25
        // Hz, two cycles per loop, under random 0.25 s bells at 1800–3600 Hz.
        return sine(now * snap(220)) * 0.5 + sine(now * snap(330)) * 0.35 +
               sine(now * snap(440.0)) * 0.25 * (0.5 + 0.5 * sine(now / loop * 2));
    });
    for (double at = 0; at < seconds; at += random.range(0.08, 0.2))
        mixInto(s, bell(random.range(1800, 3600), 0.25, 0.3), static_cast<std::size_t>(at * kRate), 0.25);
    return s;
}

Signal coins(double seconds) {
    Signal s = silence(seconds, kRate);
    int k = 0;
    // Bells at 2637 Hz and 3136 Hz alternate every 50 ms. Their start times continue 0.2 s past
    // `seconds`.
    for (double at = 0; at < seconds + 0.2; at += 0.05, ++k)
        mixInto(s, bell(k % 2 ? 2637 : 3136, 0.12, 0.4), static_cast<std::size_t>(at * kRate), 0.7);
    return s;
}

} // namespace

std::vector<SoundFile> makeSamples() {
    // The chip loops crossfade over 0.05 s. The other loops use 0.1 s, except the two bonus loops,
    // which use 0.01 s and 0.02 s.
    const double fade = 0.05;
    std::vector<SoundFile> out = {
        {"_kamien.wav", chipBoulder(), kRate, false},
        {"_diament.wav", chipDiamond(), kRate, false},
        {"_diazebr.wav", chipCollect(), kRate, false},
        {"_blysk.wav", chipFlash(), kRate, false},
        {"_puste.wav", chipStep(), kRate, false},
        {"_ziemia.wav", chipDirt(), kRate, false},
        {"_wybuch.wav", chipExplosion(), kRate, false},
        {"_zegar.wav", chipClock(), kRate, false},
        {"_miganie.wav", loopOf(1.2, fade, 0.45, chipCover), kRate, true},
        {"_lawa.wav", loopOf(1.2, fade, 0.5, chipAmoeba), kRate, true},
        {"_mur.wav", loopOf(0.9, fade, 0.45, chipMagicWall), kRate, true},
        {"_konieccz.wav", loopOf(0.5, 0.01, 0.45, chipBonus), kRate, true},
        {"kamien.wav", thud(), kRate, false},
        {"diament.wav", glassDiamond(), kRate, false},
        {"diazebr.wav", chimeCollect(), kRate, false},
        {"blysk.wav", shimmer(), kRate, false},
        {"puste.wav", footstep(), kRate, false},
        {"ziemia.wav", dig(), kRate, false},
        {"wybuch.wav", boom(), kRate, false},
        {"zegar.wav", tick(), kRate, false},
        {"miganie.wav", loopOf(1.6, 0.1, 0.4, pad), kRate, true},
        {"lawa.wav", loopOf(2.0, 0.1, 0.5, bubbling), kRate, true},
        {"mur.wav", loopOf(1.6, 0.1, 0.45, ethereal), kRate, true},
        {"konieccz.wav", loopOf(0.4, 0.02, 0.45, coins), kRate, true},
    };
    return out;
}

} // namespace assetgen
