// Recording and playback of a ride on the small riding world: a run with steering, jumps, tucks,
// a pause, a rock crash and clock steps inside ticks (the clock moving between the input step
// and the update, and during a flash) plays back to the same world tick for tick, with the same
// effects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "datafiles/replay_file.h"
#include "support/riding_fixture.h"
#include "ride/ride_clock.h"
#include "effects/effect_layer.h"
#include "replay/replay_run.h"
#include "ride/ride_tape.h"

namespace riding_test {
namespace {

// The fake's rest moves the clock on, as the real timers do while a flash waits.
class ClockedDriver : public FakeSystemDriver {
public:
    void rest(unsigned int milliseconds) override {
        FakeSystemDriver::rest(milliseconds);
        RideClock::set(RideClock::now() + (static_cast<int32_t>(milliseconds / 10)));
    }
};

struct Frame {
    float skierX, skierY, bodyAngle, monsterX, skierSpeed;
    int32_t deathCountdown, crashCount, collisionCount, pauseStamp, monsterStartTime, sprays;
    float firstSprayX;
    bool operator==(const Frame& o) const {
        return skierX == o.skierX && skierY == o.skierY && bodyAngle == o.bodyAngle && monsterX == o.monsterX &&
               skierSpeed == o.skierSpeed && deathCountdown == o.deathCountdown && crashCount == o.crashCount &&
               collisionCount == o.collisionCount && pauseStamp == o.pauseStamp &&
               monsterStartTime == o.monsterStartTime && sprays == o.sprays && firstSprayX == o.firstSprayX;
    }
};

Frame frameOf(const PlayWorld& w) {
    const EffectLayer& e = effectLayer();
    return {w.skierX,         w.skierY,          w.bodyAngle,        w.monsterX,        w.skierSpeed,   w.deathCountdown,
            w.crashCount,     w.collisionCount,  w.pauseStamp,       w.monsterStartTime, e.sprayCount,
            e.sprayCount ? e.sprays[0].x : 0.0f};
}

class ReplayRecording : public RidingTest {
protected:
    ClockedDriver clocked;
    void SetUp() override {
        RidingTest::SetUp();
        setSystemDriver(&clocked);
        // A downhill run with a rock ahead and a checkpoint far down that is never reached.
        for (int i = 0; i < COURSE_POINTS; ++i) play.course.courseHeight[i] = GROUND + i * 8;
        play.course.courseObject[40] = OBJECT_ROCK;
        t.cvar_bossHeadstartHS = 30;
        startRun();
    }
    void TearDown() override {
        rideTape().endPlayback();
        setSystemDriver(&fake);
        RidingTest::TearDown();
    }

    // The hand of tick i: steering, a jump, a tuck, P pressed and released once.
    void handAt(int i) {
        clocked.mx += (i % 7) - 3;
        clocked.buttons = (i % 50 > 40 ? 1 : 0) | (i % 90 > 70 ? 2 : 0);
        clocked.keyState[KEY_P] = (i == 60 || i == 75);
    }
};

TEST_F(ReplayRecording, ARunPlaysBackTickForTick) {
    rideTape().beginRecording(play.world, play.tuning, play.course, 1234);
    std::vector<Frame> recorded;
    for (int i = 0; i < 300 && !w.leaveRequested; ++i) {
        handAt(i);
        RideClock::set(RideClock::now() + (i % 3 == 0 ? 3 : 2));
        state.handleInput(&engine);
        // Every 11th tick the clock steps between the input step and the update.
        if (i % 11 == 5) RideClock::set(RideClock::now() + (1));
        play.update();
        w.skierSpriteHeight = w.tucking ? 84 : 112;   // what the frame after it would leave
        // Frames drawn between ticks take random numbers too, a different count each time.
        for (int k = 0; k < i % 4; ++k) std::rand();
        recorded.push_back(frameOf(w));
    }
    auto replay = std::make_unique<Replay>();
    ASSERT_TRUE(rideTape().endRecording(play.world, *replay));
    ASSERT_GT(w.crashCount, 0) << "the run was meant to hit the rock";
    ASSERT_FALSE(replay->clockSteps.empty());
    EXPECT_EQ(replay->ticks.size(), recorded.size());

    // Played back on a world left elsewhere, with a clock and random numbers that mean nothing.
    RideClock::set(99999);
    std::srand(5);
    w.skierX = 1e6f;
    play.startReplayedRun(*replay);
    std::vector<Frame> played;
    while (replayTick(play)) played.push_back(frameOf(w));
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t i = 0; i < played.size(); ++i) ASSERT_TRUE(played[i] == recorded[i]) << "tick " << i;
    EXPECT_TRUE(rideTape().summarize(play.world) == replay->summary);
}

TEST_F(ReplayRecording, WithoutItsClockStepsThePlaybackDrifts) {
    // The check above is only worth something if the steps matter: dropped, the ride differs.
    rideTape().beginRecording(play.world, play.tuning, play.course, 1234);
    std::vector<Frame> recorded;
    for (int i = 0; i < 200; ++i) {
        handAt(i);
        RideClock::set(RideClock::now() + (2));
        state.handleInput(&engine);
        if (i % 11 == 5) RideClock::set(RideClock::now() + (1));
        play.update();
        recorded.push_back(frameOf(w));
    }
    auto replay = std::make_unique<Replay>();
    ASSERT_TRUE(rideTape().endRecording(play.world, *replay));
    replay->clockSteps.clear();
    play.startReplayedRun(*replay);
    bool differs = false;
    for (size_t i = 0; replayTick(play); ++i) differs = differs || !(frameOf(w) == recorded[i]);
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace riding_test
