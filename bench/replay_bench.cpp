// replay_bench: what recording a run costs and how large a replay is.
//
//   replay_bench DATA [ROUNDS]
//
// Rides course 1 with the rider bot for 60 seconds of play (2400 ticks, in "Practice" so the
// monster cannot end it early; the course is ridden again whenever it ends) twice per round:
// once with the recording on, once without, in turns. Prints the median processor time per tick
// of each and their difference; the number of heap allocations made during the ticks of each
// (counted by this program's operator new); the bytes reserved at the start of a recording; and
// the size of the 60-second replay file with its share per tick.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "datafiles/replay_file.h"
#include "bot/bot_policy.h"
#include "bot/ride_session.h"
#include "screens/play_state.h"
#include "replay/replay_run.h"
#include "ride/ride_tape.h"
#include "audio/audio.h"
#include "core/headless_system_driver.h"

namespace {
std::atomic<long> allocations{0};
}

// The counting allocator takes its memory from malloc, so free is the matching release; GCC cannot
// see that through the replaced operators and warns in an optimised sanitized build.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int TICKS = 60 * 40;

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

struct Span {
    double seconds = 0;
    long allocations = 0;
    size_t replayBytes = 0;
    int ticks = 0;
    size_t reserved = 0;
};

Span ride(bool record) {
    RideOptions options;
    options.practice = true;
    auto session = std::make_unique<RideSession>(options);
    session->buildCourse();
    if (record) session->startRecording();
    Span span;
    span.reserved = rideTape().reservedBytes();
    BotPolicy policy;
    // Decisions are made before the clock starts: only the play state's ticks are timed.
    std::vector<TickInput> hand;
    double seconds = 0;
    long allocated = 0;
    while (session->ticksRun() < TICKS && !session->finished()) {
        const TickInput in = policy.decide(session->ride());
        const long before = allocations.load();
        const double start = threadSeconds();
        session->tick(in);
        seconds += threadSeconds() - start;
        allocated += allocations.load() - before;
    }
    span.seconds = seconds;
    span.allocations = allocated;
    span.ticks = session->ticksRun();
    if (record) {
        std::string error;
        if (!session->saveRecording("bench.gdr", error)) std::fprintf(stderr, "replay_bench: %s\n", error.c_str());
        if (FILE* f = std::fopen("bench.gdr", "rb")) {
            std::fseek(f, 0, SEEK_END);
            span.replayBytes = static_cast<size_t>(std::ftell(f));
            std::fclose(f);
        }
    }
    return span;
}

// Plays the recorded ride back: the same ticks, the same random numbers and sounds, with the
// tape reading instead of writing; its allocations are what the play state itself makes.
long playbackAllocations(const char* path) {
    auto replay = std::make_unique<Replay>();
    std::string detail;
    if (loadReplay(path, *replay, detail) != ReplayStatus::OK) return -1;
    HeadlessSystemDriver driver;
    driver.keepScreen = false;
    setSystemDriver(&driver);
    playState().ride.startReplayedRun(*replay);
    long allocated = 0;
    for (;;) {
        const long before = allocations.load();
        const bool ran = replayTick(playState().ride);
        audio().pendingSounds.clear();   // as the ride session does after each tick
        allocated += allocations.load() - before;
        if (!ran) break;
    }
    rideTape().endPlayback();
    setSystemDriver(nullptr);
    return allocated;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: replay_bench DATA [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    if (!startHeadlessLibrary()) return 1;
    RideWorkspace workspace(argv[1]);
    if (!workspace.ok()) {
        std::fprintf(stderr, "replay_bench: no data at %s\n", argv[1]);
        return 2;
    }
    std::vector<double> with, without;
    Span recorded, plain;
    for (int i = 0; i < rounds; ++i) {
        recorded = ride(true);
        plain = ride(false);
        with.push_back(recorded.seconds / recorded.ticks);
        without.push_back(plain.seconds / plain.ticks);
    }
    const double w = median(with) * 1e6, wo = median(without) * 1e6;
    std::printf("ticks per ride: %d (recorded) %d (plain)\n", recorded.ticks, plain.ticks);
    std::printf("processor time per tick, median of %d: recorded %.2f us, plain %.2f us, difference %.2f us\n", rounds, w,
                wo, w - wo);
    std::printf("heap allocations during the ticks: recorded %ld, the same ticks played back %ld, plain ride %ld\n",
                recorded.allocations, playbackAllocations("bench.gdr"), plain.allocations);
    std::printf("bytes reserved at the start of a recording: %zu\n", recorded.reserved);
    std::printf("replay of %d ticks (%.1f s): %zu bytes, %.1f bytes per tick beyond the fixed part\n", recorded.ticks,
                recorded.ticks / 40.0, recorded.replayBytes,
                (recorded.replayBytes - (16668.0 + 4 + 21)) / recorded.ticks);
    return 0;
}
