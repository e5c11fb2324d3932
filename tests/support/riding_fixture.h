// A small riding world for tick-level tests: a course filled by hand, gentle tuning, input fed
// through the fake driver and polled by the play state's own input step, the ride's own update. No display, no timer:
// the clock is set by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/audio.h"
#include "engine/engine.h"
#include "core/timer.h"
#include "input/input.h"
#include "ride/ride_clock.h"
#include "screens/play_state.h"
#include "support/fake_system_driver.h"

namespace riding_test {

constexpr int32_t GROUND = 1000;   // height of the flat fixture course

inline void gentleTuning(TuningVars& t) {
    t = TuningVars();
    t.cvar_inputDampen = 0.5f;
    t.cvar_mapSectionWshift = 5;
    t.sectionWidth = 32;
    t.cvar_mapBenefitOfDoubtSlope = 2;
    t.cvar_mapBodyAngleMax = 40;
    t.cvar_mapGravity = 1;
    t.cvar_mapWindResistanceInverse = 400;
    t.cvar_mapCheckPointsNeeded = 3;
    t.cvar_mapLivesThisLevel = 3;
    t.cvar_objectsRockHeightTop = 40;
    t.cvar_objectsBushHeightTop = 48;
    t.cvar_objectsTreeHeightTop = 176;
    t.cvar_objectsTreeHeightBot = 60;
    t.cvar_objectsPlantPassthroughSpeed = 0.5f;
    t.cvar_playerFloatXCamPowerDrift = 12;
    t.cvar_playerFloatYCamPowerDrift = 8;
    t.cvar_playerFloatXPosDrift = 4;
    t.cvar_playerFloatYPosDrift = 2;
    t.cvar_playerFloatYPosDriftOnGroundBonus = 2;
    t.cvar_playerFloatAngleDrift = 4;
    t.cvar_playerFloatBoardAngleDrift = 6;
    t.cvar_playerFloatBoardAngleDriftOnGroundBonus = 2;
    t.cvar_playerJumpDampen = 0.5f;
    t.cvar_playerTuckDownforce = 0.5f;
    t.cvar_playerTuckYPosDrift = 3;
    t.cvar_playerJumpDecay = 2;
    t.cvar_playerOnGroundMagnetRange = 12;
    t.cvar_playerOnGroundCloserRange = 3;
    t.cvar_playerPushThresholdWayTooSlow = 0.05f;
    t.cvar_playerPushThresholdWayTooSlowForce = 0.1f;
    t.cvar_playerPushThresholdWayTooSlowDampen = 10;
    t.cvar_playerPushThresholdTooSlow = 0.2f;
    t.cvar_playerPushThresholdTooSlowForce = 0.3f;
    t.cvar_playerPushThresholdTooSlowDampen = 20;
    t.cvar_playerPowerDampenMin = 40;
    t.cvar_playerPowerDampenNumerator = 400;
    t.cvar_playerRateOfAcceleration = 0.5f;
    t.cvar_playerRateOfDecelerationUphill = 30;
    t.cvar_playerRateOfDecelerationUphillTuck = 10;
    t.cvar_playerUphillNegativeOffset = 0.2f;
    t.cvar_playerUphillScalar = 0.6f;
    t.cvar_playerLegBreakAngDelta = 24;
    t.cvar_playerTimeHSTilResetAfterDeath = 5;
    t.cvar_bossDistSpeed = 0.05f;
    t.cvar_bossMaxSpeed = 6;
    t.cvar_bossMinSpeed = 2;
    t.cvar_bossHeightAboveGround = 60;
    t.cvar_bossHeadstartHS = 500;
    t.cvar_bossFloatAngleDrift = 8;
    t.cvar_bossFloatHeightDrift = 6;
}

class RidingTest : public ::testing::Test {
protected:
    FakeSystemDriver fake;
    std::unique_ptr<CStatePlay> owner = std::make_unique<CStatePlay>();
    CStatePlay& state = *owner;   // the play screen: polls, then the ride's input step
    Ride& play = state.ride;
    PlayWorld& w = play.world;
    TuningVars& t = play.tuning;
    CEngine engine;

    void SetUp() override {
        fake.mx = fake.my = 0;
        fake.buttons = 0;
        for (bool& down : fake.keyState) down = false;
        input() = CInput();
        input().mouseEnabled = 1;
        input().keyboardEnabled = 1;
        audio().pendingSounds.clear();
        RideClock::set(1000);
        gentleTuning(t);
        for (int i = 0; i < COURSE_POINTS; ++i) {
            play.course.courseHeight[i] = GROUND;
            play.course.courseObject[i] = OBJECT_NONE;
        }
        startRun();
    }

    void TearDown() override { audio().pendingSounds.clear(); }

    // The run start of a new course: counters, clock-independent state, placement.
    void startRun() {
        play.resetWorld();
        w.livesLeft = t.cvar_mapLivesThisLevel;
        w.pauseStamp = 0;
        w.checkpointsPassed = 0;
        w.restartPoint = 0;
        w.crashCount = w.collisionCount = w.caughtCount = 0;
        w.leaveRequested = 0;
        play.placeSkier();
    }

    void tick() {
        state.handleInput(&engine);
        state.update(&engine);
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }

    bool pending(const char* key) const { return audio().pendingSounds.count(key) != 0; }
    void clearSounds() { audio().pendingSounds.clear(); }

    // The section of the lead point at the current speed and camera.
    int32_t leadSection() const {
        return (w.cameraXi + fake.width / 4 + static_cast<int32_t>(w.skierSpeed * (fake.width / 2))) >> 5;
    }
};

}  // namespace riding_test
