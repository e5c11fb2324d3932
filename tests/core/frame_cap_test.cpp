// The frame cap and the close button in the main loop.
#include <gtest/gtest.h>

#include <vector>

#include "core/close_button.h"
#include "engine/engine.h"
#include "engine/frame_pacer.h"
#include "engine/state.h"
#include "core/timer.h"
#include "support/fake_system_driver.h"

namespace {

TEST(FramePacerTest, RestsUntilTheNextFrameTimeAndNeverCatchesUp) {
    struct Step {
        int64_t now;          // microseconds when a frame has just been drawn
        unsigned int rest;    // milliseconds to rest before the next
    };
    const struct {
        const char* what;
        int fps;
        std::vector<Step> steps;
    } cases[] = {
        {"no cap never rests", 0, {{0, 0}, {100, 0}, {5000000, 0}}},
        {"60: a sixtieth after the first frame, rounded up", 60, {{1000, 17}, {17666, 17}, {20000, 15}}},
        {"a frame drawn early waits for the same due time", 100, {{0, 10}, {4000, 6}, {10000, 10}}},
        {"slow frames rest the remainder", 100, {{0, 10}, {10000, 10}, {20500, 10}, {30000, 10}}},
        {"a long frame restarts the schedule from itself", 100, {{0, 10}, {10000, 10}, {500000, 10}, {510100, 10}}},
        {"negative means no cap", -30, {{0, 0}, {10, 0}}},
    };
    for (const auto& c : cases) {
        FramePacer pacer(c.fps);
        for (const Step& step : c.steps) EXPECT_EQ(pacer.restAfterFrame(step.now), step.rest) << c.what << " at " << step.now;
    }
}

// Draws a set number of frames, then quits; can press the close button on a given frame.
struct CountingState : CState {
    int draws = 0, updates = 0, quitAfter = 0, closeOn = -1;
    void init() override {}
    void cleanup() override {}
    void pause() override {}
    void resume() override {}
    void handleInput(CEngine*) override {}
    void update(CEngine*) override { ++updates; }
    void draw(CEngine* engine) override {
        ++draws;
        if (draws == closeOn) requestClose();
        if (draws == quitAfter) engine->quit();
    }
};

TEST(MainLoopCapTest, CappedLoopRestsThroughTheDriverAndStillRunsEveryDueTick) {
    for (int cap : {0, 60, 120}) {
        FakeSystemDriver fake;
        CountingState state;
        state.quitAfter = 5;
        CEngine engine;
        engine.setRunning(true);
        engine.changeState(&state);
        engine.setFrameCap(cap);
        pendingTicks = 3;
        engine.runMainLoop();
        EXPECT_EQ(state.draws, 5) << cap;
        EXPECT_EQ(state.updates, 3) << cap;
        if (cap == 0) {
            EXPECT_TRUE(fake.rests.empty());
        } else {
            // The driver's rest does not sleep here, so every frame but the last waits nearly a period.
            ASSERT_EQ(fake.rests.size(), 4u) << cap;
            for (unsigned int ms : fake.rests) {
                EXPECT_LE(ms, (1000u + cap - 1) / cap) << cap;
                EXPECT_GE(ms, 1000u / cap - 3) << cap;
            }
        }
    }
}

TEST(MainLoopCapTest, CloseButtonEndsTheLoopAfterThatPass) {
    FakeSystemDriver fake;
    clearCloseRequest();
    CountingState state;
    state.closeOn = 2;
    state.quitAfter = 100;
    CEngine engine;
    engine.setRunning(true);
    engine.changeState(&state);
    pendingTicks = 0;
    engine.runMainLoop();
    EXPECT_EQ(state.draws, 2);
    EXPECT_FALSE(engine.isRunning());
    clearCloseRequest();
}

}  // namespace
