/*
 * Tests of GameSound run over a fake SoundLayer that records every call. fmodstart initialises the
 * layer, loads two sets of twelve samples, sets their distances and loops, and opens the music
 * stream paused. graj_dzwiek and stop_dzwiek then drive channels for sample slots, and
 * muzyke_wlacz and muzyke_wylacz switch and pause the streams. An injected random function always
 * returns 12345 and records its range, so the start position chosen for the background stream is
 * known. Failures during start post a message and end the program.
 */
#include "game/sound/game_sound.h"

#include "tests/support/recording_asset_host.h"

#include <gtest/gtest.h>

#include <map>

namespace qx7k {
namespace {

// A layer that records what it is asked to do.
class FakeLayer : public SoundLayer {
public:
    struct Channel {
        int sample = 0;
        // A new channel starts paused unless playSound or streamPlay is told otherwise; volume -1
        // means it was never set.
        bool paused = true;
        bool stopped = false;
        int frequency = 0;
        SoundVector position{};
        bool placed = false;
        int volume = -1;
    };
    bool initOk = true;
    int initOutput = -1;
    // Any load whose path ends in this name returns 0 and is not recorded.
    std::string failingFile;
    std::vector<std::string> loaded;
    std::map<int, std::pair<float, float>> distances;
    std::map<int, bool> loops;
    std::vector<Channel> channels;
    int master = -1;
    std::vector<std::string> streamsOpened;
    int streamsClosed = 0;
    int seekMs = -1;
    bool closed = false;

