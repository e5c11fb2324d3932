// How fast the game's OGG stream layer (audio/alogg*) turns a song into sound, and whether looping
// it holds memory flat. The song is fed in the stream's 131072-byte blocks from memory, to a
// voice that takes every fragment at once, so a pass is pure decoding and copying.
//
//   ogg_stream_bench SONG.ogg [LOOPS [REFERENCE_DECODER]]
// Prints seconds-per-pass (median of the passes' processor time: the machine is shared, and
// waiting for a core says nothing about the decoder), song-seconds, and the resident memory
// after the first pass and after the last. With a reference decoder (oggdec), it is run on the
// same song between our passes, "-Q -o /dev/null SONG", and its median processor time
// (process start included) is printed as reference-seconds.
#include <allegro.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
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
    uint64_t hash = 1469598103934665603ULL;   // FNV-1a of every sample taken: two builds compare
    void releaseStreamBuffer(void*) override {
        ++fragmentsTaken;
        for (uint16_t sample : fragment) hash = (hash ^ sample) * 1099511628211ULL;
    }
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

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Processor time of one run of the reference decoder; negative when it failed.
double referenceRun(const char* decoder, const char* song) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execl(decoder, decoder, "-Q", "-o", "/dev/null", song, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ogg_stream_bench SONG.ogg [LOOPS]\n");
        return 2;
    }
    const int loops = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const char* reference = argc > 3 ? argv[3] : nullptr;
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
    std::vector<double> passes, references;
    long rssAfterFirst = 0;
    for (int i = 0; i < loops; ++i) {
        const double t0 = cpuSeconds();
        if (!playOnce(song)) {
            std::fprintf(stderr, "ogg_stream_bench: the stream layer refused %s\n", argv[1]);
            return 1;
        }
        passes.push_back(cpuSeconds() - t0);
        if (reference) {
            const double r = referenceRun(reference, argv[1]);
            if (r < 0) {
                std::fprintf(stderr, "ogg_stream_bench: %s failed on %s\n", reference, argv[1]);
                return 1;
            }
            references.push_back(r);
        }
        if (i == 0) rssAfterFirst = bench::statusKb("VmRSS");
    }
    const long rssAfterLast = bench::statusKb("VmRSS");
    std::fprintf(stderr, "ogg_stream_bench: samples hash %016llx over %lld fragments\n",
                 static_cast<unsigned long long>(sink.hash), sink.fragmentsTaken);
    setSoundBackend(nullptr);
    std::printf("seconds-per-pass %.4f reference-seconds %.4f song-seconds %.2f loops %d rss-after-1-kb %ld "
                "rss-after-%d-kb %ld\n",
                bench::median(passes), bench::median(references), songSeconds, loops, rssAfterFirst, loops,
                rssAfterLast);
    return 0;
}
END_OF_MAIN()
