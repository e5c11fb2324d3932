// The world tick: landing test, sprays versus crash tests, the speed law, steering, the wind, the
// death countdown and the camera.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/riding_fixture.h"
#include "effects/effect_layer.h"
#include "support/scripted_rand.h"

namespace riding_test {
namespace {

class RidingPhysicsTest : public RidingTest {
protected:
    // Holds the monster back so that only the rider moves.
    void SetUp() override {
        RidingTest::SetUp();
        w.monsterStartTime = 1 << 30;
    }
    void update() { play.update(); }
    void leanBody(float angle) {
        w.steerAngle = angle;
        w.bodyAngle = angle;
    }
};

TEST_F(RidingPhysicsTest, OnlyAHighJumpIsTestedForACrash) {
    struct Case {
        float above;     // height of the fall onto flat ground
        bool tested;     // more than twice the magnet range (24) up: a landing test
    };
    const Case cases[] = {{6, false}, {20, false}, {30, true}, {60, true}};
    for (const Case& c : cases) {
        SetUp();
        t.cvar_playerTimeHSTilResetAfterDeath = 1000;
        leanBody(30);   // 30 off the flat ground: a crash if tested
        w.skierY = w.skierGroundY - c.above;
        for (int i = 0; i < 20; ++i) update();
        EXPECT_EQ(pending("POOF_SFX"), c.tested) << c.above;
        EXPECT_EQ(w.crashCount, c.tested ? 1 : 0) << c.above;
        EXPECT_EQ(w.deathCountdown >= 0, c.tested) << c.above;
        EXPECT_FALSE(pending("LANDING_SFX")) << c.above;
        EXPECT_EQ(w.highAirborne, 0) << c.above;
    }
}

TEST_F(RidingPhysicsTest, LandingTestUsesThePreviousTicksBodyAngleAgainstTheLegBreakLimit) {
    struct Case {
        const char* what;
        int previousBody;   // bodyAngleFixed stored by the last tick, whole binary degrees
        float bodyNow;      // where the body is during the landing tick
        bool crash;
    };
    const Case cases[] = {
        {"at the limit", 24, 0, false},
        {"one past the limit", 25, 0, true},
        {"one past, the other way", -25, 0, true},
        {"the body turned only in the landing tick", 0, 35, false},
        {"the body straightened only in the landing tick", 35, 0, true},
    };
    const int white = makecol(255, 255, 255);
    for (const Case& c : cases) {
        SetUp();
        fake.flashes.clear();
        fake.rests.clear();
        leanBody(c.bodyNow);
        w.bodyAngleFixed = c.previousBody * 65536;   // whole binary degrees as fixed
        w.highAirborne = 1;
        w.skierY = w.skierGroundY - 0.5f;   // gravity brings it onto the ground this tick
        update();
        EXPECT_EQ(w.highAirborne, 0) << c.what;
        EXPECT_EQ(pending("POOF_SFX"), c.crash) << c.what;
        EXPECT_EQ(pending("LANDING_SFX"), !c.crash) << c.what;
        EXPECT_EQ(w.crashCount, c.crash ? 1 : 0) << c.what;
        EXPECT_EQ(w.deathCountdown, c.crash ? t.cvar_playerTimeHSTilResetAfterDeath : -1) << c.what;
        EXPECT_EQ(fake.flashes, c.crash ? std::vector<int>{white} : std::vector<int>{}) << c.what;
        EXPECT_EQ(fake.rests, c.crash ? std::vector<unsigned>{50} : std::vector<unsigned>{}) << c.what;
        // The crash tick still ends like any ground tick.
        EXPECT_EQ(w.fallVelocity, 0.0f) << c.what;
        EXPECT_EQ(w.bodyAngleFixed, static_cast<int>(w.bodyAngle) * 65536) << c.what;
    }
}

TEST_F(RidingPhysicsTest, ARiseSmallerThanTheMarginCountsAsDescent) {
    struct Case {
        int32_t rise;   // how much higher the next course point is
        bool faster;
    };
    const Case cases[] = {{-20, true}, {0, true}, {1, true}, {2, false}, {15, false}};
    for (const Case& c : cases) {
        SetUp();
        w.skierSpeed = 0.5f;   // above both push thresholds
        const int32_t s = leadSection();
        play.course.courseHeight[s] = GROUND;
        play.course.courseHeight[s + 1] = GROUND - c.rise;
        update();
        if (c.faster) {
            EXPECT_GT(w.skierSpeed, 0.5f) << c.rise;
        } else {
            EXPECT_LT(w.skierSpeed, 0.5f) << c.rise;
        }
    }
}

TEST_F(RidingPhysicsTest, AccelerationStopsAtFullSpeed) {
    t.cvar_playerRateOfAcceleration = 50;
    w.skierSpeed = 0.9375f;   // the lead point falls on a course point: the rider stays on the ground
    const int32_t s = leadSection();
    play.course.courseHeight[s + 1] = GROUND + 32;
    update();
    EXPECT_EQ(w.skierSpeed, 1.0f);
}

TEST_F(RidingPhysicsTest, UphillWithABadPostureRollsTheRiderBack) {
    for (int i = 0; i < COURSE_POINTS; ++i) play.course.courseHeight[i] = 100000 - 10 * i;
    t.cvar_playerPushThresholdWayTooSlow = -1;   // no pushing
    t.cvar_playerPushThresholdTooSlow = -1;
    startRun();
    w.monsterStartTime = 1 << 30;
    w.skierSpeed = 0.3f;
    leanBody(36);   // far from the board, which follows the uphill slope: q is tiny
    int tick = 0;
    while (w.skierSpeed >= 0 && tick++ < 1000) update();
    ASSERT_LT(w.skierSpeed, 0.0f);
    const float turnX = w.skierX;
    for (int i = 0; i < 100; ++i) update();
    EXPECT_LT(w.skierSpeed, 0.0f);
    EXPECT_LT(w.skierX, turnX - 10);
}

TEST_F(RidingPhysicsTest, UphillDivisorEndingInTuckServesTheUprightRider) {
    t.cvar_playerRateOfDecelerationUphill = 0;      // used while tucking
    t.cvar_playerRateOfDecelerationUphillTuck = 1000;   // used while upright
    float change[2];
    for (int tucking = 0; tucking < 2; ++tucking) {
        SetUp();
        t.cvar_playerRateOfDecelerationUphill = 0;
        t.cvar_playerRateOfDecelerationUphillTuck = 1000;
        w.skierSpeed = 0.9375f;
        w.tucking = static_cast<uint8_t>(tucking);
        const int32_t s = leadSection();
        play.course.courseHeight[s + 1] = GROUND - 40;
        update();
        change[tucking] = 0.9375f - w.skierSpeed;
    }
    EXPECT_GT(change[0], 0.0f);
    EXPECT_GT(change[1], 10 * change[0]) << "tucking slows with the small divisor";
}

TEST_F(RidingPhysicsTest, TuckPullsDownInsideTheMagnetRange) {
    struct Case {
        float above;
        bool tucking;
        float expectedAbove;   // after one airborne tick
    };
    const Case cases[] = {
        {11, false, 10},                             // gravity only
        {11, true, 11 - 11.0f / 3 - 1.5f},           // pulled a third of the way, then gravity and downforce
        {20, true, 18.5f},                           // outside the range: downforce only
    };
    for (const Case& c : cases) {
        SetUp();
        w.tucking = c.tucking;
        w.skierY = w.skierGroundY - c.above;
        update();
        EXPECT_NEAR(w.skierGroundY - w.skierY, c.expectedAbove, 1e-3) << c.above << " " << c.tucking;
    }
}

TEST_F(RidingPhysicsTest, GroundSprayBoxIsTurnedByTheMonstersAngle) {
    struct Case {
        int monsterAngle;     // binary degrees
        float dx, dy;         // fixed offset of the box's corner from the feet on screen
        bool alongX;          // the 96-pixel spread runs along x, else along y
    };
    // Angle 0: the box lies along x, 48 each side of the feet. A quarter turn stands it on end
    // below the feet; half a turn lays it along x again, drawn from the other end.
    const Case cases[] = {{0, -48, 0, true}, {64, 0, 48, false}, {128, 48, 0, true}};
    for (const Case& c : cases) {
        SetUp();
        w.monsterAngleFixed = c.monsterAngle << 16;
        w.skierSpeed = 0.9375f;   // 8 emissions; the lead point sits on a course point
        effectLayer().sprayCount = 0;
        const float cameraX = w.cameraX, cameraY = w.cameraY;
        update();
        ASSERT_EQ(effectLayer().sprayCount, 8) << c.monsterAngle;
        const float x0 = w.skierX - cameraX + c.dx;
        const float y0 = GROUND - cameraY + c.dy;
        for (int i = 0; i < 8; ++i) {
            const SprayParticle& p = effectLayer().sprays[i];
            const float along = c.alongX ? p.x - x0 : p.y - y0;
            const float across = c.alongX ? p.y - y0 : p.x - x0;
            EXPECT_EQ(across, 0.0f) << c.monsterAngle;
            EXPECT_GE(along, 0.0f) << c.monsterAngle;
            EXPECT_LT(along, 96.0f) << c.monsterAngle;
        }
    }
    effectLayer().sprayCount = 0;
}

TEST_F(RidingPhysicsTest, SprayDrawsTheVerticalOffsetBeforeTheHorizontal) {
    w.skierSpeed = 0.9375f;   // fast enough that the wind draws first
    // The wind's draw (50: no wind), the vertical offset (a box of height 1 at angle 0) and then
    // the horizontal one, 30 of the 96-pixel box; drawn the other way round, the spray would
    // start at the box's left edge.
    scriptRand({50, 0, 30});
    effectLayer().sprayCount = 0;
    const float cameraX = w.cameraX;
    update();
    unscriptRand();
    ASSERT_GT(effectLayer().sprayCount, 0);
    EXPECT_EQ(effectLayer().sprays[0].x, w.skierX - cameraX - 48 + 30);
    effectLayer().sprayCount = 0;
}

TEST_F(RidingPhysicsTest, SteeringFollowsTheMouseWithinTheBodyLimit) {
    struct Case {
        int dx;
        float steer;
    };
    const Case cases[] = {{10, 5}, {-30, -15}, {200, 40}, {-1000, -40}};
    for (const Case& c : cases) {
        SetUp();
        fake.mx += c.dx;
        tick();
        EXPECT_EQ(w.steerAngle, c.steer) << c.dx;
        EXPECT_NEAR(w.bodyAngle, c.steer / 4, 1e-5) << c.dx;
    }
}

TEST_F(RidingPhysicsTest, WindDrawsItsRandomNumberOnlyWhenFast) {
    w.deathCountdown = 100;   // the rider stands still and draws nothing
    w.skierSpeed = 0.79f;
    scriptRand({50});
    update();
    EXPECT_EQ(randDraws(), 0) << "not fast enough to draw";
    w.skierSpeed = 0.8f;   // as a float a little above the real 0.8
    scriptRand({50});
    update();
    EXPECT_EQ(randDraws(), 1);

    // A draw below 4 (of 100) plays the wind, spaced by 250 from the last time it played.
    struct Case {
        int draw;
        int32_t windTime;
        bool plays;
    } cases[] = {{3, 999, true}, {103, 999, true}, {3, 1000, false}, {4, 999, false}, {0, 999, true}};
    for (const Case& c : cases) {
        clearSounds();
        scriptRand({c.draw});
        w.windSoundTime = c.windTime;
        update();
        EXPECT_EQ(pending("WIND_SFX"), c.plays) << c.draw << " at " << c.windTime;
        EXPECT_EQ(w.windSoundTime, c.plays ? 1250 : c.windTime) << c.draw << " at " << c.windTime;
    }
    unscriptRand();
}

TEST_F(RidingPhysicsTest, DeathCountdownEndsInARespawnOrTheEndOfTheRun) {
    struct Case {
        bool practice;
        int32_t lives;
        bool runEnds;
        int32_t livesAfter;
    };
    const Case cases[] = {{false, 3, false, 2}, {true, 3, false, 3}, {false, 1, true, 1}, {true, 1, false, 1}};
    for (const Case& c : cases) {
        SetUp();
        w.monsterStartTime = 1 << 30;
        w.practiceMode = c.practice;
        w.livesLeft = c.lives;
        w.restartPoint = 40;
        w.deathCountdown = 3;
        update();
        update();
        EXPECT_EQ(w.deathCountdown, 1);
        EXPECT_EQ(w.skierXi, 256) << "still lying where it fell";
        update();
        EXPECT_EQ(w.leaveRequested, c.runEnds);
        EXPECT_EQ(w.livesLeft, c.livesAfter);
        EXPECT_EQ(w.deathCountdown, c.runEnds ? 0 : -1);
        if (!c.runEnds) {
            EXPECT_EQ(w.skierXi, 40 * 32);
        }
    }
}

TEST_F(RidingPhysicsTest, CountdownOfZeroNeverEnds) {
    w.practiceMode = 1;
    w.deathCountdown = 0;
    for (int i = 0; i < 100; ++i) update();
    EXPECT_EQ(w.deathCountdown, 0);
    EXPECT_EQ(w.livesLeft, 3);
}

TEST_F(RidingPhysicsTest, CameraStandsStillWhileTheRiderIsDead) {
    w.skierX += 300;   // the camera would follow this
    w.skierXi += 300;
    w.deathCountdown = 50;
    const float cameraX = w.cameraX, cameraY = w.cameraY;
    update();
    EXPECT_EQ(w.cameraX, cameraX);
    EXPECT_EQ(w.cameraY, cameraY);
    w.deathCountdown = -1;
    update();
    EXPECT_GT(w.cameraX, cameraX);
}

TEST_F(RidingPhysicsTest, LeadPointPastTheCourseStopsTheRiderButNotTheCamera) {
    w.cameraX = static_cast<float>(COURSE_POINTS * 32);
    w.cameraXi = COURSE_POINTS * 32;
    const float skierX = w.skierX;
    update();
    EXPECT_EQ(w.skierX, skierX);
    EXPECT_LT(w.cameraX, COURSE_POINTS * 32) << "the camera keeps following the unmoving rider";
}

TEST_F(RidingPhysicsTest, RestingRiderIsPushedIntoMotionOnTheFlat) {
    for (int i = 0; i < 400; ++i) update();
    EXPECT_GT(w.skierSpeed, 0.2f);
    EXPECT_GT(w.skierX, 256 + 500);
    EXPECT_EQ(w.deathCountdown, -1);
}

}  // namespace
}  // namespace riding_test
