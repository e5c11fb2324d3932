// Tuning files and stored courses are player-editable. Zero divisors, infinities, NaNs and
// extreme integers must never reach a float-to-integer conversion, a shift or an array index
// undefined: the sanitizer build runs these rides and stops at the first such operation.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "datafiles/records.h"
#include "support/riding_fixture.h"
#include "ride/ride_clock.h"
#include "support/temp_dir.h"

namespace riding_test {
namespace {

// Member pointers let each test write one tuning variable through t.*field, so a single loop
// covers every float variable.
float TuningVars::*const FLOAT_FIELDS[] = {
    &TuningVars::cvar_inputDampen, &TuningVars::cvar_mapBodyAngleMax, &TuningVars::cvar_mapGravity,
    &TuningVars::cvar_mapWindResistanceInverse, &TuningVars::cvar_objectsPlantPassthroughSpeed,
    &TuningVars::cvar_levelEditCamDragX, &TuningVars::cvar_levelEditCamDragY,
    &TuningVars::cvar_playerFloatXCamPowerDrift, &TuningVars::cvar_playerFloatYCamPowerDrift,
    &TuningVars::cvar_playerFloatXPosDrift, &TuningVars::cvar_playerFloatYPosDrift,
    &TuningVars::cvar_playerFloatYPosDriftOnGroundBonus, &TuningVars::cvar_playerFloatAngleDrift,
    &TuningVars::cvar_playerFloatBoardAngleDrift, &TuningVars::cvar_playerFloatBoardAngleDriftOnGroundBonus,
    &TuningVars::cvar_playerJumpDampen, &TuningVars::cvar_playerTuckDownforce, &TuningVars::cvar_playerTuckYPosDrift,
    &TuningVars::cvar_playerJumpDecay, &TuningVars::cvar_playerOnGroundMagnetRange,
    &TuningVars::cvar_playerOnGroundCloserRange, &TuningVars::cvar_playerPushThresholdWayTooSlow,
    &TuningVars::cvar_playerPushThresholdWayTooSlowForce, &TuningVars::cvar_playerPushThresholdWayTooSlowDampen,
    &TuningVars::cvar_playerPushThresholdTooSlow, &TuningVars::cvar_playerPushThresholdTooSlowForce,
    &TuningVars::cvar_playerPushThresholdTooSlowDampen, &TuningVars::cvar_playerPowerDampenMin,
    &TuningVars::cvar_playerPowerDampenNumerator, &TuningVars::cvar_playerRateOfAcceleration,
    &TuningVars::cvar_playerRateOfDecelerationUphill, &TuningVars::cvar_playerRateOfDecelerationUphillTuck,
    &TuningVars::cvar_playerUphillNegativeOffset, &TuningVars::cvar_playerUphillScalar,
    &TuningVars::cvar_playerLegBreakAngDelta, &TuningVars::cvar_bossDistSpeed, &TuningVars::cvar_bossMaxSpeed,
    &TuningVars::cvar_bossMinSpeed, &TuningVars::cvar_bossFloatAngleDrift, &TuningVars::cvar_bossFloatHeightDrift,
};

// The integer variables include the section shift, the checkpoint and lives counts, the object
// heights and the monster's head start.
int32_t TuningVars::*const INT_FIELDS[] = {
    &TuningVars::cvar_mapSectionWshift, &TuningVars::cvar_mapBenefitOfDoubtSlope,
    &TuningVars::cvar_mapCheckPointsNeeded, &TuningVars::cvar_mapLivesThisLevel,
    &TuningVars::cvar_objectsRockHeightTop, &TuningVars::cvar_objectsBushHeightTop,
    &TuningVars::cvar_objectsTreeHeightTop, &TuningVars::cvar_objectsTreeHeightBot,
    &TuningVars::cvar_playerTimeHSTilResetAfterDeath, &TuningVars::cvar_bossHeightAboveGround,
    &TuningVars::cvar_bossHeadstartHS,
};

// 0 is a divisor, NaN and the infinities pass through arithmetic unchanged, and ±1e30 lies far
// outside the int range once converted.
const float HOSTILE_FLOATS[] = {0.0f, -1.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                1e30f, -1e30f};
// 31 is the largest shift a 32-bit value takes and 40 goes past it. INT_MIN and INT_MAX overflow
// on any step further.
const int32_t HOSTILE_INTS[] = {0, -1, 31, 40, INT_MIN, INT_MAX};

class RidingHostileTuningTest : public RidingTest {
protected:
    ScopedTempDir dir;   // completions save the records here
    // Finishing a run may change the records table, so it is saved here and put back in TearDown.
    RecordsTable savedRecords;

    void SetUp() override {
        RidingTest::SetUp();
        savedRecords = records();
    }
    void TearDown() override {
        records() = savedRecords;
        RidingTest::TearDown();
    }

