// Runs the engine's own main loop on the library's real timers with a state that only counts,
// and prints how many logic ticks ran and how far the hundredths clock moved over a wall-clock
// span. scripts/measure-ticks.sh runs it under a private X server.
//
//   tick_counter [--seconds N] [--spin]
//     --seconds  wall-clock span to measure (default 30)
//     --spin     redraw without pausing between frames, as the game does (default: a 1 ms rest
//                per frame, so the measurement does not load a shared machine)
#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "engine/state.h"
#include "core/play_clock.h"
#include "core/timer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct CountingState : CState {
    Clock::time_point start;
    double span = 30.0;
    bool spin = false;
    long ticks = 0, frames = 0, largestBatch = 0, batch = 0;
    double elapsed = 0.0;
    int32_t clockAtEnd = 0;

    void init() override {}
    void cleanup() override {}
    void pause() override {}
    void resume() override {}
    void handleInput(CEngine*) override {}
    void update(CEngine*) override {
        ++ticks;
        ++batch;
    }
    void draw(CEngine* engine) override {
        ++frames;
        if (batch > largestBatch) largestBatch = batch;
        batch = 0;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= span) {
            clockAtEnd = PlayClock::now();
            engine->quit();
        } else if (!spin) {
            rest(1);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    CountingState counter;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            counter.span = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--spin") == 0) {
            counter.spin = true;
        } else {
            std::fprintf(stderr, "usage: tick_counter [--seconds N] [--spin]\n");
            return 2;
        }
    }
    if (allegro_init() != 0 || install_timer() != 0) {
        std::fprintf(stderr, "tick_counter: cannot start the library's timers\n");
        return 1;
    }
    CEngine engine;
    engine.setRunning(true);
    gameTimer().install();
    counter.start = Clock::now();
    engine.changeState(&counter);
    engine.runMainLoop();
    remove_timer();
    std::printf("seconds %.3f ticks %ld clock %d frames %ld largest-batch %ld\n", counter.elapsed, counter.ticks,
                static_cast<int>(counter.clockAtEnd), counter.frames, counter.largestBatch);
    std::printf("ticks-per-second %.3f clock-per-second %.3f\n", counter.ticks / counter.elapsed,
                counter.clockAtEnd / counter.elapsed);
    return 0;
}
END_OF_MAIN()