    bool init(int output, int, int) override {
        initOutput = output;
        return initOk;
    }
    void close() override { closed = true; }
    std::string errorText() const override { return "device gone"; }
    int sampleLoad(const std::string& path, bool) override {
        if (!failingFile.empty() && path.ends_with(failingFile))
            return 0;
        loaded.push_back(path);
        // Sample ids count up from 1 in load order, so slot k's sample is k + 1.
        return static_cast<int>(loaded.size());
    }
    void sampleSetMinMaxDistance(int sample, float lo, float hi) override { distances[sample] = {lo, hi}; }
    void sampleSetLoop(int sample, bool loop) override { loops[sample] = loop; }
    int playSound(int sample, bool paused) override {
        channels.push_back({sample, paused});
        // The channel handle is the index into `channels`, and `at` turns out-of-range handles
        // into no-ops.
        return static_cast<int>(channels.size()) - 1;
    }
    Channel* at(int channel) {
        return channel >= 0 && channel < static_cast<int>(channels.size())
                   ? &channels[static_cast<std::size_t>(channel)]
                   : nullptr;
    }
    void set3DAttributes(int channel, SoundVector position) override {
        if (auto* ch = at(channel))
            ch->position = position, ch->placed = true;
    }
    void setFrequency(int channel, int frequency) override {
        if (auto* ch = at(channel))
            ch->frequency = frequency;
    }
    void setPaused(int channel, bool paused) override {
        if (auto* ch = at(channel))
            ch->paused = paused;
    }
    void stopSound(int channel) override {
        if (auto* ch = at(channel))
            ch->stopped = true;
    }
    bool isPlaying(int) const override { return false; }
    void setVolumeAbsolute(int channel, int v) override {
        if (auto* ch = at(channel))
            ch->volume = v;
    }
    void setSfxMasterVolume(int v) override { master = v; }
    int streamOpen(const std::string& path, bool) override {
        streamsOpened.push_back(path);
        return static_cast<int>(streamsOpened.size());
    }
    int streamPlay(int, bool paused) override {
        // Stream channels are recorded with sample -1 so they can be told apart from sample
        // channels.
        channels.push_back({-1, paused});
        return static_cast<int>(channels.size()) - 1;
    }
    void streamClose(int) override { ++streamsClosed; }
    // A fixed 30 s length; this is the range the random start position is drawn from.
    int streamLengthMs(int) const override { return 30000; }
    void streamSetTimeMs(int, int ms) override { seekMs = ms; }
    int streamTimeMs(int) const override { return 0; }
    void setListener(SoundVector, SoundVector, SoundVector) override {}
    void update() override {}
};

struct GameSoundTest : ::testing::Test {
    FakeLayer layer;
    test::RecordingAssetHost host;
    int lastRandomRange = 0;
    // The random function returns 12345 whatever the range, and files are looked up under "Data".
    GameSound sound{layer, host,
                    [this](int range) {
                        lastRandomRange = range;
                        return 12345;
                    },
                    "Data"};
};

TEST_F(GameSoundTest, StartLoadsBothSetsAndPausesTheMusic) {
    // The three levels are scaled by 10: the first (7) sets the effects master volume to 70 and
    // the second (5) sets the music stream's volume to 50.
    sound.fmodstart(1, {7, 5, 3});
    EXPECT_EQ(layer.initOutput, SoundLayer::kDeviceOutput);
    // The first twelve files carry a leading underscore and the last twelve do not, so slot s of
    // the second set is slot s + 12.
    ASSERT_EQ(layer.loaded.size(), 24u);
    EXPECT_EQ(layer.loaded[0], "Data/_kamien.wav");
    EXPECT_EQ(layer.loaded[11], "Data/_konieccz.wav");
    EXPECT_EQ(layer.loaded[12], "Data/kamien.wav");
    EXPECT_EQ(layer.loaded[23], "Data/konieccz.wav");
    EXPECT_EQ(host.gauge, 24);
    EXPECT_EQ(layer.distances[1 + 3], (std::pair<float, float>{80, 500}));
    EXPECT_EQ(layer.distances[1 + 15], (std::pair<float, float>{80, 500}));
    EXPECT_EQ(layer.distances[1 + 0], (std::pair<float, float>{50, 500}));
    // Slots 8 to 11 of each set loop, and slot 0 does not.
    for (int slot : {8, 9, 10, 11, 20, 21, 22, 23})
        EXPECT_TRUE(layer.loops[slot + 1]) << slot;
    EXPECT_FALSE(layer.loops[1]);
    ASSERT_EQ(layer.streamsOpened, std::vector<std::string>{"Data/muzyka.ogg"});
    EXPECT_TRUE(layer.channels.at(static_cast<std::size_t>(sound.streamChannel())).paused);
    EXPECT_EQ(layer.master, 70);
    EXPECT_EQ(layer.channels.at(static_cast<std::size_t>(sound.streamChannel())).volume, 50);
}

TEST_F(GameSoundTest, OutputOtherThanOneMeansNoSound) {
    sound.fmodstart(0, {});
    EXPECT_EQ(layer.initOutput, SoundLayer::kNoOutput);
    // With no output device, every sample is still loaded.
    EXPECT_EQ(layer.loaded.size(), 24u);
}

TEST_F(GameSoundTest, FailuresAreFatalWithTheirMessages) {
    layer.initOk = false;
    EXPECT_THROW(sound.fmodstart(1, {}), test::ProgramEnded);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error while inititalizing soundcard!\r\ndevice gone");
    EXPECT_EQ(host.messages[0].caption, "Error!");
    // The layer is closed before the program ends, and the message adds the layer's error text
    // after a CRLF.
    EXPECT_TRUE(layer.closed);

    FakeLayer layer2;
    layer2.failingFile = "diazebr.wav";
    test::RecordingAssetHost host2;
    GameSound sound2(layer2, host2, {});
    try {
        sound2.fmodstart(1, {});
        FAIL();
    } catch (const test::ProgramEnded& e) {
        EXPECT_NE(e.status, 0);
    }
    ASSERT_EQ(host2.messages.size(), 1u);
    EXPECT_EQ(host2.messages[0].text, "Error reading sound file _diazebr.wav\r\ndevice gone");
    // The first set's file fails first, after two loads, and loading stops there; the message
    // names the file without its folder.
    EXPECT_EQ(host2.gauge, 2);
}

TEST_F(GameSoundTest, PlayingPlacesSetsFrequencyAndUnpauses) {
    sound.fmodstart(1, {});
    // Slot 1 of the first set is placed at (4, -2, 0) because the third argument is true, and then
    // played at 20000.
    sound.graj_dzwiek(1, false, true, 4, -2, 0, 20000);
    const auto& ch = layer.channels.back();
    EXPECT_EQ(ch.sample, sound.slots()[1].sample);
    EXPECT_FALSE(ch.paused);
    EXPECT_TRUE(ch.placed);
    EXPECT_FLOAT_EQ(ch.position.x, 4);
    EXPECT_FLOAT_EQ(ch.position.y, -2);
    EXPECT_EQ(ch.frequency, 20000);

    // A true second argument picks the second set (3 + 12 = slot 15); a false third argument skips
    // 3D placement.
    sound.graj_dzwiek(3, true, false, 1, 1, 0, 0);
    EXPECT_EQ(layer.channels.back().sample, sound.slots()[15].sample);
    EXPECT_FALSE(layer.channels.back().placed);
    EXPECT_EQ(layer.channels.back().frequency, 0);
}

TEST_F(GameSoundTest, ALoopingSampleStartsOnceAndThenOnlyMoves) {
    sound.fmodstart(1, {});
    sound.graj_dzwiek(9, false, true, 1, 1, 0, 0);
    const std::size_t channels = layer.channels.size();
    EXPECT_TRUE(sound.slots()[9].started);
    // While it is started, a looping slot opens no new channel: the call only stores the new
    // position and moves the playing channel.
    sound.graj_dzwiek(9, false, true, 5, 6, 0, 0);
    EXPECT_EQ(layer.channels.size(), channels);
    EXPECT_EQ(sound.slots()[9].position, (std::array<float, 3>{5, 6, 0}));
    EXPECT_FLOAT_EQ(layer.channels[channels - 1].position.x, 5) << "the playing channel moves too";
    EXPECT_FLOAT_EQ(layer.channels[channels - 1].position.y, 6);
    // Stopping stops the channel and clears `started`, so the next play opens a new channel.
    sound.stop_dzwiek(9, false);
    EXPECT_TRUE(layer.channels[channels - 1].stopped);
    EXPECT_FALSE(sound.slots()[9].started);
    sound.graj_dzwiek(9, false, true, 1, 1, 0, 0);
    EXPECT_EQ(layer.channels.size(), channels + 1);
    // A one-shot never counts as started.
    sound.graj_dzwiek(0, false, true, 1, 1, 0, 0);
    EXPECT_FALSE(sound.slots()[0].started);
}

TEST_F(GameSoundTest, StreamsSwitchBetweenMusicAndBackground) {
    sound.fmodstart(1, {2, 4, 6});
    // Switching closes the current stream and opens the background one. It asks for a random start
    // within the 30000 ms length and seeks to 12345. The stream plays at the third level × 10 =
    // 60, while the master drops to the first level × 10 = 20.
    sound.muzyke_wlacz(kStreamBackground, {2, 4, 6});
    EXPECT_EQ(layer.streamsOpened.back(), "Data/tlo.ogg");
    EXPECT_EQ(layer.streamsClosed, 1);
    EXPECT_EQ(lastRandomRange, 30000);
    EXPECT_EQ(layer.seekMs, 12345);
    const auto& bg = layer.channels.at(static_cast<std::size_t>(sound.streamChannel()));
    EXPECT_FALSE(bg.paused);
    EXPECT_EQ(bg.volume, 60);
    EXPECT_EQ(layer.master, 20);

    layer.seekMs = -1;
    sound.muzyke_wlacz(kStreamMusic, {2, 4, 6});
    EXPECT_EQ(layer.streamsOpened.back(), "Data/muzyka.ogg");
    // The music stream is not seeked, and it plays at the second level × 10 = 40.
    EXPECT_EQ(layer.seekMs, -1);
    EXPECT_EQ(layer.channels.at(static_cast<std::size_t>(sound.streamChannel())).volume, 40);
    // Switching the music off pauses the current stream channel rather than stopping it.
    sound.muzyke_wylacz();
    EXPECT_TRUE(layer.channels.at(static_cast<std::size_t>(sound.streamChannel())).paused);
}

} // namespace
} // namespace qx7k