    // A course with every kind of object, some bumps and a drop.
    void busyCourse() {
        for (int i = 0; i < COURSE_POINTS; ++i) {
            // The heights rise 9 per point, with bumps and dips. For example, i=6 gives 1000+54+78
            // = 1132 and i=7 gives 1000+63-20 = 1043, a drop of 89.
            play.course.courseHeight[i] = 1000 + 9 * i + ((i % 7) * 13) - ((i % 3) * 20);
            // Every 9th point from 4 carries an object whose kind cycles through 0 to 4: i=4 gives
            // 0, i=13 gives 1, i=22 gives 2.
            play.course.courseObject[i] = (i % 9 == 4) ? (i / 9) % 5 : OBJECT_NONE;
        }
    }

    // Rides with steering, jumps and tucks, restarting the run whenever it ends, and checks what
    // must hold whatever the tuning.
    void ride(int tickCount) {
        for (int i = 0; i < tickCount; ++i) {
            // A run can end under hostile tuning at any tick. Starting again keeps the remaining
            // ticks riding.
            if (w.leaveRequested) startRun();   // the selection screen would start a new run
            // Integer division makes the clock step 2 and then 3 hundredths in turn: 1000, 1002,
            // 1005, 1007.
            RideClock::set(1000 + i * 5 / 2);
            // Five ticks right by 37, then five left by 41, a net 20 to the left every 10 ticks.
            fake.mx += (i % 10 < 5) ? 37 : -41;
            // The jump toggles every 7 ticks and the tuck every 11, so the two buttons overlap in
            // changing patterns.
            fake.buttons = ((i / 7) % 2 ? 1 : 0) | ((i / 11) % 2 ? 2 : 0);
            state.handleInput(&engine);
            play.update();
            play.monsterSounds();
            // The sounds queued by the monster and the ride are dropped each tick, so the queue
            // does not grow over the ride.
            clearSounds();
            // Whatever the tuning, the restart point must stay a valid index into the course
            // arrays.
            ASSERT_GE(w.restartPoint, 0);
            ASSERT_LT(w.restartPoint, COURSE_POINTS);
        }
    }
};

TEST_F(RidingHostileTuningTest, EachFloatVariableAtEachHostileValue) {
    for (float TuningVars::*field : FLOAT_FIELDS) {
        for (float value : HOSTILE_FLOATS) {
            // Resetting to gentle tuning each time makes the one field set below the only hostile
            // value. A head start of 0 makes the monster active from the first tick.
            gentleTuning(t);
            t.cvar_bossHeadstartHS = 0;
            busyCourse();
            startRun();
            // The float is set after startRun, so the run starts from sane values and the hostile
            // value acts from the first tick.
            t.*field = value;
            ride(150);
            // Once an ASSERT inside ride() fails, the remaining pairings are skipped, so one
            // sanitizer stop or failure is reported once.
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(RidingHostileTuningTest, EachIntegerVariableAtEachHostileValue) {
    for (int32_t TuningVars::*field : INT_FIELDS) {
        for (int32_t value : HOSTILE_INTS) {
            gentleTuning(t);
            t.cvar_bossHeadstartHS = 0;
            busyCourse();
            // The integer is set before startRun, so the placement of the rider and the monster
            // also uses the hostile value.
            t.*field = value;
            startRun();
            ride(150);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(RidingHostileTuningTest, EveryVariableHostileAtOnce) {
    for (float value : HOSTILE_FLOATS) {
        for (int32_t intValue : HOSTILE_INTS) {
            // Every field is overwritten in each pairing, the head start included, so no reset to
            // gentle tuning is needed here.
            for (float TuningVars::*field : FLOAT_FIELDS) t.*field = value;
            for (int32_t TuningVars::*field : INT_FIELDS) t.*field = intValue;
            busyCourse();
            startRun();
            ride(60);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(RidingHostileTuningTest, ExtremeStoredCourse) {
    // Neighbouring points jump between the extremes of int32_t, so any difference or interpolation
    // between them overflows 32 bits.
    const int32_t heights[] = {INT_MIN, INT_MAX, 0, -7};
    for (int i = 0; i < COURSE_POINTS; ++i) {
        play.course.courseHeight[i] = heights[i % 4];
        // Every 5th point from 2 carries an object kind of 99 or -3; the other points cycle
        // through kinds 0 to 5.
        play.course.courseObject[i] = (i % 5 == 2) ? (i % 3 ? 99 : -3) : (i % 6);
    }
    t.cvar_bossHeadstartHS = 0;
    w.practiceMode = 1;   // the monster never catches: it runs off the course ends
    startRun();
    ride(600);
    EXPECT_GE(w.restartPoint, 0);
}

}  // namespace
}  // namespace riding_test
