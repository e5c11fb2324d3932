// Smoothing toward an angle read through fixtof (the board on the ground, the monster's tilt):
// fixtof gives a double, so value <- (target + value * (k - 1)) / k is a double expression stored
// into a float. With a divisor that is not a power of two, working it all in float drifts from
// the written result in the last bit from the second tick on.
#include <gtest/gtest.h>

#include "support/riding_fixture.h"

namespace {

using riding_test::GROUND;

// The written formula: the float product, then the sum and division in double.
float written(float value, double target, float k) { return static_cast<float>((target + value * (k - 1)) / k); }
// The same worked in float throughout: what the game must not do.
float allFloat(float value, double target, float k) {
    return (static_cast<float>(target) + value * (k - 1)) / k;
}

class SmoothingTest : public riding_test::RidingTest {
protected:
    // A steady descent of 9 per 32-wide section: the board settles at a slope of a few degrees.
    void slope() {
        for (int i = 0; i < COURSE_POINTS; ++i) play.course.courseHeight[i] = GROUND + 9 * i;
        startRun();
    }
};

TEST_F(SmoothingTest, TheMonsterTiltsTowardItsSlopeAsWritten) {
    for (const float k : {3.0f, 4.8f, 9.6f, 4.0f}) {
        t.cvar_bossFloatAngleDrift = k;
        t.cvar_bossHeadstartHS = -2000;   // active from the first tick
        w.practiceMode = 1;               // and it never catches
        slope();
        w.monsterAngle = 0;
        int differsFromFloat = 0;
        for (int i = 0; i < 30; ++i) {
            const float before = w.monsterAngle;
            const double target = fixtof(play.slopeAngleAt(w.monsterXi, w.monsterYi));
            tick();
            ASSERT_EQ(w.monsterAngle, written(before, target, k)) << "k " << k << " tick " << i;
            differsFromFloat += written(before, target, k) != allFloat(before, target, k);
        }
        if (k == 4.0f) {
            EXPECT_EQ(differsFromFloat, 0) << "a power of two gives the same either way";
        } else {
            EXPECT_GT(differsFromFloat, 0) << "k " << k << " does not tell the two apart";
        }
    }
}

TEST_F(SmoothingTest, TheBoardFollowsTheGroundAsWritten) {
    for (const float k : {3.0f, 4.8f, 9.6f}) {
        t.cvar_playerFloatBoardAngleDriftOnGroundBonus = k;
        slope();
        w.boardAngle = -6;   // away from the slope, so it has somewhere to go
        int checked = 0, differsFromFloat = 0;
        for (int i = 0; i < 30; ++i) {
            const float before = w.boardAngle;
            tick();
            // Only ground-contact ticks turn the board toward the slope; the rider stays level
            // with the body in the air, which this slope never asks for.
            if (w.fallVelocity != 0 || w.jumpVelocity != 0) continue;
            const double target = fixtof(w.groundAngle);
            ASSERT_EQ(w.boardAngle, written(before, target, k)) << "k " << k << " tick " << i;
            differsFromFloat += written(before, target, k) != allFloat(before, target, k);
            ++checked;
        }
        EXPECT_GT(checked, 20) << k;
        EXPECT_GT(differsFromFloat, 0) << "k " << k << " does not tell the two apart";
    }
}

}  // namespace
