// OGG Vorbis songs made in the test from a known signal, and a reference decode of a whole file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestSong {
    int channels = 2;
    int rate = 44100;
    std::vector<float> signal;   // interleaved, what was encoded
    std::string ogg;             // the encoded file
    long frames() const { return static_cast<long>(signal.size()) / channels; }
};

// A rising chirp (never repeating, so a lost or repeated stretch shows), with optional hiss; the
// right channel runs at a different pitch so swapped channels show too.
TestSong makeSong(double seconds, int channels = 2, int rate = 44100, float quality = 0.4f, double hissLevel = 0.0);

// Decodes a whole file held in memory straight through vorbisfile, as unsigned 16-bit samples
// converted the way the game converts them.
std::vector<uint16_t> referenceDecode(const std::string& ogg);

// Largest difference between decoded unsigned 16-bit samples and the encoded signal.
double worstError(const std::vector<uint16_t>& decoded, const std::vector<float>& signal);

// Songs shared by several tests, made once.
const TestSong& shortSong();  // well under one 128 KiB block
const TestSong& longSong();   // several blocks
