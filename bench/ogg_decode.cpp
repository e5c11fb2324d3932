// Measures and exercises the music stream layer outside the game.
//   ogg_decode speed FILE [ROUNDS]   decode FILE through the stream layer, then with oggdec, and
//                                    print both rates
//   ogg_decode memory FILE LOOPS     loop FILE through the music stream with a voice that plays
//                                    instantly; resident memory after the first and last loop
//   ogg_decode play FILE LOOPS       play FILE through the sound driver the game would choose
//                                    (settings.ini in the working directory) LOOPS times
//   ogg_decode stats WAV [FROM [TO]] what a capture holds (bytes FROM..TO of the file): frames,
//                                    sounding frames, peak, pitch of the left channel
//   ogg_decode match WAV RAW         correlation of the capture's first second of sound with a
//                                    signed 16-bit stereo decode of the song (oggdec -R)
// Captures come from ALSA's file plugin: a WAV header for the format the driver opened, then the
// mixer's samples as they are, 16-bit unsigned (0x8000 is silence) whatever the header says.
#include <allegro.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/ogg_block_decoder.h"
#include "audio/sound_backend.h"

namespace {
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Decodes the whole file the way the music stream feeds it: block by block from the file.
long decodeOnce(const char* path, long& rate, int& channels) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return -1;
    std::vector<char> first(OggBlockDecoder::BLOCK_SIZE);
    size_t count = std::fread(first.data(), 1, first.size(), file);
    auto decoder = OggBlockDecoder::create(first.data(), static_cast<int>(count), count < first.size());
    if (!decoder) {
        std::fclose(file);
        return -1;
    }
    rate = decoder->rate();
    channels = decoder->channels();
    std::vector<uint16_t> pcm(16384 * 2);
    long frames = 0;
    while (!decoder->finished()) {
        if (void* buffer = decoder->wantBuffer()) {
            size_t got = std::fread(buffer, 1, OggBlockDecoder::BLOCK_SIZE, file);
            decoder->giveBuffer(got < static_cast<size_t>(OggBlockDecoder::BLOCK_SIZE) ? static_cast<int>(got) : -1);
        }
        frames += decoder->decode(pcm.data(), 16384);
    }
    std::fclose(file);
    return frames;
}

int speed(const char* path, int rounds) {
    long rate = 0;
    int channels = 0;
    double best = 1e9;
    long frames = 0;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        frames = decodeOnce(path, rate, channels);
        best = std::min(best, seconds(start));
        if (frames < 0) {
            std::fprintf(stderr, "cannot decode %s\n", path);
            return 1;
        }
    }
    double audio = static_cast<double>(frames) / rate;
    std::printf("song: %s, %.2f s of audio, %ld Hz, %d channel(s)\n", path, audio, rate, channels);
    std::printf("stream layer: best of %d: %.4f s (%.0fx real time, %.1f MB/s of 16-bit PCM)\n", rounds, best,
                audio / best, frames * channels * 2.0 / best / 1e6);

    std::string command = std::string("oggdec -Q -o /dev/null '") + path + "'";
    double bestReference = 1e9;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        if (std::system(command.c_str()) != 0) {
            std::printf("oggdec: not available\n");
            return 0;
        }
        bestReference = std::min(bestReference, seconds(start));
    }
    std::printf("oggdec:       best of %d: %.4f s (%.0fx real time, %.1f MB/s of 16-bit PCM)\n", rounds,
                bestReference, audio / bestReference, frames * channels * 2.0 / bestReference / 1e6);
    std::printf("ratio stream layer / oggdec time: %.2f\n", best / bestReference);
    return 0;
}

// A voice that has always finished its fragments: songs run through as fast as they decode.
class InstantBackend : public SoundBackend {
public:
    int streamsStarted = 0;
    std::vector<uint16_t> fragment;
    void* playStream(int frames, int stereo, int, int, int) override {
        ++streamsStarted;
        fragment.assign(static_cast<size_t>(frames) * (stereo ? 2 : 1), 0);
        return this;
    }
    void* streamBuffer(void*) override { return fragment.data(); }
    void releaseStreamBuffer(void*) override {}
    void stopStream(void*) override {}
    int streamFragments(void*) const override { return 2; }
    void adjustStream(void*, int, int, int) override {}
};

