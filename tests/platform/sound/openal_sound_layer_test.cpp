#include "platform/sound/openal_sound_layer.h"
#include "tests/support/pipe_in_place.h"
#include "tests/support/sound_files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// A 16-bit PCM WAV file of any rate and channel count, written byte by byte:
// the library's own writer refuses rates past reason.
std::string waveFile(uint32_t rate, uint16_t channels, const std::vector<int16_t>& interleaved) {
    std::string bytes;
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(value >> (8 * i) & 0xff);
    };
    const auto data = static_cast<uint32_t>(interleaved.size() * 2);
    bytes += "RIFF";
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(channels, 2);
    put(rate, 4);
    put(static_cast<uint32_t>(uint64_t{rate} * channels * 2), 4);
    put(channels * 2u, 2);
    put(16, 2);
    bytes += "data";
    put(data, 4);
    for (const int16_t value : interleaved)
        put(static_cast<uint16_t>(value), 2);
    return bytes;
}

// Limits the process's address space to what it has now and `headroom` more:
// past that an allocation fails at once, however much memory the machine has.
// For a child process of a death test, which ends with the test. Under
// AddressSanitizer the address space already holds the shadow's reservation,
// so there the bound is loose: the plain build is the one that holds the
// decoder to it.
void limitAddressSpace(uint64_t headroom) {
    uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + headroom;
    const rlimit bound{limit, limit};
    if (setrlimit(RLIMIT_AS, &bound) != 0)
        std::exit(2);
}

// Far below what the claims in these tests would take, far above what reading
// the files needs.
constexpr uint64_t kHeadroom = uint64_t{512} << 20;

// In the death test's child: ends it with 0 when `check` holds, else with 1
// after saying why on the error stream, which the test then shows.
[[noreturn]] void endWith(const std::function<std::string()>& check) {
    const std::string wrong = check();
    if (!wrong.empty())
        std::fprintf(stderr, "%s\n", wrong.c_str());
    std::exit(wrong.empty() ? 0 : 1);
}

constexpr int kOutputRate = 44100;
// Louder than the driver's dither, which keeps silence at a sample or two.
constexpr int kSilence = 64;

