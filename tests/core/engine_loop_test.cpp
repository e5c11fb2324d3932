// The main loop and the state stack, driven by fed ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state.h"
#include "core/timer.h"
#include "ride/ride_clock.h"
#include "support/fake_system_driver.h"

namespace {

// Logs every slot call as name.slot into a vector shared by all recording states, so one log shows
// the order of calls across states.
struct RecordingState : CState {
    std::string name;
    std::vector<std::string>* log;
    RecordingState(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void init() override { log->push_back(name + ".init"); }
    void cleanup() override { log->push_back(name + ".cleanup"); }
    void pause() override { log->push_back(name + ".pause"); }
    void resume() override { log->push_back(name + ".resume"); }
    void handleInput(CEngine*) override { log->push_back(name + ".input"); }
    void update(CEngine*) override { log->push_back(name + ".update"); }
    void draw(CEngine*) override { log->push_back(name + ".draw"); }
};

TEST(TimerTest, PeriodsHandedToTheLibraryAreFortyPerSecondAndTenMilliseconds) {
    FakeSystemDriver fake;
    // Starting values are set so the zero checks below show that install clears them.
    pendingTicks = 7;
    RideClock::set(9);
    gameTimer().install();
    ASSERT_EQ(fake.timers.size(), 2u);
    // Periods are in the library's timer units, 1193181 per second: 1193181 / 40 = 29829, and 10 ×
    // (1193181 / 1000) = 10 × 1193 = 11930.
    EXPECT_EQ(fake.timers[0].second, 29829);
    EXPECT_EQ(fake.timers[1].second, 11930);
    EXPECT_EQ(pendingTicks.load(), 0);
    EXPECT_EQ(PlayClock::now(), 0);
    // Each entry holds its callback first: the first timer adds one due tick per call, the second
    // advances the play clock by one per call.
    fake.timers[0].first();
    fake.timers[1].first();
    fake.timers[1].first();
    EXPECT_EQ(pendingTicks.load(), 1);
    EXPECT_EQ(PlayClock::now(), 2);
}

TEST(MainLoopTest, NoDueTickStillDrawsOnce) {
    std::vector<std::string> log;
    RecordingState a("a", &log);
    CEngine engine;
    engine.changeState(&a);
    log.clear();
    pendingTicks = 0;
    engine.runOnePass();
    EXPECT_EQ(log, (std::vector<std::string>{"a.draw"}));
}

TEST(MainLoopTest, StallOfOneSecondRunsFortyTicksBeforeOneDraw) {
    std::vector<std::string> log;
    RecordingState a("a", &log);
    CEngine engine;
    engine.changeState(&a);
    log.clear();
    pendingTicks = 40;
    engine.runOnePass();
    // 40 ticks give 40 input/update pairs, 80 entries, plus the single draw: 81.
    ASSERT_EQ(log.size(), 81u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(log[2 * i], "a.input");
        EXPECT_EQ(log[2 * i + 1], "a.update");
    }
    EXPECT_EQ(log.back(), "a.draw");
    EXPECT_EQ(pendingTicks.load(), 0);
}

// A state that clears the due ticks inside its input step, as building a course does.
struct ResettingState : CState {
    int inputs = 0;
    void init() override {}
    void cleanup() override {}
    void pause() override {}
    void resume() override {}
    void handleInput(CEngine*) override {
        ++inputs;
        gameTimer().resetTicks();
    }
    void update(CEngine*) override {}
    void draw(CEngine*) override {}
};

TEST(MainLoopTest, ResetInsideATickEndsTheBatchAndLeavesMinusOne) {
    ResettingState state;
    CEngine engine;
    engine.changeState(&state);
    pendingTicks = 5;
    engine.runOnePass();
    // The batch stopped after its first tick even though 5 were due.
    EXPECT_EQ(state.inputs, 1);
    EXPECT_EQ(pendingTicks.load(), -1);
    pendingTicks.fetch_add(1);   // the next timer tick only brings it back to zero
    engine.runOnePass();
    // After the one extra tick the counter is only 0, so this pass runs no input.
    EXPECT_EQ(state.inputs, 1);
}

struct QuittingState : RecordingState {
    using RecordingState::RecordingState;
    void handleInput(CEngine* engine) override {
        RecordingState::handleInput(engine);
        engine->quit();
    }
};

TEST(MainLoopTest, QuitDuringATickFinishesTheBatchAndTheFrame) {
    std::vector<std::string> log;
    QuittingState a("a", &log);
    CEngine engine;
    // The loop runs only while the engine is marked running, so it is set before the call; quit
    // later clears it.
    engine.setRunning(true);
    engine.changeState(&a);
    log.clear();
    pendingTicks = 3;
    engine.runMainLoop();
    // 3 due ticks each log input and update, then one draw: 7, so quitting on the first input
    // skips neither the remaining ticks nor the frame.
    EXPECT_EQ(log.size(), 7u);
    EXPECT_EQ(log.back(), "a.draw");
    EXPECT_FALSE(engine.isRunning());
}

TEST(StateStackTest, TransitionsCallTheRightSlots) {
    struct Case {
        const char* what;
        void (*run)(CEngine&, CState&, CState&);
        std::vector<std::string> expected;
        std::size_t depth;
    };
    // Each case starts from a fresh engine and fresh states; "change to same state" shows the top
    // state is cleaned up even when it is the one being installed again, and "pop empty" must call
    // nothing.
    const std::vector<Case> cases = {
        {"change on empty", [](CEngine& e, CState& a, CState&) { e.changeState(&a); }, {"a.init"}, 1},
        {"change to same state",
         [](CEngine& e, CState& a, CState&) { e.changeState(&a); e.changeState(&a); },
         {"a.init", "a.cleanup", "a.init"}, 1},
        {"push on empty", [](CEngine& e, CState& a, CState&) { e.pushState(&a); }, {"a.init"}, 1},
        {"push over", [](CEngine& e, CState& a, CState& b) { e.pushState(&a); e.pushState(&b); },
         {"a.init", "a.pause", "b.init"}, 2},
        {"pop to resume",
         [](CEngine& e, CState& a, CState& b) { e.pushState(&a); e.pushState(&b); e.popState(); },
         {"a.init", "a.pause", "b.init", "b.cleanup", "a.resume"}, 1},
        {"pop last", [](CEngine& e, CState& a, CState&) { e.pushState(&a); e.popState(); },
         {"a.init", "a.cleanup"}, 0},
        {"pop empty", [](CEngine& e, CState&, CState&) { e.popState(); }, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        RecordingState a("a", &log), b("b", &log);
        CEngine engine;
        c.run(engine, a, b);
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(engine.stackSize(), c.depth) << c.what;
    }
}

}  // namespace