// The stream opens names relative to the working directory, and the name must be short.
std::string enterDirectoryOf(const char* path) {
    std::string full = path;
    size_t slash = full.rfind('/');
    if (slash == std::string::npos) return full;
    if (chdir(full.substr(0, slash).c_str()) != 0) return full;
    return full.substr(slash + 1);
}

int memory(const char* path, int loops) {
    InstantBackend backend;
    setSoundBackend(&backend);
    std::string name = enterDirectoryOf(path);
    CMusicStream music;
    if (music.openMusic(name.c_str()) != 0) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return 1;
    }
    long afterFirst = -1;
    long frames = 0;
    auto start = Clock::now();
    while (backend.streamsStarted <= loops && music.stream) {
        music.serviceMusic();
        ++frames;
        if (backend.streamsStarted == 2 && afterFirst < 0) afterFirst = residentKiB();
    }
    std::printf("song: %s; %d loops in %ld serviced frames, %.2f s\n", path, loops, frames, seconds(start));
    std::printf("resident memory after 1 loop: %ld KiB; after %d loops: %ld KiB\n", afterFirst, loops, residentKiB());
    music.closeMusic();
    setSoundBackend(nullptr);
    return 0;
}

class CountingBackend : public SoundBackend {
public:
    int streamsStarted = 0;
    void* playStream(int frames, int stereo, int rate, int volume, int pan) override {
        ++streamsStarted;
        return SoundBackend::playStream(frames, stereo, rate, volume, pan);
    }
};

int play(const char* path, int loops) {
    if (allegro_init() != 0 || install_timer() != 0) {
        std::fprintf(stderr, "cannot start the game library\n");
        return 1;
    }
    CountingBackend backend;
    setSoundBackend(&backend);
    CAudio& a = audio();
    initAudio(a);
    std::printf("driver: %s\n", digi_driver ? digi_driver->ascii_name : "none");
    std::string name = enterDirectoryOf(path);
    if (a.music.openMusic(name.c_str()) != 0) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return 1;
    }
    a.music.setMusicVolume(255);
    auto start = Clock::now();
    // Bounded: a song that never ends (no voice moving) stops the run after a while.
    while (backend.streamsStarted <= loops && a.music.stream && seconds(start) < 120) {
        a.music.serviceMusic();
        rest(5);
    }
    std::printf("played %d time(s) in %.2f s\n", backend.streamsStarted - 1, seconds(start));
    shutdownAudio(a);
    setSoundBackend(nullptr);
    allegro_exit();
    return backend.streamsStarted > loops ? 0 : 1;
}
struct Capture {
    int rate = 0, channels = 0;
    std::vector<int> left;  // centred on 0
    int peak = 0;
};

bool readCapture(const char* path, long from, long to, Capture& capture) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44) return false;
    capture.channels = bytes[22] | bytes[23] << 8;
    capture.rate = static_cast<int>(bytes[24] | bytes[25] << 8 | bytes[26] << 16 | static_cast<unsigned>(bytes[27]) << 24);
    if (capture.channels < 1 || capture.channels > 8) return false;
    const long frameBytes = 2L * capture.channels;
    long start = std::max(from, 44L);
    long end = to < 0 ? static_cast<long>(bytes.size()) : std::min(to, static_cast<long>(bytes.size()));
    start += (frameBytes - (start - 44) % frameBytes) % frameBytes;
    for (long at = start; at + frameBytes <= end; at += frameBytes) {
        for (int c = 0; c < capture.channels; ++c) {
            int value = (bytes[at + 2 * c] | bytes[at + 2 * c + 1] << 8) - 32768;
            capture.peak = std::max(capture.peak, std::abs(value));
            if (c == 0) capture.left.push_back(value);
        }
    }
    return true;
}

