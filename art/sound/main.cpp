// soundgen: makes the game's sound from the sources beside it.
//   soundgen effects <out-dir>          writes every effect as <out-dir>/<name>.wav
//   soundgen song <score> <out.ogg>     renders a score and encodes it as Ogg Vorbis
// Exit status 0 on success, 1 on an I/O or encoder failure, 2 on bad usage or a bad score.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "audio_files.h"
#include "dsp.h"
#include "effects.h"
#include "sequencer.h"

namespace {

// Every stream gets the same serial: with nothing random in the file, two builds are identical.
constexpr int kStreamSerial = 0x47445331;
constexpr float kOggQuality = 0.4f;

float dbfs(float peak) { return peak > 0.0f ? 20.0f * std::log10(peak) : -200.0f; }

int makeEffects(const std::string& dir) {
    for (const snd::EffectRecipe& r : snd::effectRecipes()) {
        std::vector<float> s = r.make();
        std::string path = dir + "/" + r.file + ".wav";
        if (!snd::writeWav(path, s, snd::kEffectRate)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
        double sum = 0.0;
        for (float v : s) sum += static_cast<double>(v) * v;
        std::printf("%-16s %-12s %5.2f s  peak %5.1f dBFS  rms %5.1f dBFS\n", r.tag, r.file,
                    static_cast<double>(s.size()) / snd::kEffectRate, dbfs(snd::peakOf(s)),
                    dbfs(static_cast<float>(std::sqrt(sum / s.size()))));
    }
    return 0;
}

int makeSong(const std::string& scorePath, const std::string& outPath) {
    std::ifstream in(scorePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "soundgen: cannot read %s\n", scorePath.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    snd::Score score;
    std::string error;
    if (!snd::parseScore(text.str(), score, error)) {
        std::fprintf(stderr, "%s: %s\n", scorePath.c_str(), error.c_str());
        return 2;
    }
    snd::Stereo audio = snd::render(score, snd::kMusicRate);
    if (!snd::writeOgg(outPath, audio.left, audio.right, snd::kMusicRate, kOggQuality, kStreamSerial)) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("%s: %zu samples (%.2f s), %s\n", outPath.c_str(), audio.left.size(),
                static_cast<double>(audio.left.size()) / snd::kMusicRate, score.loop ? "loops" : "one-shot");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "effects" && argc == 3) return makeEffects(argv[2]);
    if (mode == "song" && argc == 4) return makeSong(argv[2], argv[3]);
    std::fprintf(stderr, "usage: soundgen effects <out-dir>\n       soundgen song <score> <out.ogg>\n");
    return 2;
}
