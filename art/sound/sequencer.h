// Plays a parsed score into stereo samples.
#pragma once

#include <vector>

#include "score.h"

namespace snd {

constexpr int kMusicRate = 44100;

struct Stereo {
    std::vector<float> left, right;
};

// Number of samples a looping score lasts: its steps at its tempo, rounded once, so the file
// holds exactly one cycle.
size_t loopLength(const Score& score, int sampleRate);

// A looping score is rendered on a circle: sounds that ring past the end are folded back onto
// the start, so the last sample leads straight into the first. A score that does not loop gets
// `tail` seconds of ring-out and a short fade.
Stereo render(const Score& score, int sampleRate);

}  // namespace snd