constexpr int SOUNDING = 64;

int stats(const char* path, long from, long to) {
    Capture capture;
    if (!readCapture(path, from, to, capture)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    const std::vector<int>& left = capture.left;
    long sounding = 0;
    for (int value : left)
        if (std::abs(value) > SOUNDING) ++sounding;
    // Pitch from upward zero crossings over the stretches that sound (quiet of up to 50 frames
    // inside a stretch, as at a sine's zero crossings, belongs to it).
    long active = 0, rises = 0, lastSound = -1000;
    for (size_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i]) > SOUNDING) lastSound = static_cast<long>(i);
        bool nearSound = static_cast<long>(i) - lastSound <= 50;
        if (!nearSound) {
            for (size_t j = i + 1; j < left.size() && j <= i + 50; ++j)
                if (std::abs(left[j]) > SOUNDING) {
                    nearSound = true;
                    break;
                }
        }
        if (!nearSound) continue;
        ++active;
        if (i > 0 && left[i - 1] < 0 && left[i] >= 0) ++rises;
    }
    double pitch = active > 0 ? static_cast<double>(rises) * capture.rate / static_cast<double>(active) : 0.0;
    std::printf("rate=%d channels=%d frames=%zu sounding=%ld peak=%d pitch=%.1f\n", capture.rate, capture.channels,
                left.size(), sounding, capture.peak, pitch);
    return 0;
}

int match(const char* path, const char* rawPath) {
    Capture capture;
    if (!readCapture(path, 0, -1, capture)) return 1;
    std::ifstream in(rawPath, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> reference;
    for (size_t at = 0; at + 4 <= raw.size(); at += 4)
        reference.push_back(static_cast<int16_t>(static_cast<uint8_t>(raw[at]) | static_cast<uint8_t>(raw[at + 1]) << 8));
    auto firstSound = [](const std::vector<int>& v) {
        for (size_t i = 0; i < v.size(); ++i)
            if (std::abs(v[i]) > SOUNDING) return static_cast<long>(i);
        return -1L;
    };
    long first = firstSound(capture.left), referenceFirst = firstSound(reference);
    double best = 0;
    long frames = 0;
    if (first >= 0 && referenceFirst >= 0) {
        // The first sounding sample may fall a little either side of the threshold.
        for (long shift = -8; shift <= 8; ++shift) {
            long r = std::max(referenceFirst + shift, 0L);
            long n = std::min({static_cast<long>(capture.rate), static_cast<long>(capture.left.size()) - first,
                               static_cast<long>(reference.size()) - r});
            double dot = 0, a2 = 0, b2 = 0;
            for (long i = 0; i < n; ++i) {
                double a = capture.left[first + i], b = reference[r + i];
                dot += a * b;
                a2 += a * a;
                b2 += b * b;
            }
            if (a2 > 0 && b2 > 0) best = std::max(best, dot / std::sqrt(a2 * b2));
            frames = std::max(frames, n);
        }
    }
    std::printf("correlation=%.3f frames=%ld\n", best, frames);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s speed FILE [ROUNDS] | memory FILE LOOPS | play FILE LOOPS | stats WAV [FROM [TO]] | match WAV RAW\n", argv[0]);
        return 2;
    }
    std::string mode = argv[1];
    int count = argc > 3 ? std::atoi(argv[3]) : 0;
    if (mode == "speed") return speed(argv[2], count > 0 ? count : 5);
    if (mode == "memory") return memory(argv[2], count > 0 ? count : 10);
    if (mode == "play") return play(argv[2], count > 0 ? count : 1);
    if (mode == "stats") return stats(argv[2], argc > 3 ? std::atol(argv[3]) : 0, argc > 4 ? std::atol(argv[4]) : -1);
    if (mode == "match" && argc > 3) return match(argv[2], argv[3]);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
END_OF_MAIN()
