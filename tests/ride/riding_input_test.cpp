// The ride's input step: pause, leaving with Esc, the latched jump and the tuck, with their sounds.
#include <gtest/gtest.h>

#include "assets/asset_registry.h"
#include "support/riding_fixture.h"
#include "ride/ride_clock.h"
#include "screens/intro_state.h"
#include "support/temp_dir.h"

namespace riding_test {
namespace {

// These fields are compared exactly, so any movement of the rider, the camera or the monster, or a
// change in the countdown, shows as a difference.
struct Snapshot {
    float skierX, skierY, skierSpeed, cameraX, monsterX;
    int32_t deathCountdown;
    explicit Snapshot(const PlayWorld& w)
        : skierX(w.skierX), skierY(w.skierY), skierSpeed(w.skierSpeed), cameraX(w.cameraX), monsterX(w.monsterX),
          deathCountdown(w.deathCountdown) {}
    bool operator==(const Snapshot& o) const {
        return skierX == o.skierX && skierY == o.skierY && skierSpeed == o.skierSpeed && cameraX == o.cameraX &&
               monsterX == o.monsterX && deathCountdown == o.deathCountdown;
    }
};

class RidingInputTest : public RidingTest {
protected:
    // Press and release over two ticks; the pause toggles on the press.
    void tapP() {
        fake.keyState[KEY_P] = true;
        tick();
        fake.keyState[KEY_P] = false;
        tick();
    }
    // One input step with the jump button held for two polls already.
    void heldJumpStep() {
        fake.buttons = 1;
        // Setting the control state directly makes this single step see the button as held, not
        // just pressed.
        input().mouseButtons[MOUSE_LEFT] = CONTROL_HELD;
        state.handleInput(&engine);
    }
};

TEST_F(RidingInputTest, PauseFreezesClockAndWorldAndLosesTenHundredths) {
    w.monsterStartTime = 0;   // the monster would move too
    tapP();
    // Pausing at clock 1000 stores 1000 - 10 = 990 and sets the play clock back to it.
    ASSERT_EQ(w.pauseStamp, 990);
    EXPECT_EQ(PlayClock::now(), 990);

    const Snapshot frozen(w);
    for (int i = 0; i < 5; ++i) {
        // The ride clock runs ahead to 1212, but the play clock stays at the stamp.
        RideClock::set(1200 + i * 3);   // the timer runs on meanwhile
        tick();
        EXPECT_EQ(PlayClock::now(), 990);
        EXPECT_TRUE(Snapshot(w) == frozen) << "tick " << i;
    }

    tapP();
    EXPECT_EQ(w.pauseStamp, 0);
    EXPECT_EQ(PlayClock::now(), 990) << "the 10 hundredths taken at pausing are not given back";
    const Snapshot resumed(w);
    RideClock::set(1000);
    tick();
    EXPECT_FALSE(Snapshot(w) == resumed) << "the world moves again";
}

TEST_F(RidingInputTest, PAtClockTenStoresZeroAndDoesNotPause) {
    // At clock 10 the stamp is 10 - 10 = 0, the same value as not paused, so the press pauses
    // nothing and the world keeps moving.
    RideClock::set(10);
    fake.keyState[KEY_P] = true;
    tick();
    fake.keyState[KEY_P] = false;
    const Snapshot before(w);
    tick();
    EXPECT_EQ(w.pauseStamp, 0);
    EXPECT_EQ(PlayClock::now(), 10);
    EXPECT_FALSE(Snapshot(w) == before);
}

TEST_F(RidingInputTest, HeldJumpJumpsOnceAndAgainOnlyAfterRelease) {
    int jumps = 0;
    auto step = [&](int buttons) {
        fake.buttons = buttons;
        state.handleInput(&engine);
        if (w.jumpVelocity == 20.0f) ++jumps;   // only a jump start leaves the full impulse
        play.update();
    };
    step(1);
    // A jump needs one poll that sees the button just pressed and a second that sees it held.
    EXPECT_EQ(jumps, 0) << "the first poll with the button down is only 'just pressed'";
    const float groundY = w.skierGroundY;
    step(1);
    EXPECT_EQ(jumps, 1);
    EXPECT_LT(w.skierY, groundY - 20);
    // The latch stops a held button from jumping again, even long after landing.
    for (int i = 0; i < 120; ++i) step(1);   // up, down and long on the ground again
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(w.jumpVelocity, 0.0f) << "the jump has landed";
    // Releasing clears the latch; the next press again needs two polls.
    step(0);
    EXPECT_EQ(w.jumpLatched, 0);
    step(1);
    EXPECT_EQ(jumps, 1);
    step(1);
    EXPECT_EQ(jumps, 2);
}

TEST_F(RidingInputTest, JumpStartsOnlyWithinEighteenOfTheFollowedGround) {
    struct Case {
        float above;
        bool jumps;
    };
    // The limit is strict: 17.5 above the followed ground jumps, and exactly 18 does not.
    const Case cases[] = {{0, true}, {17.5f, true}, {18, false}, {40, false}};
    for (const Case& c : cases) {
        SetUp();
        w.skierY = w.skierGroundY - c.above;
        const float before = w.skierY;
        heldJumpStep();
        EXPECT_EQ(w.jumpLatched != 0, c.jumps) << c.above;
        // A jump lifts the rider by 20 in the input step itself, before any update.
        EXPECT_EQ(w.skierY, c.jumps ? before - 20 : before) << c.above;
    }
}

TEST_F(RidingInputTest, JumpMadeWhileDeadRisesFromTheFirstLiveTick) {
    // The monster's start time is so far off that it never acts during the test.
    w.monsterStartTime = 1 << 30;
    w.deathCountdown = 3;
    heldJumpStep();
    EXPECT_EQ(w.jumpVelocity, 20.0f);
    play.update();
    play.update();
    // Two dead updates bring the countdown from 3 down to the edge of respawning, and the impulse
    // is still the full 20.
    EXPECT_EQ(w.jumpVelocity, 20.0f) << "the dead rider's jump waits";
    // The respawn tick places the rider (keeping the jump) and then runs its live step.
    play.update();
    ASSERT_EQ(w.deathCountdown, -1);
    // The one live step of the respawn tick takes the impulse from 20 to 18.
    EXPECT_EQ(w.jumpVelocity, 18.0f);
    EXPECT_LT(w.skierY, w.skierGroundY - 5) << "the rise is applied";
}

TEST_F(RidingInputTest, JumpSoundsKeepTheirSpacing) {
    struct Case {
        const char* what;
        float speed;
        int32_t windTime, effectTime;
        const char* sound;   // nullptr: none
        int32_t windAfter, effectAfter;
    };
    // A speed above 0.75 counts as fast. Wind is then spaced 250 hundredths and air time 50 (1000
    // becomes 1250 or 1050). A stamp of 1000 at clock 1000 still holds a sound back, while a stamp
    // of 0 does not.
    const Case cases[] = {
        {"fast: wind", 0.8f, 0, 0, "WIND_SFX", 1250, 0},
        {"fast but the wind played lately: air time", 0.8f, 1000, 0, "AIRTIME_SFX", 1000, 1050},
        {"0.75 is not fast", 0.75f, 0, 0, "AIRTIME_SFX", 0, 1050},
        {"slow and the air time played lately: silent", 0.5f, 0, 1000, nullptr, 0, 1000},
    };
    for (const Case& c : cases) {
        SetUp();
        w.skierSpeed = c.speed;
        w.windSoundTime = c.windTime;
        w.effectSoundTime = c.effectTime;
        heldJumpStep();
        EXPECT_EQ(w.jumpLatched, 1) << c.what;
        EXPECT_EQ(audio().pendingSounds.size(), c.sound ? 1u : 0u) << c.what;
        if (c.sound) {
            EXPECT_TRUE(pending(c.sound)) << c.what;
        }
        EXPECT_EQ(w.windSoundTime, c.windAfter) << c.what;
        EXPECT_EQ(w.effectSoundTime, c.effectAfter) << c.what;
    }
}

TEST_F(RidingInputTest, TuckSoundsWhenItBeginsAndSharesTheJumpSpacing) {
    fake.buttons = 2;
    // The tuck follows the jump's two-poll rule: the first poll only sees the button just pressed.
    tick();   // just pressed: not yet a tuck
    EXPECT_EQ(w.tucking, 0);
    tick();
    EXPECT_EQ(w.tucking, 1);
    EXPECT_TRUE(pending("AIRTIME_SFX"));
    // A tuck's air time pushes the shared effect stamp to clock + 50, the same spacing a jump
    // uses.
    EXPECT_EQ(w.effectSoundTime, 1050);
    clearSounds();
    RideClock::set(1100);
    tick();
    // At 1100 the 1050 stamp has passed, so the silence comes from the tuck being held on, not
    // from the spacing.
    EXPECT_FALSE(pending("AIRTIME_SFX")) << "held on: no new sound";
    fake.buttons = 0;
    tick();
    EXPECT_EQ(w.tucking, 0);

    // A jump's air time at 1100 holds back a tuck beginning 20 hundredths later.
    clearSounds();
    w.effectSoundTime = 1150;
    RideClock::set(1120);
    fake.buttons = 2;
    tick();
    tick();
    EXPECT_EQ(w.tucking, 1);
    EXPECT_FALSE(pending("AIRTIME_SFX"));
}

TEST_F(RidingInputTest, EscLeavesToTheIntroAndTheRestOfTheStepStillRuns) {
    ScopedTempDir dir;
    fake.keyState[KEY_ESC] = true;
    tick();
    // The tuck is pressed while Esc is still held, so the leave and the tuck fall in the same
    // later step.
    fake.buttons = 2;   // tuck button: just pressed at this poll
    tick();
    ASSERT_EQ(w.tucking, 0);
    fake.keyState[KEY_ESC] = false;
    state.handleInput(&engine);   // Esc released while the tuck button is held
    EXPECT_EQ(engine.top(), &introState());
    EXPECT_EQ(w.leaveRequested, 1);
    EXPECT_EQ(w.tucking, 1) << "the tuck of the same step was made on the world";
    // The intro state pushed by the leave is cleaned up here, because nothing else cleans it in
    // the test.
    engine.top()->cleanup();
}

}  // namespace
}  // namespace riding_test
