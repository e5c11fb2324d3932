// play_bench: what a play frame, a ride and a course build cost. scripts/bench.sh runs each mode
// in its own process and prints the table.
//
//   play_bench frame DATA [ROUNDS]   on the window (needs X): a whole play frame (compose and
//                                    present) of course 1 halfway down against a bare present of
//                                    the same back buffer, taken in turns; medians in microseconds
//   play_bench compose DATA [N [BMP]] headless, for callgrind --collect-atstart=no: N composed
//                                    frames then N full-screen 16-bit blits, each span dumped on
//                                    its own ("compose", "blit"); BMP receives one more frame
//   play_bench ride DATA [SECONDS]   on the window with the real timers: the engine's own main
//                                    loop riding course 1 with the bot, built again whenever a run
//                                    ends; firings of the tick and clock timers, ticks run, frames
//                                    and the peak resident memory; "ride DATA SECONDS full" rides
//                                    full screen (the desktop's size) instead of in a window
//   play_bench course DATA [N]       headless: a new run's start, as the game builds it
//                                    it, the tuning chain (with its image reload) alone, and the
//                                    build over tuning files that load no images; medians in us
#include <allegro.h>
#include <jpgalleg.h>
#include <valgrind/callgrind.h>

#include <cerrno>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "assets/asset_registry.h"
#include "audio/audio.h"
#include "bench/bench_support.h"
#include "core/display.h"
#include "engine/engine.h"
#include "engine/state.h"
#include "core/timer.h"
#include "datafiles/tuning_vars.h"
#include "input/input.h"
#include "bot/bot_policy.h"
#include "bot/ride_session.h"
#include "screens/play_state.h"
#include "core/play_clock.h"
#include "view/play_assets.h"

namespace {

constexpr long RIDE_TICK_LIMIT = 12000;

// Rides course 1 with the bot to the end (or the tick limit), then builds it again and rides
// half as far: the same ride stopped halfway down. One session at a time: each installs its
// own driver and puts the real one back when it goes.
std::unique_ptr<RideSession> rideToHalfway(int& length) {
    {
        RideSession whole(RideOptions{});
        whole.buildCourse();
        BotPolicy policy;
        while (whole.ticksRun() < RIDE_TICK_LIMIT && !whole.finished()) whole.tick(policy.decide(whole.ride()));
        length = whole.ticksRun();
    }
    auto ride = std::make_unique<RideSession>(RideOptions{});
    ride->buildCourse();
    BotPolicy policy;
    while (ride->ticksRun() < length / 2 && !ride->finished()) ride->tick(policy.decide(ride->ride()));
    return ride;
}

bool openWindow() {
    if (allegro_init() != 0) return false;
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 1024, 768, 0, 0) != 0) {
        std::fprintf(stderr, "play_bench: no 1024x768x16 window: %s\n", allegro_error);
        return false;
    }
    jpgalleg_init();
    return true;
}

void printRideState(int length, const RideSession& ride) {
    const PlayWorld& w = ride.ride().world;
    std::printf("ride-length-ticks %d halfway-tick %d camera %d %d\n", length, ride.ticksRun(), w.cameraXi, w.cameraYi);
}

int benchFrame(const std::string& data, int rounds) {
    if (!openWindow()) return 1;
    RideWorkspace workspace(data);
    if (!workspace.ok()) return 2;
    loadPlayAssets();
    int length = 0;
    const std::unique_ptr<RideSession> ride = rideToHalfway(length);
    printRideState(length, *ride);

    setSystemDriver(nullptr);   // the window from here on
    CDisplay& screen = display();
    screen.createBuffers();
    CEngine engine;
    CStatePlay& play = playState();
    for (int i = 0; i < 10; ++i) play.draw(&engine);   // glyph caches, first-touch of the buffers

    // Wall time is what the player waits for; the thread's processor time shows how much of it
    // was this program's own work rather than waiting for a core or for the X server.
    std::vector<double> frame, present, frameCpu, presentCpu;
    for (int i = 0; i < rounds; ++i) {
        const long long c0 = bench::threadCpuNs(), t0 = bench::nowNs();
        play.draw(&engine);
        const long long c1 = bench::threadCpuNs(), t1 = bench::nowNs();
        screen.present();
        const long long c2 = bench::threadCpuNs(), t2 = bench::nowNs();
        frame.push_back((t1 - t0) / 1000.0);
        present.push_back((t2 - t1) / 1000.0);
        frameCpu.push_back((c1 - c0) / 1000.0);
        presentCpu.push_back((c2 - c1) / 1000.0);
    }
    const double f = bench::median(frame), p = bench::median(present);
    std::printf("frame-us %.1f present-us %.1f compose-us %.1f frame-cpu-us %.1f present-cpu-us %.1f rounds %d\n", f,
                p, f - p, bench::median(frameCpu), bench::median(presentCpu), rounds);
    screen.releaseBuffers();
    return 0;
}

