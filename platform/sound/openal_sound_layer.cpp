/*
 * Plays samples and streams through OpenAL. When init() opened no device, it keeps only the
 * bookkeeping. init() opens the device and context and makes one source per channel. sampleLoad()
 * decodes a whole file into one buffer; streamOpen() opens a decoder with its own ring of buffers.
 * Playing either claims a free or finished channel and returns a handle made of index and
 * generation, which goes stale when the channel is released. update() must be called regularly: it
 * frees finished sample channels and refills the stream queues from their decoders.
 */
#include "openal_sound_layer.h"

#include <algorithm>
#include <limits>

namespace qx7k {
namespace {

constexpr int kChannelIndexBits = 10;
constexpr int kChannelIndexMask = (1 << kChannelIndexBits) - 1;
constexpr int kMaxChannels = 256;

// The low 10 bits hold the channel index and the rest the generation. For example, index 5 at
// generation 3 gives 3<<10|5 = 3077. kMaxChannels stays below 1024, so every index fits.
int channelHandle(int index, int generation) { return (generation << kChannelIndexBits) | index; }

// OpenAL is right-handed, the layer's positions are left-handed.
void toOpenAl(SoundVector v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Sounds of more channels than these formats hold are mixed down to one first.
ALenum formatFor(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// Milliseconds of `frames` at `rate`, saturated: a header may claim any length.
int framesToMs(int64_t frames, int rate) {
    // frames/rate is checked against the limit before multiplying, so frames*1000 never overflows.
    // Anything under the limit also stays below INT_MAX. For example, 88200 frames at 44100 Hz
    // gives 2000 ms. A zero or negative count or rate gives 0.
    constexpr int64_t kMaxMs = std::numeric_limits<int>::max();
    if (frames <= 0 || rate <= 0)
        return 0;
    if (frames / rate >= kMaxMs / 1000)
        return static_cast<int>(kMaxMs);
    return static_cast<int>(frames * 1000 / rate);
}

} // namespace

OpenAlSoundLayer::~OpenAlSoundLayer() { close(); }

bool OpenAlSoundLayer::init(int output, int mixRate, int maxChannels) {
    // Any earlier setup is torn down first, so init can run again. maxChannels is clamped to
    // 1..256.
    close();
    const int channelCount = std::clamp(maxChannels, 1, kMaxChannels);
    if (output == kDeviceOutput) {
        device_ = alcOpenDevice(nullptr);
        if (!device_) {
            error_ = "No sound device could be opened.";
            return false;
        }
        // The attribute list ends with 0. A mixRate of 0 or less asks for 44100 Hz.
        const ALCint attributes[] = {ALC_FREQUENCY, mixRate > 0 ? mixRate : 44100, 0};
        context_ = alcCreateContext(device_, attributes);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            error_ = "The sound device refused a mixing context.";
            close();
            return false;
        }
        // Under this model, gain falls with distance past each source's reference distance and
        // stops falling at its max distance. playSound sets both from the sample.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    // Channels exist even without a device, so handles and play state still work, silently.
    channels_.assign(static_cast<std::size_t>(channelCount), Channel{});
    if (hasDevice()) {
        for (Channel& c : channels_) {
            alGenSources(1, &c.source);
            // If the device runs out of sources, everything set up so far is released and init
            // fails.
            if (alGetError() != AL_NO_ERROR) {
                error_ = "The sound device has too few voices.";
                close();
                return false;
            }
        }
    }
    initialised_ = true;
    return true;
}

void OpenAlSoundLayer::close() {
    // Streams are closed from the last handle down. streamClose gets handle = size, and the slot
    // is then popped whether it was open or already empty.
    while (!streams_.empty()) {
        streamClose(static_cast<int>(streams_.size()));
        streams_.pop_back();
    }
    if (hasDevice()) {
        for (Channel& c : channels_) {
            alSourceStop(c.source);
            // Each source is detached from its buffer before deletion, so the sample buffers
            // deleted next are no longer attached to any source.
            alSourcei(c.source, AL_BUFFER, 0);
            alDeleteSources(1, &c.source);
        }
        for (Sample& s : samples_)
            if (s.buffer)
                alDeleteBuffers(1, &s.buffer);
    }
    channels_.clear();
    samples_.clear();
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_)
        alcCloseDevice(device_);
    // Device and context are cleared after closing, so hasDevice-dependent paths of a later call
    // take the no-device route until init succeeds again.
    context_ = nullptr;
    device_ = nullptr;
    initialised_ = false;
    // Master volume returns to full for the next init.
    masterVolume_ = 255;
}

OpenAlSoundLayer::Channel* OpenAlSoundLayer::channelFor(int handle) {
    return const_cast<Channel*>(static_cast<const OpenAlSoundLayer*>(this)->channelFor(handle));
}

const OpenAlSoundLayer::Channel* OpenAlSoundLayer::channelFor(int handle) const {
    if (handle < 0)
        return nullptr;
    // A negative handle, such as the -1 of a failed play, finds nothing. A handle also finds
    // nothing when its slot is free or has been released and reused since, because the generation
    // in its upper bits must still match.
    const auto index = static_cast<std::size_t>(handle & kChannelIndexMask);
    if (index >= channels_.size())
        return nullptr;
    const Channel& c = channels_[index];
    if (c.owner == Owner::None || c.generation != handle >> kChannelIndexBits)
        return nullptr;
    return &c;
}

OpenAlSoundLayer::Sample* OpenAlSoundLayer::sampleFor(int handle) {
    // Sample handles are 1-based indices. Samples stay until close(), and 0, which a failed
    // sampleLoad returns, finds nothing.
    if (handle < 1 || handle > static_cast<int>(samples_.size()))
        return nullptr;
    return &samples_[static_cast<std::size_t>(handle - 1)];
}

OpenAlSoundLayer::Stream* OpenAlSoundLayer::streamFor(int handle) {
    return const_cast<Stream*>(static_cast<const OpenAlSoundLayer*>(this)->streamFor(handle));
}

const OpenAlSoundLayer::Stream* OpenAlSoundLayer::streamFor(int handle) const {
    // Stream handles are 1-based slot numbers. A closed stream's slot holds null, so its handle
    // finds nothing while the slot stays empty.
    if (handle < 1 || handle > static_cast<int>(streams_.size()))
        return nullptr;
    return streams_[static_cast<std::size_t>(handle - 1)].get();
}

bool OpenAlSoundLayer::finished(const Channel& channel) const {
    // Only a started, unpaused sample channel can be finished. Stream channels never are, so they
    // stay claimed until stopSound releases them.
    if (channel.owner != Owner::Sample || !channel.started || channel.paused)
        return false;
    // Without a device nothing plays, so a started one-shot sample counts as over at once, and a
    // looping one never does.
    if (!hasDevice())
        return !samples_[static_cast<std::size_t>(channel.item - 1)].loop;
    ALint state = AL_STOPPED;
    // With a device, the source's own state decides: a non-looping buffer that has played out
    // leaves it AL_STOPPED.
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

int OpenAlSoundLayer::claimChannel(Owner owner, int item) {
    // First fit: the lowest channel that is free or whose sample has finished. A finished channel
    // is released first, so its old handle goes stale. Returns -1 when every channel is busy.
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (c.owner != Owner::None && !finished(c))
            continue;
        if (c.owner != Owner::None)
            releaseChannel(c);
        c.owner = owner;
        c.item = item;
        c.started = false;
        // A new claim starts paused and unstarted. The caller unpauses it unless asked to keep it
        // paused.
        c.paused = true;
        c.absolute = false;
        c.volume = 255;
        return channelHandle(static_cast<int>(i), c.generation);
    }
    return -1;
}

void OpenAlSoundLayer::releaseChannel(Channel& channel) {
    if (hasDevice()) {
        alSourceStop(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);
    }
    channel.owner = Owner::None;
    channel.item = 0;
    channel.started = false;
    // Handles given out for this use go stale.
    channel.generation = channel.generation % (1 << 20) + 1;
}

void OpenAlSoundLayer::applyGain(Channel& channel) {
    if (!hasDevice())
        return;
    // Volume and master, both 0..255, are scaled to 0..1 and multiplied; for example, 128 at
    // master 255 gives about 0.5. Absolute channels (streams and setVolumeAbsolute) ignore the
    // master.
    const float volume = static_cast<float>(channel.volume) / 255.0f;
    const float master = channel.absolute ? 1.0f : static_cast<float>(masterVolume_) / 255.0f;
    alSourcef(channel.source, AL_GAIN, volume * master);
}

int OpenAlSoundLayer::sampleLoad(const std::string& path, bool positional) {
    if (!initialised_) {
        error_ = "The sound system is not started.";
        return 0;
    }
    Sample sample;
    if (!decodeSoundFile(path, sample.pcm, error_))
        return 0;
    sample.positional = positional;
    // Only single-channel sounds can be placed in space; the device takes two at most.
    if (sample.pcm.channels > (positional ? 1 : 2)) {
        sample.pcm.samples = downmixToMono(sample.pcm.samples, sample.pcm.channels);
        sample.pcm.channels = 1;
    }
    if (hasDevice()) {
        // Clears any earlier error, so the check below sees only this upload's.
        alGetError();
        alGenBuffers(1, &sample.buffer);
        alBufferData(sample.buffer, formatFor(sample.pcm.channels), sample.pcm.samples.data(),
                     static_cast<ALsizei>(sample.pcm.samples.size() * sizeof(int16_t)), sample.pcm.rate);
        if (alGetError() != AL_NO_ERROR) {
            if (sample.buffer)
                alDeleteBuffers(1, &sample.buffer);
            error_ = "The sound device refused the sample.";
            return 0;
        }
    }
    samples_.push_back(std::move(sample));
    return static_cast<int>(samples_.size());
}

void OpenAlSoundLayer::sampleSetMinMaxDistance(int sample, float minDistance, float maxDistance) {
    if (Sample* s = sampleFor(sample)) {
        // A non-positive minimum becomes 1, and the maximum is raised to at least the minimum: (0,
        // 0.5) gives 1 and 1. Sources take these values only at the next playSound.
        s->minDistance = minDistance > 0 ? minDistance : 1;
        s->maxDistance = std::max(maxDistance, s->minDistance);
    }
}

void OpenAlSoundLayer::sampleSetLoop(int sample, bool loop) {
    // With a device, sources already playing keep the AL_LOOPING value they got at playSound.
    if (Sample* s = sampleFor(sample))
        s->loop = loop;
}

int OpenAlSoundLayer::playSound(int sample, bool paused) {
    Sample* s = sampleFor(sample);
    if (!s)
        return -1;
    const int handle = claimChannel(Owner::Sample, sample);
    if (handle < 0)
        return -1;
    // claimChannel has just returned this handle, so the lookup cannot fail.
    Channel& c = *channelFor(handle);
    if (hasDevice()) {
        const ALuint src = c.source;
        alSourcei(src, AL_BUFFER, static_cast<ALint>(s->buffer));
        alSourcei(src, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
        alSourcef(src, AL_PITCH, 1.0f);
        alSource3f(src, AL_POSITION, 0, 0, 0);
        alSource3f(src, AL_VELOCITY, 0, 0, 0);
        // A non-positional sample plays relative to the listener, at its position and without
        // roll-off, so it sounds the same wherever the listener goes. A positional one starts at
        // the origin until set3DAttributes moves it.
        alSourcei(src, AL_SOURCE_RELATIVE, s->positional ? AL_FALSE : AL_TRUE);
        alSourcef(src, AL_ROLLOFF_FACTOR, s->positional ? 1.0f : 0.0f);
        alSourcef(src, AL_REFERENCE_DISTANCE, s->minDistance);
        alSourcef(src, AL_MAX_DISTANCE, s->maxDistance);
    }
    applyGain(c);
    if (!paused)
        setPaused(handle, false);
    return handle;
}

void OpenAlSoundLayer::set3DAttributes(int channel, SoundVector position) {
    Channel* c = channelFor(channel);
    if (!c || !hasDevice())
        return;
    ALfloat p[3];
    toOpenAl(position, p);
    alSourcefv(c->source, AL_POSITION, p);
}

void OpenAlSoundLayer::setFrequency(int channel, int frequency) {
    Channel* c = channelFor(channel);
    if (!c || !hasDevice() || frequency <= 0)
        return;
    int rate = 0;
    // The frequency becomes a pitch ratio against the item's own rate: 22050 Hz for a 44100 Hz
    // sample gives pitch 0.5, clamped to 0.01..100.
    if (c->owner == Owner::Sample)
        rate = samples_[static_cast<std::size_t>(c->item - 1)].pcm.rate;
    else if (const Stream* s = streamFor(c->item))
        rate = s->pcm.rate();
    if (rate > 0)
        alSourcef(c->source, AL_PITCH, std::clamp(static_cast<float>(frequency) / rate, 0.01f, 100.0f));
}

void OpenAlSoundLayer::setPaused(int channel, bool paused) {
    Channel* c = channelFor(channel);
    if (!c)
        return;
    // The first unpause of a stream channel that was never started fills its queue from the
    // decoder's current position.
    if (c->owner == Owner::Stream && !paused && !c->started) {
        if (Stream* s = streamFor(c->item))
            restartStreamQueue(*s);
    }
    c->paused = paused;
    // started stays set once the channel has played, so finished() and later unpauses can tell a
    // paused sound from one never played.
    if (!paused)
        c->started = true;
    if (!hasDevice())
        return;
    if (paused) {
        ALint state = AL_INITIAL;
        alGetSourcei(c->source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            alSourcePause(c->source);
    } else {
        // alSourcePlay resumes a paused source where it stopped and restarts a stopped one from
        // its queue's beginning.
        alSourcePlay(c->source);
    }
}

void OpenAlSoundLayer::stopSound(int channel) {
    Channel* c = channelFor(channel);
    if (!c)
        return;
    // The stream forgets its channel, so streamPlay and streamClose do not stop that channel again
    // after another sound has claimed it.
    if (c->owner == Owner::Stream) {
        if (Stream* s = streamFor(c->item)) {
            stopStreamSource(*s);
            s->channel = -1;
        }
    }
    releaseChannel(*c);
}

bool OpenAlSoundLayer::isPlaying(int channel) const {
    const Channel* c = channelFor(channel);
    return c && c->started && !c->paused && !finished(*c);
}

void OpenAlSoundLayer::setVolumeAbsolute(int channel, int volume) {
    if (Channel* c = channelFor(channel)) {
        c->volume = std::clamp(volume, 0, 255);
        // Marked absolute, so later master volume changes pass this channel by.
        c->absolute = true;
        applyGain(*c);
    }
}

void OpenAlSoundLayer::setSfxMasterVolume(int volume) {
    masterVolume_ = std::clamp(volume, 0, 255);
    // Only sample channels that are not absolute are changed by this; stream channels are made
    // absolute in streamPlay.
    for (Channel& c : channels_)
        if (c.owner == Owner::Sample)
            applyGain(c);
}

int OpenAlSoundLayer::streamOpen(const std::string& path, bool loop) {
    if (!initialised_) {
        error_ = "The sound system is not started.";
        return 0;
    }
    auto stream = std::make_unique<Stream>();
    if (!stream->pcm.open(path, loop, error_))
        return 0;
    // Decode the first chunk now, so a broken file fails here.
    if (stream->pcm.read(1).empty() || !stream->pcm.seek(0)) {
        error_ = "The stream cannot be decoded.";
        return 0;
    }
    stream->loop = loop;
    if (hasDevice()) {
        alGetError();
        alGenBuffers(kStreamBuffers, stream->buffers.data());
        if (alGetError() != AL_NO_ERROR) {
            error_ = "The sound device refused the stream.";
            return 0;
        }
    }
    // A quarter of a second per buffer (the stream's reads bound it at any rate).
    chunkFrames_ = std::max(1024, stream->pcm.rate() / 4);
    // Reuses the first slot a closed stream left empty, so the open streams' handles stay small;
    // otherwise it appends.
    for (std::size_t i = 0; i < streams_.size(); ++i)
        if (!streams_[i]) {
            streams_[i] = std::move(stream);
            return static_cast<int>(i) + 1;
        }
    streams_.push_back(std::move(stream));
    return static_cast<int>(streams_.size());
}

void OpenAlSoundLayer::stopStreamSource(Stream& stream) {
    if (!hasDevice() || stream.channel < 0)
        return;
    if (Channel* c = channelFor(stream.channel)) {
        alSourceStop(c->source);
        alSourcei(c->source, AL_BUFFER, 0);
    }
    // With the queue record emptied, streamTimeMs falls back to the seek position until chunks are
    // queued again.
    stream.queued.clear();
}

void OpenAlSoundLayer::queueChunk(Stream& stream, ALuint buffer) {
    // Each queue entry records the decoder frame its chunk began at, so streamTimeMs can add the
    // source's offset to the oldest entry's start.
    const int64_t start = stream.pcm.position();
    std::vector<int16_t> pcm = stream.pcm.read(chunkFrames_);
    // When the decoder gives nothing more, the buffer is left unqueued.
    if (pcm.empty())
        return;
    // Frames are counted before a down-mix changes the sample count: 4096 samples of stereo are
    // 2048 frames.
    const int64_t frames = static_cast<int64_t>(pcm.size()) / stream.pcm.channels();
    int channels = stream.pcm.channels();
    if (channels > 2) {
        pcm = downmixToMono(pcm, channels);
        channels = 1;
    }
    alBufferData(buffer, formatFor(channels), pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 stream.pcm.rate());
    // The stream must hold a live channel here: update checks it, and restartStreamQueue is
    // reached only with one claimed.
    const Channel* c = channelFor(stream.channel);
    alSourceQueueBuffers(c->source, 1, &buffer);
    stream.queued.push_back({buffer, start, frames});
}

void OpenAlSoundLayer::restartStreamQueue(Stream& stream) {
    if (!hasDevice())
        return;
    // Stopping the source with its buffer cleared unqueues everything before the whole ring is
    // refilled from the decoder's position.
    stopStreamSource(stream);
    for (ALuint buffer : stream.buffers)
        queueChunk(stream, buffer);
}

int OpenAlSoundLayer::streamPlay(int stream, bool paused) {
    Stream* s = streamFor(stream);
    if (!s)
        return -1;
    // A stream plays on one channel at most, so playing it again stops the old channel first.
    if (s->channel >= 0)
        stopSound(s->channel);
    const int handle = claimChannel(Owner::Stream, stream);
    if (handle < 0)
        return -1;
    s->channel = handle;
    Channel& c = *channelFor(handle);
    if (hasDevice()) {
        alSourcei(c.source, AL_BUFFER, 0);
        alSourcei(c.source, AL_LOOPING, AL_FALSE);
        alSourcef(c.source, AL_PITCH, 1.0f);
        // Stream sources play head-relative at the listener without roll-off and never loop at the
        // source; the loop flag went to the decoder at streamOpen.
        alSourcei(c.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(c.source, AL_POSITION, 0, 0, 0);
        alSourcef(c.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    c.absolute = true;
    applyGain(c);
    restartStreamQueue(*s);
    // Queued already, so the unpause below must not queue again.
    c.started = true;
    if (!paused)
        setPaused(handle, false);
    return handle;
}

void OpenAlSoundLayer::streamClose(int stream) {
    Stream* s = streamFor(stream);
    if (!s)
        return;
    if (s->channel >= 0)
        stopSound(s->channel);
    if (hasDevice())
        alDeleteBuffers(kStreamBuffers, s->buffers.data());
    // The slot is emptied, not erased, so the other streams keep their handle numbers.
    streams_[static_cast<std::size_t>(stream - 1)].reset();
}

int OpenAlSoundLayer::streamLengthMs(int stream) const {
    const Stream* s = streamFor(stream);
    return s ? framesToMs(s->pcm.frames(), s->pcm.rate()) : 0;
}

void OpenAlSoundLayer::streamSetTimeMs(int stream, int ms) {
    Stream* s = streamFor(stream);
    if (!s)
        return;
    // Milliseconds become frames, so 1500 ms at 44100 Hz is frame 66150, and negative times seek
    // to 0. seekedTo keeps the frame the decoder actually reached.
    const int64_t frame = static_cast<int64_t>(std::max(ms, 0)) * s->pcm.rate() / 1000;
    s->pcm.seek(frame);
    s->seekedTo = s->pcm.position();
    const Channel* c = channelFor(s->channel);
    if (!c || !hasDevice())
        return;
    // A playing stream is requeued from the new position and restarted. A paused one keeps its
    // fresh queue, and its next unpause plays it.
    restartStreamQueue(*s);
    if (c->started && !c->paused)
        alSourcePlay(c->source);
}

int OpenAlSoundLayer::streamTimeMs(int stream) const {
    const Stream* s = streamFor(stream);
    if (!s || s->pcm.rate() <= 0)
        return 0;
    // Without a device, a channel or queued chunks, the time is the last seek position.
    int64_t frame = s->seekedTo;
    const Channel* c = channelFor(s->channel);
    if (c && hasDevice() && !s->queued.empty()) {
        ALint offset = 0;
        alGetSourcei(c->source, AL_SAMPLE_OFFSET, &offset);
        // AL_SAMPLE_OFFSET counts frames from the oldest buffer still queued, and adding that
        // buffer's start frame gives the position. The modulo wraps a looping stream: 50000 in a
        // 44100-frame stream reads as 5900.
        frame = s->queued.front().start + offset;
        if (s->pcm.frames() > 0)
            frame %= s->pcm.frames();
    }
    return framesToMs(frame, s->pcm.rate());
}

void OpenAlSoundLayer::setListener(SoundVector position, SoundVector forward, SoundVector top) {
    if (!hasDevice())
        return;
    ALfloat p[3];
    toOpenAl(position, p);
    ALfloat orientation[6];
    // The orientation array holds forward, then up, both converted to OpenAL's handedness.
    toOpenAl(forward, orientation);
    toOpenAl(top, orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListener3f(AL_VELOCITY, 0, 0, 0);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlSoundLayer::update() {
    // Finished sample channels are released here even without a device, so their handles go stale
    // and the channels can be claimed again.
    for (Channel& c : channels_)
        if (finished(c))
            releaseChannel(c);
    if (!hasDevice())
        return;
    for (auto& stream : streams_) {
        if (!stream || stream->channel < 0)
            continue;
        Stream& s = *stream;
        const Channel* c = channelFor(s.channel);
        if (!c || !c->started || c->paused)
            continue;
        ALint processed = 0;
        alGetSourcei(c->source, AL_BUFFERS_PROCESSED, &processed);
        // Each processed buffer comes off the front of the source queue, matching the oldest
        // entry, and is refilled with the next chunk unless the decoder is at its end.
        while (processed-- > 0 && !s.queued.empty()) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(c->source, 1, &buffer);
            s.queued.erase(s.queued.begin());
            if (!s.pcm.atEnd())
                queueChunk(s, buffer);
        }
        // Refilled after running dry: start again.
        ALint state = AL_STOPPED;
        alGetSourcei(c->source, AL_SOURCE_STATE, &state);
        // A stream whose decoder has ended drains its queue, and that source then stays stopped.
        if (state != AL_PLAYING && !s.queued.empty())
            alSourcePlay(c->source);
    }
}

} // namespace qx7k
