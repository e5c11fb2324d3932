// The built music and the generator that makes it: songs decode, last the right time, loop
// without a seam, are made the same way every build, and bad scores are refused by line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

struct Decoded {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    ogg_int64_t total = 0;               // ov_pcm_total: the length the stream declares
    std::vector<std::vector<float>> pcm;  // per channel
};

Decoded decode(const std::string& path) {
    Decoded d;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return d;
    vorbis_info* vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = vi->rate;
    d.total = ov_pcm_total(&vf, -1);
    d.pcm.resize(d.channels);
    int section = 0;
    while (true) {
        float** out = nullptr;
        long n = ov_read_float(&vf, &out, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return d;
        }
        if (n == 0) break;
        for (int c = 0; c < d.channels; ++c) d.pcm[c].insert(d.pcm[c].end(), out[c], out[c] + n);
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

double rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / count);
}

double peak(const Decoded& d) {
    double p = 0.0;
    for (const auto& ch : d.pcm)
        for (float v : ch) p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kGenerator = std::string(GD_BINARY_DIR) + "/art/sound/soundgen";
const std::string kScores = std::string(GD_SOURCE_DIR) + "/art/sound/scores/";

// Runs soundgen in the current directory; returns its exit status, stderr in `errors`.
int soundgen(const std::string& args, std::string* errors = nullptr) {
    int status = std::system((kGenerator + " " + args + " >soundgen.out 2>soundgen.err").c_str());
    if (errors) *errors = readAll("soundgen.err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct SongCase {
    const char* file;
    double minSeconds, maxSeconds;
    bool loops;
};

const SongCase kSongs[] = {
    {"s1.ogg", 60, 120, true}, {"s2.ogg", 60, 120, true}, {"s3.ogg", 60, 120, true},
    {"s4.ogg", 60, 120, true}, {"s5.ogg", 60, 120, true}, {"r32.ogg", 2, 4, false},
};

TEST(Music, EverySongDecodesWithItsLengthAndHeadroom) {
    for (const SongCase& song : kSongs) {
        SCOPED_TRACE(song.file);
        Decoded d = decode(builtDataDir() + "/ogg/" + song.file);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.channels, 2);
        EXPECT_EQ(d.rate, 44100);
        // Everything the stream declares is there: nothing cut short, nothing padded.
        ASSERT_EQ(static_cast<ogg_int64_t>(d.pcm[0].size()), d.total);
        double seconds = static_cast<double>(d.total) / d.rate;
        EXPECT_GE(seconds, song.minSeconds);
        EXPECT_LE(seconds, song.maxSeconds);
        double p = peak(d);
        EXPECT_LT(p, 0.98) << "the encoder's overshoot would clip";
        EXPECT_GT(p, 0.3);
    }
}

// The game restarts a song from its first sample when it ends: the last few milliseconds must
// lead into the first ones with no silence, no jump in level and no step in the waveform.
TEST(Music, SongsLoopWithoutASeam) {
    for (const SongCase& song : kSongs) {
        if (!song.loops) continue;
        SCOPED_TRACE(song.file);
        Decoded d = decode(builtDataDir() + "/ogg/" + song.file);
        ASSERT_TRUE(d.ok);
        const size_t n = d.pcm[0].size();
        const size_t window = d.rate / 50;  // 20 ms
        for (const auto& ch : d.pcm) {
            double tail = rms(ch, n - window, window);
            double head = rms(ch, 0, window);
            EXPECT_GT(tail, 0.01) << "silence at the end of the loop";
            EXPECT_GT(head, 0.01) << "silence at the start of the loop";
            // A downbeat at the start is louder than the bar before it, as at every bar line: the
            // change of level across the seam must be no bigger than the changes inside the song.
            double biggestChange = 0.0;
            for (size_t i = window; i + window <= n; i += window)
                biggestChange = std::max(biggestChange, std::fabs(20.0 * std::log10((rms(ch, i, window) + 1e-6) /
                                                                                    (rms(ch, i - window, window) + 1e-6))));
            EXPECT_LE(std::fabs(20.0 * std::log10(head / tail)), biggestChange) << "level jumps at the seam";
            // The step across the seam is no bigger than the steps the music itself makes.
            double biggestStep = 0.0;
            for (size_t i = n - window; i + 1 < n; ++i)
                biggestStep = std::max(biggestStep, static_cast<double>(std::fabs(ch[i + 1] - ch[i])));
            for (size_t i = 0; i + 1 < window; ++i)
                biggestStep = std::max(biggestStep, static_cast<double>(std::fabs(ch[i + 1] - ch[i])));
            EXPECT_LE(std::fabs(ch[0] - ch[n - 1]), biggestStep * 1.5 + 0.002) << "click at the seam";
        }
    }
}

TEST(Music, JingleStartsAndEndsQuietly) {
    Decoded d = decode(builtDataDir() + "/ogg/r32.ogg");
    ASSERT_TRUE(d.ok);
    const size_t n = d.pcm[0].size();
    for (const auto& ch : d.pcm) {
        EXPECT_LT(std::fabs(ch[0]), 0.01);
        EXPECT_LT(rms(ch, n - 441, 441), 0.01) << "rings out to silence";
    }
}

// Same sources, same bytes: the data a build makes does not depend on when or where it runs.
TEST(SoundGenerator, RunningAgainGivesIdenticalFiles) {
    ScopedTempDir dir;
    ASSERT_EQ(soundgen("effects ."), 0);
    ASSERT_EQ(soundgen("song " + kScores + "r32.score r32.ogg"), 0);
    ASSERT_EQ(soundgen("song " + kScores + "s4.score s4.ogg"), 0);
    const char* const effects[] = {"anvil", "bump", "wind", "airtime", "landing", "poof", "checkpoint", "juno-die",
                                   "tali-die", "juno-pain", "tali-pain", "roar1", "roar2", "monsters",
                                   "scream-juno", "scream-tali"};
    for (const char* e : effects) {
        std::string name = std::string(e) + ".wav";
        std::string fresh = dir.readFile(name);
        EXPECT_FALSE(fresh.empty()) << name;
        EXPECT_TRUE(fresh == readAll(builtDataDir() + "/sfx/" + name)) << name;
    }
    for (const char* song : {"r32.ogg", "s4.ogg"}) {
        std::string fresh = dir.readFile(song);
        EXPECT_FALSE(fresh.empty()) << song;
        EXPECT_TRUE(fresh == readAll(builtDataDir() + "/ogg/" + song)) << song;
    }
}

// A loop lasts exactly its steps at its tempo, rounded once to whole samples.
TEST(SoundGenerator, LoopLengthIsExactlyTheStepsAtTheTempo) {
    struct Case {
        const char* tempo;
        const char* steps;
        const char* bar;
        long samples;
    };
    const Case cases[] = {
        {"120", "4", "C4 . . . . . . .", 44100},         // 8 sixteenths at 120 bpm: 1 s
        {"100", "3", "C4 . . . . . .", 61740},           // 7 triplet steps at 100 bpm: 1.4 s
        {"117", "4", "C4 . . . . . . . . . . . . . . .", 90462},  // 2.0513 s, rounded up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tempo ") + c.tempo);
        ScopedTempDir dir;
        dir.writeFile("t.score", std::string("tempo ") + c.tempo + "\nsteps " + c.steps +
                                     "\ninstrument lead wave=sine\npattern a\n  lead " + c.bar + "\norder a\n");
        std::string errors;
        ASSERT_EQ(soundgen("song t.score t.ogg", &errors), 0) << errors;
        Decoded d = decode("t.ogg");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.total, c.samples);
        EXPECT_EQ(static_cast<long>(d.pcm[0].size()), c.samples);
    }
}

