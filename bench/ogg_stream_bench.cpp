// How fast the game's OGG stream layer (audio/alogg*) turns a song into sound, and whether looping
// it holds memory flat. The song is fed in the stream's 131072-byte blocks from memory, to a
// voice that takes every fragment at once, so a pass is pure decoding and copying.
//
//   ogg_stream_bench SONG.ogg [LOOPS]
// Prints seconds-per-pass (median), song-seconds, and the resident memory after the first pass
// and after the last.
#include <allegro.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/alogg.h"
#include "audio/sound_backend.h"
#include "bench/bench_support.h"

namespace {

// A voice with no device behind it: always ready for the next fragment.
class Sink : public SoundBackend {
public:
    std::vector<uint16_t> fragment;
    long long fragmentsTaken = 0;

    void* playStream(int frames, int stereo, int, int, int) override {
        fragment.assign(static_cast<size_t>(frames) * (stereo ? 2 : 1), 0);
        return this;
    }
    void* streamBuffer(void*) override { return fragment.data(); }
    void releaseStreamBuffer(void*) override { ++fragmentsTaken; }
    void stopStream(void*) override {}
    int streamFragments(void*) const override { return 1; }
    void adjustStream(void*, int, int, int) override {}
};

bool playOnce(const std::vector<unsigned char>& song) {
    const int total = static_cast<int>(song.size());
    const int first = std::min(total, ALOGG_BLOCK_SIZE);
    ALOGG_OGGSTREAM* stream = alogg_create_oggstream(song.data(), first, first == total);
    if (!stream) return false;
    if (alogg_play_oggstream(stream, 32768, 255, 128) != 0) {
        alogg_destroy_oggstream(stream);
        return false;
    }
    int offset = first;
    bool lastGiven = first == total;
    long long polls = 0;
    while (alogg_is_playing_oggstream(stream) && polls < 100000000) {
        if (!lastGiven) {
            if (void* block = alogg_get_oggstream_buffer(stream)) {
                const int n = std::min(total - offset, ALOGG_BLOCK_SIZE);
                std::memcpy(block, song.data() + offset, static_cast<size_t>(n));
                offset += n;
                lastGiven = offset >= total;
                alogg_free_oggstream_buffer(stream, lastGiven ? n : -1);
            }
        }
        alogg_poll_oggstream(stream);
        ++polls;
    }
    alogg_destroy_oggstream(stream);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ogg_stream_bench SONG.ogg [LOOPS]\n");
        return 2;
    }
    const int loops = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;

    std::vector<unsigned char> song;
    if (FILE* f = std::fopen(argv[1], "rb")) {
        unsigned char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) song.insert(song.end(), buffer, buffer + n);
        std::fclose(f);
    }
    OggVorbis_File vf;
    if (song.empty() || ov_fopen(argv[1], &vf) != 0) {
        std::fprintf(stderr, "ogg_stream_bench: cannot read %s\n", argv[1]);
        return 2;
    }
    const double songSeconds = ov_time_total(&vf, -1);
    ov_clear(&vf);

    Sink sink;
    setSoundBackend(&sink);
    std::vector<double> passes;
    long rssAfterFirst = 0;
    for (int i = 0; i < loops; ++i) {
        const long long t0 = bench::nowNs();
        if (!playOnce(song)) {
            std::fprintf(stderr, "ogg_stream_bench: the stream layer refused %s\n", argv[1]);
            return 1;
        }
        passes.push_back((bench::nowNs() - t0) / 1e9);
        if (i == 0) rssAfterFirst = bench::statusKb("VmRSS");
    }
    const long rssAfterLast = bench::statusKb("VmRSS");
    setSoundBackend(nullptr);
    std::printf("seconds-per-pass %.4f song-seconds %.2f loops %d rss-after-1-kb %ld rss-after-%d-kb %ld\n",
                bench::median(passes), songSeconds, loops, rssAfterFirst, loops, rssAfterLast);
    return 0;
}
END_OF_MAIN()
