#include "sounds.h"

#include <functional>

namespace assetgen {
namespace {

constexpr int R = kSampleRate;

// Renders seconds of sound from a function of time.
Signal render(double seconds, const std::function<double(double t)>& f, int rate = R) {
    Signal s = silence(seconds, rate);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = f(static_cast<double>(i) / rate);
    return s;
}

double decay(double t, double time) { return std::exp(-t / time); }

// Deterministic white noise in -1..1 per sample index.
double whiteNoise(std::size_t i, uint32_t seed) {
    return 2 * latticeValue(static_cast<int>(i & 0xffff), static_cast<int>(i >> 16), seed) - 1;
}

Signal oneShot(Signal s, double peak) {
    normalise(s, peak);
    fadeEdges(s, 16, 64);
    return s;
}

// A loop from a rendering of `seconds` plus a fade's worth more. The loop ends
// where the rendering itself steps least from one sample to the next (within
// the last 30 ms), since that step becomes the seam.
Signal loopOf(double seconds, double fadeSeconds, double peak, const std::function<Signal(double)>& make) {
    const Signal rendered = make(seconds + fadeSeconds);
    const auto nominal = static_cast<std::size_t>(seconds * R);
    std::size_t length = nominal;
    for (std::size_t l = nominal - static_cast<std::size_t>(0.03 * R); l <= nominal; ++l)
        if (std::fabs(rendered[l] - rendered[l - 1]) < std::fabs(rendered[length] - rendered[length - 1]))
            length = l;
    Signal s = crossfadeLoop(rendered, length, static_cast<std::size_t>(fadeSeconds * R));
    normalise(s, peak);
    return s;
}

// ---- the older set: square waves and stepped noise ----

Signal chipBoulder() {
    double phase = 0;
    LowPass lp;
    lp.set(1800, R);
    std::size_t i = 0;
    return oneShot(render(0.2,
                          [&](double t) {
                              phase += (90 - 200 * t) / R;
                              const double held = whiteNoise(i++ / 6, 11);
                              return 0.6 * square(phase) * decay(t, 0.05) + lp(held) * decay(t, 0.06);
                          }),
                   0.8);
}

Signal chipDiamond() {
    return oneShot(render(0.28,
                          [](double t) {
                              const double a = square(t * 1568, 0.25) * decay(t, 0.07);
                              const double b =
                                  t > 0.035 ? square((t - 0.035) * 2093, 0.25) * decay(t - 0.035, 0.08) : 0;
                              return a + 0.8 * b;
                          }),
                   0.6);
}

Signal chipCollect() {
    const double notes[] = {83, 88, 95, 100};
    return oneShot(render(0.3,
                          [&](double t) {
                              const int k = std::min(3, static_cast<int>(t / 0.05));
                              const double local = t - k * 0.05;
                              return square(t * midiHz(notes[k]), 0.5) * (k == 3 ? decay(local, 0.06) : 1.0);
                          }),
                   0.55);
}

Signal chipFlash() {
    double phase = 0;
    std::size_t i = 0;
    return oneShot(render(0.6,
                          [&](double t) {
                              phase += (300 + 3200 * t * t) / R;
                              const double sparkle = whiteNoise(i++ / 3, 12) * 0.3 * (t > 0.3 ? 1 : 0);
                              return (square(phase, 0.3) * 0.7 + sparkle) * (1 - t / 0.6);
                          }),
                   0.6);
}

Signal chipStep() {
    return oneShot(render(0.06, [](double t) { return triangle(t * (320 - 1500 * t)) * decay(t, 0.015); }),
                   0.5);
}

Signal chipDirt() {
    StateVariable f;
    f.set(2800, 1.5, R);
    std::size_t i = 0;
    return oneShot(render(0.1, [&](double t) { return f.band(whiteNoise(i++ / 2, 13)) * decay(t, 0.03); }),
                   0.55);
}

Signal chipExplosion() {
    LowPass lp;
    std::size_t i = 0;
    return oneShot(render(0.95,
                          [&](double t) {
                              lp.set(3500 * std::exp(-t * 3) + 200, R);
                              const double held =
                                  whiteNoise(i++ / (4 + static_cast<std::size_t>(t * 20)), 14);
                              return lp(held) * decay(t, 0.28);
                          }),
                   0.9);
}

Signal chipClock() {
    return oneShot(render(0.12, [](double t) { return square(t * 880, 0.5) * decay(t, 0.04); }), 0.5);
}

Signal chipCover(double seconds) {
    // Random tones from a pentatonic set, one every 30 ms, like a flickering screen.
    const double scale[] = {72, 74, 76, 79, 81, 84, 86, 88};
    Random random(21);
    std::vector<double> tones;
    for (int k = 0; k < 100; ++k)
        tones.push_back(midiHz(scale[random.below(8)]));
    return render(seconds, [&](double t) {
        const int k = static_cast<int>(t / 0.03) % 100;
        return square(t * tones[static_cast<std::size_t>(k)], 0.5) * 0.5;
    });
}

Signal chipAmoeba(double seconds) {
    Random random(22);
    Signal s = silence(seconds, R);
    for (double at = 0; at < seconds; at += random.range(0.06, 0.16)) {
        const double f0 = random.range(90, 200);
        Signal blip =
            render(0.09, [&](double t) { return square(t * (f0 + 900 * t), 0.4) * decay(t, 0.03); });
        mixInto(s, blip, static_cast<std::size_t>(at * R), 0.6);
    }
    return s;
}

Signal chipMagicWall(double seconds) {
    Random random(23);
    Signal s = silence(seconds, R);
    for (double at = 0; at < seconds; at += 0.045) {
        const double f = random.range(1500, 3000);
        Signal blip = render(0.05, [&](double t) { return triangle(t * f) * decay(t, 0.02); });
        mixInto(s, blip, static_cast<std::size_t>(at * R), 0.5);
    }
    return s;
}

Signal chipBonus(double seconds) {
    // Eight beeps per half second.
    return render(seconds, [](double t) {
        const double local = std::fmod(t, 0.0625);
        return square(t * 1200, 0.5) * (local < 0.03 ? decay(local, 0.012) : 0);
    });
}

// ---- the new set: softer, fuller sounds ----

Signal thud() {
    LowPass lp;
    lp.set(600, R);
    LowPass rumble;
    rumble.set(150, R);
    double phase = 0;
    std::size_t i = 0;
    return oneShot(render(0.45,
                          [&](double t) {
                              phase += (75 * std::exp(-t * 6) + 42) / R;
                              const double body = sine(phase) * decay(t, 0.09);
                              const double crunch = lp(whiteNoise(i, 31)) * decay(t, 0.025) * 1.5;
                              const double tail = rumble(whiteNoise(i++, 32)) * decay(t, 0.18) * 2.5;
                              return body + crunch + tail;
                          }),
                   0.85);
}

Signal bell(double base, double seconds, double brightness) {
    const double ratios[] = {1, 2.76, 5.4, 8.93};
    const double decays[] = {0.32, 0.16, 0.08, 0.04};
    return render(seconds, [&](double t) {
        double v = 0;
        for (int k = 0; k < 4; ++k)
            v += sine(t * base * ratios[k]) * decay(t, decays[k] * seconds / 0.6) * std::pow(brightness, k);
        return v * std::min(1.0, t * 400);
    });
}

Signal glassDiamond() { return oneShot(bell(1320, 0.6, 0.6), 0.55); }

Signal chimeCollect() {
    Signal s = silence(0.55, R);
    mixInto(s, bell(midiHz(88), 0.45, 0.5), 0, 0.8);
    mixInto(s, bell(midiHz(95), 0.45, 0.5), static_cast<std::size_t>(0.07 * R), 0.9);
    StateVariable f;
    f.set(7000, 1.5, R);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] += f.high(whiteNoise(i, 33)) * 0.15 * decay(static_cast<double>(i) / R, 0.08);
    return oneShot(s, 0.6);
}

Signal shimmer() {
    return oneShot(render(1.0,
                          [](double t) {
                              double v = 0;
                              for (int k = 0; k < 5; ++k) {
                                  const double f = midiHz(76 + k * 5) * (1 + 0.3 * t);
                                  v += sine(t * f) * (0.5 + 0.5 * sine(t * (6 + k)));
                              }
                              return v * std::sin(kPi * std::min(1.0, t / 1.0)) * (1 - t * 0.5);
                          }),
                   0.55);
}

Signal footstep() {
    LowPass lp;
    lp.set(900, R);
    std::size_t i = 0;
    return oneShot(
        render(0.1, [&](double t) { return lp(whiteNoise(i++, 34)) * decay(t, 0.02) * (1 + sine(t * 110)); }),
        0.4);
}

Signal dig() {
    StateVariable f;
    std::size_t i = 0;
    Random random(35);
    std::vector<double> grit;
    for (int k = 0; k < 64; ++k)
        grit.push_back(random.uniform() > 0.7 ? 1.0 : 0.3);
    return oneShot(render(0.18,
                          [&](double t) {
                              f.set(1800 - 3000 * t, 2.0, R);
                              const double g = grit[static_cast<std::size_t>(t * 350) % 64];
                              return f.band(whiteNoise(i++, 36)) * g * decay(t, 0.05);
                          }),
                   0.6);
}

Signal boom() {
    LowPass lp;
    double phase = 0;
    std::size_t i = 0;
    Random random(37);
    return oneShot(render(1.4,
                          [&](double t) {
                              phase += (60 * std::exp(-t * 3) + 30) / R;
                              lp.set(2500 * std::exp(-t * 4) + 120, R);
                              const double body = sine(phase) * decay(t, 0.35);
                              const double blast = lp(whiteNoise(i++, 38)) * decay(t, 0.4) * 2;
                              const double crackle =
                                  random.uniform() > 0.997 ? random.range(-1, 1) * decay(t, 0.5) : 0;
                              return body + blast + crackle;
                          }),
                   0.95);
}

Signal tick() {
    StateVariable f;
    f.set(1900, 8, R);
    std::size_t i = 0;
    return oneShot(render(0.08,
                          [&](double t) {
                              const double click = i < 40 ? whiteNoise(i, 39) : 0;
                              ++i;
                              return f.band(click) * 4 + sine(t * 420) * decay(t, 0.01) * 0.4;
                          }),
                   0.5);
}

Signal pad(double seconds) {
    // Partials chosen to be whole cycles of the loop, plus a slow tremolo.
    const double loop = 1.6;
    auto snap = [&](double f) { return std::round(f * loop) / loop; };
    const double notes[] = {69, 72, 76, 81};
    return render(seconds, [&](double t) {
        double v = 0;
        for (double n : notes)
            v += sine(t * snap(midiHz(n))) + 0.4 * sine(t * snap(midiHz(n) * 1.004));
        return v * (0.75 + 0.25 * sine(t / loop * 4));
    });
}

Signal bubbling(double seconds) {
    Random random(40);
    StateVariable f;
    f.set(300, 0.7, R);
    Signal s = render(seconds,
                      [&](double t) { return f.low(whiteNoise(static_cast<std::size_t>(t * R), 41)) * 0.5; });
    for (double at = 0; at < seconds; at += random.range(0.05, 0.2)) {
        const double f0 = random.range(160, 420);
        Signal pop =
            render(0.07, [&](double t) { return sine(t * (f0 + 2500 * t)) * std::sin(kPi * t / 0.07); });
        mixInto(s, pop, static_cast<std::size_t>(at * R), 0.5);
    }
    return s;
}

Signal ethereal(double seconds) {
    const double loop = 1.6;
    auto snap = [&](double f) { return std::round(f * loop) / loop; };
    Random random(42);
    Signal s = render(seconds, [&](double t) {
        return sine(t * snap(220)) * 0.5 + sine(t * snap(330)) * 0.35 +
               sine(t * snap(440.0)) * 0.25 * (0.5 + 0.5 * sine(t / loop * 2));
    });
    for (double at = 0; at < seconds; at += random.range(0.08, 0.2))
        mixInto(s, bell(random.range(1800, 3600), 0.25, 0.3), static_cast<std::size_t>(at * R), 0.25);
    return s;
}

Signal coins(double seconds) {
    Signal s = silence(seconds, R);
    int k = 0;
    for (double at = 0; at < seconds + 0.2; at += 0.05, ++k)
        mixInto(s, bell(k % 2 ? 2637 : 3136, 0.12, 0.4), static_cast<std::size_t>(at * R), 0.7);
    return s;
}

} // namespace