// The frames the driver has written so far, 16-bit stereo interleaved. Read
// while it writes, too: the chunk sizes are filled in only when it closes, so
// until then the data runs to the end of the file.
std::vector<int16_t> writtenFrames() {
    const std::string file = test::readFile(waveOutput());
    std::size_t at = 12; // past "RIFF", its size and "WAVE"
    while (at + 8 <= file.size()) {
        uint32_t size = 0;
        for (int i = 3; i >= 0; --i)
            size = size << 8 | static_cast<unsigned char>(file[at + 4 + static_cast<std::size_t>(i)]);
        if (file.compare(at, 4, "data") == 0) {
            const std::size_t rest = file.size() - at - 8;
            const std::size_t bytes = (size == 0 ? rest : std::min<std::size_t>(size, rest)) / 4 * 4;
            std::vector<int16_t> pcm(bytes / 2);
            std::memcpy(pcm.data(), file.data() + at + 8, bytes);
            return pcm;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// The first frame either channel of which is not silent; none when all are.
std::optional<std::size_t> firstSound(const std::vector<int16_t>& pcm) {
    const auto loud =
        std::find_if(pcm.begin(), pcm.end(), [](int16_t sample) { return std::abs(sample) > kSilence; });
    if (loud == pcm.end())
        return std::nullopt;
    return static_cast<std::size_t>(loud - pcm.begin()) / 2;
}

std::size_t framesOf(double seconds) { return static_cast<std::size_t>(seconds * kOutputRate); }

// Keeps the layer updated, as the game does, until `done` holds for what the
// driver has written. It writes in real time, and on a loaded machine a sound
// may start well after the device opened: that only takes longer. False when
// a generous deadline passes first.
bool runUntil(OpenAlSoundLayer& layer, const std::function<bool(const std::vector<int16_t>&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        layer.update();
        if (done(writtenFrames()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return false;
}

// Until the output holds `seconds` of sound after its first frame that is not
// silent; returns that frame.
std::optional<std::size_t> runUntilHeardFor(OpenAlSoundLayer& layer, double seconds) {
    std::optional<std::size_t> first;
    const bool heard = runUntil(layer, [&](const std::vector<int16_t>& pcm) {
        first = firstSound(pcm);
        return first && pcm.size() / 2 >= *first + framesOf(seconds);
    });
    return heard ? first : std::nullopt;
}

struct Levels {
    double left = 0, right = 0;
};

// RMS of each channel of the closed output over `seconds` from frame `from`;
// the window must be there whole.
Levels levels(std::size_t from, double seconds) {
    const std::vector<int16_t> pcm = writtenFrames();
    const std::size_t to = from + framesOf(seconds);
    EXPECT_GE(pcm.size() / 2, to) << "the output ends inside the window";
    double sl = 0, sr = 0;
    std::size_t n = 0;
    for (std::size_t i = from; i < std::min(to, pcm.size() / 2); ++i, ++n) {
        sl += std::pow(pcm[2 * i], 2);
        sr += std::pow(pcm[2 * i + 1], 2);
    }
    Levels l;
    if (n > 0) {
        l.left = std::sqrt(sl / static_cast<double>(n));
        l.right = std::sqrt(sr / static_cast<double>(n));
    }
    return l;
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
    // Looping, so that it still plays whenever the test asks, however late.
    layer.sampleSetLoop(sample, true);
    layer.setSfxMasterVolume(255);
    const int channel = layer.playSound(sample, false);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(layer.isPlaying(channel));
    const auto first = runUntilHeardFor(layer, 0.3);
    ASSERT_TRUE(first) << "no sound reached the device";
    EXPECT_TRUE(layer.isPlaying(channel));
    layer.stopSound(channel);
    EXPECT_FALSE(layer.isPlaying(channel));
    layer.close();
    const Levels l = levels(*first, 0.3);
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
        // Within the tone's 0.4 seconds.
        const auto first = runUntilHeardFor(layer, 0.3);
        ASSERT_TRUE(first) << "no sound reached the device, x " << x;
        layer.close();
        const Levels l = levels(*first, 0.3);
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
    const int channel = layer.playSound(layer.sampleLoad(tone_, false), false);
    ASSERT_GE(channel, 0);
    // Silence has no first frame to measure from: the source reports the end
    // once the mixer has played the whole tone, and the output holds it then.
    std::size_t playedTo = 0;
    ASSERT_TRUE(runUntil(layer, [&](const std::vector<int16_t>& pcm) {
        if (playedTo == 0 && !layer.isPlaying(channel))
            playedTo = pcm.size() / 2 + framesOf(0.05);
        return playedTo > 0 && pcm.size() / 2 >= playedTo;
    })) << "the tone never ended";
    layer.close();
    const auto heard = firstSound(writtenFrames());
    EXPECT_FALSE(heard.has_value()) << "heard from frame " << heard.value_or(0);

    fs::remove(waveOutput());
    ASSERT_TRUE(layer.init(SoundLayer::kDeviceOutput, 44100, 32));
    layer.setSfxMasterVolume(0);
    const int stream = layer.streamOpen(music, true);
    ASSERT_NE(stream, 0) << layer.errorText();
    const int streamChannel = layer.streamPlay(stream, true);
    layer.setVolumeAbsolute(streamChannel, 255);
    layer.setPaused(streamChannel, false);
    // Six times the stream's length, past the second its buffers hold at the
    // start: it has to loop and be refilled.
    const auto first = runUntilHeardFor(layer, 1.5);
    ASSERT_TRUE(first) << "the stream never reached the device";
    layer.close();
    EXPECT_GT(levels(*first + framesOf(1.25), 0.25).left, 500);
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

TEST(PcmFile, DecodesInPiecesUpToTheBoundAndRefusesASoundPastIt) {
    // Two channels of 40000 frames: more than one piece of the decoder.
    std::vector<int16_t> values(80000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int16_t>(static_cast<int>(i * 7 % 65536) - 32768);
    const std::string path = (scratch() / "long.wav").string();
    test::writeFile(path, waveFile(22050, 2, values));
    PcmSound pcm;
    std::string error;
    ASSERT_TRUE(decodeSoundFile(path, pcm, error, 80000)) << error;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.samples, values);
    EXPECT_FALSE(decodeSoundFile(path, pcm, error, 79999));
    EXPECT_EQ(error, soundTooLongMessage(79999));
    EXPECT_TRUE(pcm.samples.empty());
    EXPECT_EQ(pcm.channels, 0);
}

// A named pipe, a device or a folder in a sound's place is refused as a
// sample and as a stream, at once: never waited on, never decoded.
TEST(PcmFile, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    const test::TempFolder folder;
    const test::PipeInPlace pipe(folder.dir() / "pipe.ogg");
    fs::create_symlink(folder.dir() / "pipe.ogg", folder.dir() / "pipe link.ogg");
    fs::create_symlink("/dev/zero", folder.dir() / "device.wav");
    fs::create_directory(folder.dir() / "folder.wav");
    for (const char* name : {"pipe.ogg", "pipe link.ogg", "device.wav", "folder.wav"}) {
        const std::string path = (folder.dir() / name).string();
        PcmSound pcm;
        std::string error;
        EXPECT_FALSE(decodeSoundFile(path, pcm, error)) << name;
        EXPECT_EQ(error, "not a regular file") << name;
        PcmStream stream;
        error.clear();
        EXPECT_FALSE(stream.open(path, true, error)) << name;
        EXPECT_EQ(error, "not a regular file") << name;
        EXPECT_FALSE(stream.isOpen()) << name;
    }
    EXPECT_FALSE(pipe.blocked()) << "an open waited for a writer of the pipe";

    PcmSound pcm;
    std::string error;
    EXPECT_FALSE(decodeSoundFile((folder.dir() / "missing.wav").string(), pcm, error));
    EXPECT_EQ(error, std::strerror(ENOENT));
}

TEST(PcmFile, MoreChannelsThanTheDeviceTakesAreMixedDownToOne) {
    const std::vector<int16_t> threeChannels{3, 6, 9, -30, -60, -90, 32767, 32767, 32767};
    EXPECT_EQ(downmixToMono(threeChannels, 3), (std::vector<int16_t>{6, -60, 32767}));
    EXPECT_EQ(downmixToMono(threeChannels, 1), threeChannels);
}

// A header that claims 2^28 or 2^35 frames of 8 channels (gigabytes to
// terabytes), or a length it does not know, over no sound at all: refused as
// holding no sound, as a sample and as a stream, within a few hundred
// megabytes of address space.
TEST(PcmFileDeathTest, AHeaderClaimingFarMoreThanTheFileHoldsTakesNoMemoryForIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const uint64_t frames : {uint64_t{1} << 28, uint64_t{1} << 35, uint64_t{0}}) {
        const std::string path = (scratch() / ("claim" + std::to_string(frames) + ".wav")).string();
        test::writeFile(path, test::flacHeaderOnly(frames));
        ASSERT_EQ(test::readFile(path).size(), 42u);
        EXPECT_EXIT(
            {
                limitAddressSpace(kHeadroom);
                endWith([&]() -> std::string {
                    OpenAlSoundLayer layer;
                    if (!layer.init(SoundLayer::kNoOutput, 44100, 32))
                        return "no layer: " + layer.errorText();
                    if (layer.sampleLoad(path, false) != 0)
                        return "the sample was taken";
                    if (layer.errorText() != "the file holds no sound")
                        return "the sample was refused with: " + layer.errorText();
                    if (layer.streamOpen(path, true) != 0)
                        return "the stream was taken";
                    return {};
                });
            },
            ::testing::ExitedWithCode(0), "")
            << frames << " frames claimed";
    }
}

// A stream at a rate of 2^31 - 1 with 8 channels: a quarter of a second of it
// would be 8 GiB. Each read decodes no more than its bound, also while the
// device plays it.
TEST(PcmFileDeathTest, AStreamsRateAndChannelsSizeNoReadPastItsBound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kChannels = 8;
    const std::vector<int16_t> values(static_cast<std::size_t>(kChannels) * 40000, 1000);
    const std::string path = (scratch() / "fast.wav").string();
    test::writeFile(path, waveFile(0x7fffffff, kChannels, values));
    fs::remove(waveOutput());
    EXPECT_EXIT(
        {
            limitAddressSpace(kHeadroom);
            endWith([&]() -> std::string {
                PcmStream stream;
                std::string error;
                if (!stream.open(path, true, error))
                    return "not opened: " + error;
                if (stream.rate() != 0x7fffffff || stream.channels() != kChannels)
                    return "not the file written";
                const std::size_t read = stream.read(int64_t{1} << 40).size();
                if (read != static_cast<std::size_t>(kMaxStreamReadValues / kChannels * kChannels))
                    return "one read gave " + std::to_string(read) + " values";
                OpenAlSoundLayer layer;
                if (!layer.init(SoundLayer::kDeviceOutput, 44100, 32))
                    return "no device: " + layer.errorText();
                const int handle = layer.streamOpen(path, true);
                if (handle == 0)
                    return "the layer refused the stream: " + layer.errorText();
                if (layer.streamPlay(handle, false) < 0)
                    return "the stream does not play";
                layer.update();
                layer.close();
                return {};
            });
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PcmFile, AStreamOfALengthPastWhatMillisecondsHoldGivesTheLongest) {
    // A real stream whose header does not know its length: the library takes
    // the longest one there is.
    const fs::path path = scratch() / "unknown.flac";
    writeSound(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 0.5, 440);
    std::string bytes = test::readFile(path);
    ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
    bytes[21] = static_cast<char>(bytes[21] & 0xf0);
    std::fill(bytes.begin() + 22, bytes.begin() + 26, '\0');
    test::writeFile(path, bytes);
    OpenAlSoundLayer layer;
    ASSERT_TRUE(layer.init(SoundLayer::kNoOutput, 44100, 32));
    const int stream = layer.streamOpen(path.string(), true);
    ASSERT_NE(stream, 0) << layer.errorText();
    EXPECT_EQ(layer.streamLengthMs(stream), std::numeric_limits<int>::max());
    layer.close();
}

} // namespace
} // namespace qx7k
