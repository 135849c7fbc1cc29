#include "platform/sound/openal_sound_layer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace qx7k {
namespace {

namespace fs = std::filesystem;

// One folder for the whole program: the driver's settings name it before the first test.
const fs::path& scratch() {
    static const test::TempFolder folder;
    return folder.dir();
}
fs::path waveOutput() { return scratch() / "out.wav"; }

// OpenAL Soft's file-writing driver stands in for a sound card; its settings
// must be in place before the library is first used.
class WaveDriver : public ::testing::Environment {
public:
    void SetUp() override {
        const fs::path conf = scratch() / "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\n"
                               "sample-type = int16\nhrtf = false\n[wave]\nfile = "
                            << waveOutput().string() << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_LOGLEVEL", "0", 1);
    }
};
const auto* const kWaveDriver = ::testing::AddGlobalTestEnvironment(new WaveDriver);

void writeSound(const fs::path& path, int format, int rate, double seconds, double hz) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<short> pcm(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<short>(12000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
    sf_writef_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(f);
}

struct Levels {
    double left = 0, right = 0;
    sf_count_t frames = 0;
};

// RMS of each channel of the driver's output, from `from` seconds on.
Levels levels(double from = 0) {
    SF_INFO info{};
    SNDFILE* f = sf_open(waveOutput().c_str(), SFM_READ, &info);
    Levels l;
    if (!f)
        return l;
    std::vector<short> pcm(static_cast<std::size_t>(info.frames * info.channels));
    l.frames = sf_readf_short(f, pcm.data(), info.frames);
    sf_close(f);
    const auto start = static_cast<std::size_t>(from * info.samplerate);
    double sl = 0, sr = 0;
    std::size_t n = 0;
    for (std::size_t i = start; i < static_cast<std::size_t>(l.frames); ++i, ++n) {
        sl += std::pow(pcm[i * static_cast<std::size_t>(info.channels)], 2);
        sr += std::pow(pcm[i * static_cast<std::size_t>(info.channels) + 1], 2);
    }
    if (n > 0) {
        l.left = std::sqrt(sl / static_cast<double>(n));
        l.right = std::sqrt(sr / static_cast<double>(n));
    }
    return l;
}

// Keeps the layer updated, as the game does, until the driver has written
// `seconds` of sound; it writes in real time, so a loaded machine only takes
// longer. False when a generous deadline passes first.
bool runUntilWritten(OpenAlSoundLayer& layer, double seconds) {
    const auto wanted = static_cast<std::uintmax_t>(44 + seconds * 44100 * 4); // header, 16-bit stereo
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        layer.update();
        std::error_code missing;
        const std::uintmax_t size = fs::file_size(waveOutput(), missing);
        if (!missing && size >= wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return false;
}

class SoundLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tone_ = (scratch() / "tone.wav").string();
        writeSound(tone_, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 0.4, 440);
        fs::remove(waveOutput());
    }
    std::string tone_;
};

TEST_F(SoundLayerTest, PlayingASampleReachesTheDevice) {
    OpenAlSoundLayer layer;
    ASSERT_TRUE(layer.init(SoundLayer::kDeviceOutput, 44100, 32)) << layer.errorText();
    ASSERT_TRUE(layer.hasDevice());
    const int sample = layer.sampleLoad(tone_, false);
    ASSERT_NE(sample, 0) << layer.errorText();
    layer.setSfxMasterVolume(255);
    const int channel = layer.playSound(sample, false);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(layer.isPlaying(channel));
    ASSERT_TRUE(runUntilWritten(layer, 0.3));
    layer.close();
    const Levels l = levels();
    EXPECT_GT(l.frames, 0);
    EXPECT_GT(l.left, 500);
    EXPECT_GT(l.right, 500);
}

TEST_F(SoundLayerTest, ASoundOnTheLeftIsLouderOnTheLeft) {
    // The game's listener: looking along -z with its top along -y (left-handed),
    // which leaves +x on the right.
    for (const float x : {-10.0f, 10.0f}) {
        fs::remove(waveOutput());
        OpenAlSoundLayer layer;
        ASSERT_TRUE(layer.init(SoundLayer::kDeviceOutput, 44100, 32));
        layer.setListener({0, 0, 5}, {0, 0, -1}, {0, -1, 0});
        const int sample = layer.sampleLoad(tone_, true);
        layer.sampleSetMinMaxDistance(sample, 5, 500);
        const int channel = layer.playSound(sample, true);
        layer.set3DAttributes(channel, {x, 0, 0});
        layer.setPaused(channel, false);
        ASSERT_TRUE(runUntilWritten(layer, 0.3));
        layer.close();
        const Levels l = levels();
        if (x < 0)
            EXPECT_GT(l.left, 1.5 * l.right) << l.left << " " << l.right;
        else
            EXPECT_GT(l.right, 1.5 * l.left) << l.left << " " << l.right;
    }
}

TEST_F(SoundLayerTest, MasterVolumeZeroSilencesSamplesButNotAnAbsoluteStream) {
    const std::string music = (scratch() / "music.ogg").string();
    writeSound(music, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 0.25, 330);
    OpenAlSoundLayer layer;
    ASSERT_TRUE(layer.init(SoundLayer::kDeviceOutput, 44100, 32));
    layer.setSfxMasterVolume(0);
    layer.playSound(layer.sampleLoad(tone_, false), false);
    ASSERT_TRUE(runUntilWritten(layer, 0.2));
    layer.close();
    EXPECT_LT(levels().left, 50);

    fs::remove(waveOutput());
    ASSERT_TRUE(layer.init(SoundLayer::kDeviceOutput, 44100, 32));
    layer.setSfxMasterVolume(0);
    const int stream = layer.streamOpen(music, true);
    ASSERT_NE(stream, 0) << layer.errorText();
    const int channel = layer.streamPlay(stream, true);
    layer.setVolumeAbsolute(channel, 255);
    layer.setPaused(channel, false);
    // Four times the stream's length: it has to loop and be refilled.
    ASSERT_TRUE(runUntilWritten(layer, 1.0));
    layer.close();
    const Levels late = levels(0.75);
    EXPECT_GT(late.left, 500);
}

TEST_F(SoundLayerTest, StreamLengthSeekAndTime) {
    const std::string music = (scratch() / "music.ogg").string();
    writeSound(music, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2.0, 330);
    for (int output : {SoundLayer::kNoOutput, SoundLayer::kDeviceOutput}) {
        OpenAlSoundLayer layer;
        ASSERT_TRUE(layer.init(output, 44100, 32));
        const int stream = layer.streamOpen(music, true);
        ASSERT_NE(stream, 0);
        EXPECT_EQ(layer.streamLengthMs(stream), 2000);
        const int channel = layer.streamPlay(stream, true);
        ASSERT_GE(channel, 0);
        layer.streamSetTimeMs(stream, 1500);
        EXPECT_NEAR(layer.streamTimeMs(stream), 1500, 30);
        layer.streamClose(stream);
        EXPECT_EQ(layer.streamLengthMs(stream), 0);
        layer.setPaused(channel, false); // stale: ignored
        layer.close();
    }
}

TEST_F(SoundLayerTest, NoOutputDecodesEverythingPlaysNothingAndEveryCallWorks) {
    const std::string music = (scratch() / "music.ogg").string();
    writeSound(music, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 0.5, 330);
    OpenAlSoundLayer layer;
    ASSERT_TRUE(layer.init(SoundLayer::kNoOutput, 44100, 32));
    EXPECT_FALSE(layer.hasDevice());
    const int sample = layer.sampleLoad(tone_, true);
    ASSERT_NE(sample, 0);
    EXPECT_EQ(layer.sampleLoad((scratch() / "missing.wav").string(), false), 0);
    EXPECT_FALSE(layer.errorText().empty());
    const std::string broken = (scratch() / "broken.wav").string();
    std::ofstream(broken) << "RIFF but not a sound";
    EXPECT_EQ(layer.sampleLoad(broken, false), 0);

    layer.sampleSetMinMaxDistance(sample, 50, 500);
    layer.sampleSetLoop(sample, true);
    layer.setListener({0, 0, 5}, {0, 0, -1}, {0, -1, 0});
    layer.setSfxMasterVolume(200);
    const int channel = layer.playSound(sample, true);
    ASSERT_GE(channel, 0);
    layer.set3DAttributes(channel, {1, 2, 3});
    layer.setFrequency(channel, 20000);
    layer.setVolumeAbsolute(channel, 100);
    layer.setPaused(channel, false);
    EXPECT_TRUE(layer.isPlaying(channel));
    const int stream = layer.streamOpen(music, true);
    ASSERT_NE(stream, 0);
    EXPECT_EQ(layer.streamOpen((scratch() / "missing.ogg").string(), true), 0);
    const int streamChannel = layer.streamPlay(stream, false);
    ASSERT_GE(streamChannel, 0);
    layer.update();
    layer.stopSound(channel);
    EXPECT_FALSE(layer.isPlaying(channel));
    layer.stopSound(channel);
    layer.close();
    EXPECT_FALSE(fs::exists(waveOutput()));
}

TEST_F(SoundLayerTest, ChannelsAreReusedAndStaleHandlesIgnored) {
    OpenAlSoundLayer layer;
    ASSERT_TRUE(layer.init(SoundLayer::kNoOutput, 44100, 2));
    const int loop = layer.sampleLoad(tone_, false);
    layer.sampleSetLoop(loop, true);
    const int a = layer.playSound(loop, false);
    const int b = layer.playSound(loop, false);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(layer.playSound(loop, false), -1); // both looping channels busy
    layer.stopSound(a);
    const int c = layer.playSound(loop, false);
    ASSERT_GE(c, 0);
    EXPECT_NE(c, a);
    EXPECT_FALSE(layer.isPlaying(a));
    layer.stopSound(a); // stale: must not stop c
    EXPECT_TRUE(layer.isPlaying(c));
    // A one-shot ends; its channel is free again after the update.
    const int shot = layer.sampleLoad(tone_, false);
    layer.stopSound(b);
    const int d = layer.playSound(shot, false);
    layer.update();
    EXPECT_FALSE(layer.isPlaying(d));
    EXPECT_GE(layer.playSound(shot, false), 0);
}

} // namespace
} // namespace qx7k