int benchCompose(const std::string& data, int count, const std::string& savePath) {
    if (!startHeadlessLibrary()) return 1;
    jpgalleg_init();
    RideWorkspace workspace(data);
    if (!workspace.ok()) return 2;
    loadPlayAssets();
    int length = 0;
    const std::unique_ptr<RideSession> ride = rideToHalfway(length);
    printRideState(length, *ride);

    CDisplay& screen = display();
    screen.createBuffers();   // the session's driver: 1024 x 768, presenting copies nothing
    CEngine engine;
    CStatePlay& play = playState();
    for (int i = 0; i < 3; ++i) play.draw(&engine);
    BITMAP* target = create_bitmap(1024, 768);
    blit(screen.backBuffer, target, 0, 0, 0, 0, 1024, 768);

    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < count; ++i) play.draw(&engine);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("compose");
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < count; ++i) blit(screen.backBuffer, target, 0, 0, 0, 0, 1024, 768);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("blit");

    std::printf("compose-frames %d bitmap-depth %d\n", count, bitmap_color_depth(screen.backBuffer));
    if (!savePath.empty()) {
        // The frame just composed, to compare two builds pixel for pixel.
        play.draw(&engine);
        save_bitmap(savePath.c_str(), screen.backBuffer, nullptr);
    }
    destroy_bitmap(target);
    screen.releaseBuffers();
    return 0;
}

// Counts every firing of the game's two timer callbacks (tick first, clock second, in the order
// the timer installs them) before passing it on: the counts stand whatever the game does with
// its counters (a course build zeroes both and drops the due ticks).
std::atomic<long> firings[2];
void (*timerTargets[2])() = {nullptr, nullptr};
void countTick() {
    ++firings[0];
    timerTargets[0]();
}
void countClock() {
    ++firings[1];
    timerTargets[1]();
}

class CountingTimerDriver : public bench::BotMouseDriver {
public:
    using BotMouseDriver::BotMouseDriver;
    int installed = 0;
    void installTimerCallback(void (*callback)(), long period) override {
        if (installed < 2) {
            timerTargets[installed] = callback;
            callback = installed == 0 ? countTick : countClock;
        }
        ++installed;
        real.installTimerCallback(callback, period);
    }
};

// The play state as the engine runs it, with the bot's hand on the mouse; counts ticks and frames
// and stops the loop once the span has passed.
struct BotRide : CState {
    bench::BotMouseDriver* mouse = nullptr;
    BotPolicy policy;
    CEngine inner;                // what the play state may change; the bench keeps its own stack
    double span = 30.0;
    long long start = 0;
    long ticks = 0, frames = 0, rebuilds = 0;
    long long clockBeforeRebuilds = 0;
    double elapsed = 0;
    long long clockAtEnd = 0;
    long tickFirings = 0, clockFirings = 0;

    void build() {
        CStatePlay& play = playState();
        play.ride.world.courseNumber = 1;
        play.ride.world.practiceMode = 0;
        play.ride.world.characterIsJuno = 1;
        play.ride.world.leaveRequested = 0;
        srand(1);
        play.ride.startNewRun();
        policy = BotPolicy();
    }
    void init() override {
        loadPlayAssets();
        display().setCursorVisible(0);
        setMouseCapture(input(), 1);
        build();
        audio().selectSong(0);
    }
    void cleanup() override {}
    void pause() override {}
    void resume() override {}
    void handleInput(CEngine*) override {
        CStatePlay& play = playState();
        if (play.ride.world.leaveRequested) {
            // A finished run starts the course again; building it resets the clock, so the count
            // so far is kept.
            clockBeforeRebuilds += PlayClock::now();
            ++rebuilds;
            build();
        }
        const TickInput in = policy.decide(play.ride);
        mouse->mx += in.mouseDX;
        mouse->buttons = (in.left ? 1 : 0) | (in.right ? 2 : 0);
        play.handleInput(&inner);
    }
    void update(CEngine*) override {
        playState().update(&inner);
        ++ticks;
    }
    void draw(CEngine* engine) override {
        elapsed = (bench::nowNs() - start) / 1e9;
        if (elapsed >= span) {
            tickFirings = firings[0].load();
            clockFirings = firings[1].load();
            clockAtEnd = clockBeforeRebuilds + PlayClock::now();
            engine->quit();
            return;
        }
        // A finished run draws nothing until the next tick builds the course again.
        if (!playState().ride.world.leaveRequested) ++frames;
        playState().draw(&inner);
    }
};

