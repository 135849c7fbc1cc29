// The 24 sound samples (the older chip-like set with a leading '_' and the new,
// fuller set) and the two streams.
#pragma once

#include "synth.h"

#include <string>
#include <vector>

namespace assetgen {

struct SoundFile {
    std::string file;
    Signal samples;
    int rate;
    bool loop;
};

std::vector<SoundFile> makeSamples();
// Title music and the caves' background sound, both seamless loops.
Signal makeTitleMusic();
Signal makeCaveAmbience();

} // namespace assetgen