// A note that rings past the end of a loop is heard at its start; a one-shot piece starts silent.
TEST(SoundGenerator, SoundsRingingPastTheEndWrapToTheStart) {
    for (bool loops : {true, false}) {
        SCOPED_TRACE(loops ? "loop yes" : "loop no");
        ScopedTempDir dir;
        dir.writeFile("t.score", std::string("loop ") + (loops ? "yes" : "no") +
                                     "\ntail 0.5\ninstrument pad wave=sine release=0.4 gate=1\n"
                                     "pattern a\n  pad . . . . . . . A4\norder a\n");
        std::string errors;
        ASSERT_EQ(soundgen("song t.score t.ogg", &errors), 0) << errors;
        Decoded d = decode("t.ogg");
        ASSERT_TRUE(d.ok);
        double head = rms(d.pcm[0], 0, 2205);  // first 50 ms
        if (loops) EXPECT_GT(head, 0.05);
        else EXPECT_LT(head, 0.01);
    }
}

TEST(SoundGenerator, BadScoresAreRefusedNamingTheLine) {
    const std::string lead = "instrument lead wave=saw\n";
    struct Case {
        std::string score;
        std::string message;
    };
    const Case cases[] = {
        {lead + "pattern a\n  bass C3 . . .\norder a\n", "line 3: unknown instrument 'bass'"},
        {lead + "pattern a\n  lead C3 . . .\n  lead.2 C3 . .\norder a\n", "line 4: line 'lead.2' has 3 steps, the bar has 4"},
        {lead + "pattern a\n  lead . - . .\norder a\n", "line 3: '-' at step 2 does not follow a note"},
        {lead + "pattern a\n  lead H3 . . .\norder a\n", "line 3: 'H3' is not a note"},
        {lead + "pattern a\n  lead C3 . . .\norder a b\n", "line 4: unknown pattern 'b'"},
        {lead + "pattern a\n  lead C3 . . .\norder a+30\n", "line 4: transposition must be -24 to 24"},
        {"instrument lead wave=saw res=1.5\n", "line 1: res must be between 0 and 0.95"},
        {"instrument lead wobble=3\n", "line 1: unknown instrument setting 'wobble'"},
        {"tempo fast\n", "line 1: 'fast' is not a number for tempo"},
        {lead + "pattern a\n  lead C3 . . .\n", "the order is empty"},
        {lead + "pattern a\n---\n  lead C3\norder a\n", "line 3: pattern 'a' has an empty bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        ScopedTempDir dir;
        dir.writeFile("bad.score", c.score);
        std::string errors;
        EXPECT_EQ(soundgen("song bad.score bad.ogg", &errors), 2);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_FALSE(dir.exists("bad.ogg"));
    }
}

TEST(SoundGenerator, MissingScoreOrOutputFolderFails) {
    ScopedTempDir dir;
    EXPECT_EQ(soundgen("song missing.score out.ogg"), 2);
    dir.writeFile("t.score", "instrument lead\npattern a\n  lead C4\norder a\n");
    EXPECT_EQ(soundgen("song t.score no-such-folder/out.ogg"), 1);
    EXPECT_EQ(soundgen("effects no-such-folder"), 1);
    EXPECT_EQ(soundgen("bogus"), 2);
}

}  // namespace