int benchRide(const std::string& data, double seconds, bool fullscreen) {
    RideWorkspace workspace(data);
    if (!workspace.ok()) return 2;
    {
        FILE* settings = std::fopen("settings.ini", "w");
        if (!settings) return 2;
        std::fputs(fullscreen ? "[game]\nfullscreen = 1\n" : "[game]\nfullscreen = 0\n", settings);
        std::fclose(settings);
    }
    CountingTimerDriver mouse(systemDriver());
    setSystemDriver(&mouse);
    CEngine engine(gameServices());
    if (engine.initialise("Juno and Tali's Grand Descent") != 0) return 1;
    if (engine.loadResources() != 0) return 1;
    setEngineInstance(&engine);
    BotRide ride;
    ride.mouse = &mouse;
    ride.span = seconds;
    engine.changeState(&ride);
    const long startKb = bench::statusKb("VmRSS");
    gameTimer().install();
    ride.start = bench::nowNs();
    firings[0] = 0;
    firings[1] = 0;
    engine.runMainLoop();
    const long peakKb = bench::statusKb("VmHWM"), endKb = bench::statusKb("VmRSS");
    std::printf("seconds %.3f tick-firings %ld clock-firings %ld ticks-run %ld clock %lld frames %ld rebuilds %ld\n",
                ride.elapsed, ride.tickFirings, ride.clockFirings, ride.ticks, ride.clockAtEnd, ride.frames,
                ride.rebuilds);
    std::printf("rss-start-kb %ld rss-end-kb %ld peak-rss-kb %ld\n", startKb, endKb, peakKb);
    const PlayWorld& w = playState().ride.world;
    std::printf("camera %d %d lives %d crashes %d caught %d\n", w.cameraXi, w.cameraYi, w.livesLeft, w.crashCount,
                w.caughtCount);
    engine.shutdown();
    setEngineInstance(nullptr);
    setSystemDriver(nullptr);
    return 0;
}

// A copy of the data folder's layout (every entry a link) whose tuning files load no images:
// the course build without the image reload its tuning chain asks for.
bool makeImagelessData(const std::string& data, const std::string& into) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path source = fs::absolute(data, error);
    fs::create_directories(fs::path(into) / "states", error);
    if (error) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
        if (entry.path().filename() != "states") fs::create_symlink(entry.path(), fs::path(into) / entry.path().filename(), error);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "states", error)) {
        std::ifstream in(entry.path());
        std::ofstream out(fs::path(into) / "states" / entry.path().filename());
        std::string line;
        while (std::getline(in, line)) {
            const size_t key = line.find_first_not_of(" \t");
            out << (key != std::string::npos && line.compare(key, 8, "imageSet") == 0 ? "imageSet = noLoad" : line) << "\n";
        }
    }
    return !error;
}

std::vector<double> timeBuilds(int count, std::vector<double>* tuningOnly) {
    CStatePlay& play = playState();
    std::vector<double> whole;
    for (int i = 0; i < count; ++i) {
        srand(1);
        const long long t0 = bench::nowNs();
        play.ride.startNewRun();
        const long long t1 = bench::nowNs();
        whole.push_back((t1 - t0) / 1000.0);
        if (tuningOnly) {
            play.ride.loadCourseTuning(ConfigAfterLoad::KEEP_SELECTED);
            tuningOnly->push_back((bench::nowNs() - t1) / 1000.0);
        }
    }
    return whole;
}

int benchCourse(const std::string& data, int count) {
    if (!startHeadlessLibrary()) return 1;
    jpgalleg_init();
    std::vector<double> whole, tuning, imageless;
    {
        RideWorkspace workspace(data);
        if (!workspace.ok()) return 2;
        loadPlayAssets();
        RideSession ride(RideOptions{});
        ride.buildCourse();
        whole = timeBuilds(count, &tuning);
    }
    char scratch[] = "/tmp/course-data-XXXXXX";
    if (!mkdtemp(scratch)) return 2;
    const std::string variant = std::string(scratch) + "/data";
    if (makeImagelessData(data, variant)) {
        RideWorkspace workspace(variant);
        RideSession ride(RideOptions{});
        ride.buildCourse();
        imageless = timeBuilds(count, nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    std::printf("build-us %.1f tuning-us %.1f imageless-build-us %.1f builds %d\n", bench::median(whole),
                bench::median(tuning), bench::median(imageless), count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: play_bench frame|compose|ride|course DATA [COUNT|SECONDS]\n");
        return 2;
    }
    const std::string mode = argv[1], data = argv[2];
    const char* count = argc > 3 ? argv[3] : nullptr;
    if (mode == "frame") return benchFrame(data, count ? std::max(1, std::atoi(count)) : 300);
    if (mode == "compose") return benchCompose(data, count ? std::max(1, std::atoi(count)) : 20, argc > 4 ? argv[4] : "");
    if (mode == "ride") {
        return benchRide(data, count ? std::atof(count) : 30.0, argc > 4 && std::string(argv[4]) == "full");
    }
    if (mode == "course") return benchCourse(data, count ? std::max(1, std::atoi(count)) : 50);
    std::fprintf(stderr, "play_bench: unknown mode %s\n", mode.c_str());
    return 2;
}
END_OF_MAIN()
