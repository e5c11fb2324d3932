// Writers for the two file kinds the game reads: 16-bit PCM WAV effects and Ogg Vorbis music.
#pragma once

#include <string>
#include <vector>

namespace snd {

// Mono 16-bit signed PCM; samples are clipped to [-1, 1]. Returns false on an I/O error.
bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

// Stereo Ogg Vorbis (VBR, `quality` in libvorbis's -0.1..1 scale) with a fixed stream serial,
// so the same samples always give the same bytes. Returns false on an I/O or encoder error.
bool writeOgg(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
              int sampleRate, float quality, int serial);

}  // namespace snd