std::vector<SoundFile> makeSamples() {
    const double fade = 0.05;
    std::vector<SoundFile> out = {
        {"_kamien.wav", chipBoulder(), R, false},
        {"_diament.wav", chipDiamond(), R, false},
        {"_diazebr.wav", chipCollect(), R, false},
        {"_blysk.wav", chipFlash(), R, false},
        {"_puste.wav", chipStep(), R, false},
        {"_ziemia.wav", chipDirt(), R, false},
        {"_wybuch.wav", chipExplosion(), R, false},
        {"_zegar.wav", chipClock(), R, false},
        {"_miganie.wav", loopOf(1.2, fade, 0.45, chipCover), R, true},
        {"_lawa.wav", loopOf(1.2, fade, 0.5, chipAmoeba), R, true},
        {"_mur.wav", loopOf(0.9, fade, 0.45, chipMagicWall), R, true},
        {"_konieccz.wav", loopOf(0.5, 0.01, 0.45, chipBonus), R, true},
        {"kamien.wav", thud(), R, false},
        {"diament.wav", glassDiamond(), R, false},
        {"diazebr.wav", chimeCollect(), R, false},
        {"blysk.wav", shimmer(), R, false},
        {"puste.wav", footstep(), R, false},
        {"ziemia.wav", dig(), R, false},
        {"wybuch.wav", boom(), R, false},
        {"zegar.wav", tick(), R, false},
        {"miganie.wav", loopOf(1.6, 0.1, 0.4, pad), R, true},
        {"lawa.wav", loopOf(2.0, 0.1, 0.5, bubbling), R, true},
        {"mur.wav", loopOf(1.6, 0.1, 0.45, ethereal), R, true},
        {"konieccz.wav", loopOf(0.4, 0.02, 0.45, coins), R, true},
    };
    return out;
}

} // namespace assetgen
