// Ground height and slope between course points, the start and restart placement, and the reset.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "core/timer.h"
#include "effects/effect_layer.h"
#include "ride/ride.h"
#include "ride/ride_clock.h"
#include "support/fake_system_driver.h"

namespace {

// Keeps the shift and sectionWidth in step, for example 5 gives 32. Tests that need a shift
// outside the usable range set cvar_mapSectionWshift alone instead.
std::unique_ptr<Ride> playWithShift(int32_t shift) {
    auto play = std::make_unique<Ride>();
    play->tuning.cvar_mapSectionWshift = shift;
    play->tuning.sectionWidth = 1 << shift;
    return play;
}

struct HeightCase {
    const char* what;
    int32_t x;
    int32_t expected;
};

TEST(GroundHeightTest, InterpolatesBetweenPointsWithAnArithmeticShift) {
    auto play = playWithShift(5);   // 32 units per section
    int32_t* h = play->course.courseHeight;
    h[0] = 0;
    h[1] = 32;
    h[2] = 100;
    h[3] = 99;
    h[4] = 99;
    // Sets the two last course points. The cases below treat point 2047 as the last one.
    h[2046] = 500;
    h[2047] = 700;
    // Worked case: x = 40 is section 1 at offset 8 with a rise of 68, so 32 + (544 >> 5) = 49. At
    // x = 80 the fall of 1 over 16 gives -16 >> 5 = -1, so 99, where truncating division would
    // give 100.
    const HeightCase cases[] = {
        {"on point 0", 0, 0},
        {"half way along a 1:1 section", 16, 16},
        {"on point 1", 32, 32},
        {"a quarter way along a steep section", 40, 32 + (68 * 8 >> 5)},
        {"a tiny fall rounds towards minus infinity", 2 * 32 + 16, 100 + (-16 >> 5)},
        {"flat section", 3 * 32 + 31, 99},
        {"inside the second last section", 2046 * 32 + 16, 600},
        {"the last section reads a repeat of the last point", 2047 * 32 + 16, 700},
        {"beyond the course stays on the last height", 5000 * 32, 700},
        {"far beyond the course", INT_MAX, 700},
        {"before the start extends the first section", -32, -32},
    };
    for (const HeightCase& c : cases) {
        EXPECT_EQ(play->groundHeightAt(c.x), c.expected) << c.what;
    }
}

// Only absence of undefined behaviour and the angle range are checked. The heights themselves are
// not compared.
TEST(GroundHeightTest, ExtremeHeightsAndShiftsStayDefined) {
    // Heights and the shift come from files a player can edit; none of these may overflow into
    // undefined behaviour (the sanitizer build checks) or index outside the course.
    const int32_t shifts[] = {-7, 0, 1, 5, 30, 31, 99, INT_MIN, INT_MAX};
    const int32_t xs[] = {INT_MIN, -1, 0, 1, 255, 9600, 65535, INT_MAX};
    for (int32_t shift : shifts) {
        auto play = std::make_unique<Ride>();
        play->tuning.cvar_mapSectionWshift = shift;
        // Alternating the extreme heights gives the largest possible rise or fall between every
        // pair of neighbouring points.
        for (int i = 0; i < COURSE_POINTS; ++i) play->course.courseHeight[i] = (i % 2) ? INT_MAX : INT_MIN;
        for (int32_t x : xs) {
            const int32_t g = play->groundHeightAt(x);
            const fixed angle = play->slopeAngleAt(x, g);
            // The angle is 16.16 fixed in binary degrees, so ±128 is half a turn either way.
            EXPECT_GE(angle, -itofix(128)) << "shift " << shift << " x " << x;
            EXPECT_LE(angle, itofix(128)) << "shift " << shift << " x " << x;
            // These results are discarded. The calls are there only so the sanitizer sees extreme
            // ground Y values.
            play->slopeAngleAt(x, INT_MIN);
            play->slopeAngleAt(x, INT_MAX);
        }
    }
}

// A shift of 45 must read like 30 and -3 like 0. This is compared through whole height lookups
// rather than through the stored shift.
TEST(GroundHeightTest, ShiftsOutsideTheUsableRangeActAsTheNearestUsableOne) {
    auto clampedHigh = playWithShift(30);
    auto tooHigh = std::make_unique<Ride>();
    tooHigh->tuning.cvar_mapSectionWshift = 45;
    auto clampedLow = playWithShift(0);
    auto tooLow = std::make_unique<Ride>();
    tooLow->tuning.cvar_mapSectionWshift = -3;
    for (Ride* p : {clampedHigh.get(), tooHigh.get(), clampedLow.get(), tooLow.get()}) {
        for (int i = 0; i < COURSE_POINTS; ++i) p->course.courseHeight[i] = i * 1000;
    }
    for (int32_t x : {0, 3, 1 << 29, (1 << 30) + 12345, INT_MAX}) {
        EXPECT_EQ(tooHigh->groundHeightAt(x), clampedHigh->groundHeightAt(x)) << x;
        EXPECT_EQ(tooLow->groundHeightAt(x), clampedLow->groundHeightAt(x)) << x;
    }
    // With shift 30, x = 2^30 + 2^29 is half way through section 1, so 1000 + 1000 / 2 = 1500.
    EXPECT_EQ(tooHigh->groundHeightAt((1 << 30) + (1 << 29)), 1500);
    // With shift 0 every x is its own point, so x = 7 reads point 7's height, 7000.
    EXPECT_EQ(tooLow->groundHeightAt(7), 7000);
}

struct SlopeCase {
    const char* what;
    // Sets both the section width and the x of section 1's start, 1 << shift.
    int32_t shift;
    int32_t rise;       // courseHeight[2] - courseHeight[1]
    int32_t offset;     // x within section 1
    int32_t groundDelta;  // groundY minus the interpolated height
    // Binary degrees, 256 per turn, so an eighth of a turn is 32.
    int expectedDegrees;
};

// Worked case: "first half" sits at offset 8 with ground 24 above point 2's height. It measures
// the 24 left to the next point, a fall of 24 over 24, which is 32. At exactly half way the ground
// is 16 below point 2 over 16 ahead, so it is a climb and gives -32.
TEST(SlopeAngleTest, RoundsToWholeBinaryDegreesOverTheLongerPartOfTheSection) {
    const SlopeCase cases[] = {
        {"a fall equal to the width is an eighth of a turn", 5, 32, 0, 0, 32},
        {"the same from the second half", 5, 32, 20, 0, 32},
        {"a climb gives a negative angle", 5, -32, 4, 0, -32},
        {"flat ground", 5, 0, 10, 0, 0},
        {"steep fall", 5, 3200, 8, 0, 64},
        {"1 in 32 rounds to 1.27 -> 1 binary degree", 5, 1, 0, 0, 1},
        {"first half measures forward to the next point", 5, 0, 8, -24, 32},
        {"second half measures back to this point", 5, 0, 24, 24, 32},
        {"exactly half way still measures forward", 5, 0, 16, 16, -32},
        {"sections wider than 16.16 fixed point holds", 20, 1 << 20, 1000, 0, 32},
        {"the widest usable sections", 30, 1 << 30, 5, 0, 32},
    };
    for (const SlopeCase& c : cases) {
        auto play = playWithShift(c.shift);
        play->course.courseHeight[1] = 5000;
        play->course.courseHeight[2] = 5000 + c.rise;
        // Positions x inside section 1, whose start is at one section width.
        const int32_t x = (1 << c.shift) + c.offset;
        const int32_t g = play->groundHeightAt(x) + c.groundDelta;
        // Expected angles are whole binary degrees, so the fixed value is degrees times 65536 with
        // no fraction.
        EXPECT_EQ(play->slopeAngleAt(x, g), fixed{c.expectedDegrees * 65536}) << c.what;
    }
}

// Point 2047 reads a repeat of itself as its neighbour, so the slope over the last section is 0
// whatever its height.
TEST(SlopeAngleTest, TheLastSectionIsFlatTowardsTheMissingPoint) {
    auto play = playWithShift(5);
    play->course.courseHeight[2047] = 400;
    const int32_t x = 2047 * 32 + 4;
    EXPECT_EQ(play->slopeAngleAt(x, play->groundHeightAt(x)), 0);
}

class PlaceSkierTest : public ::testing::Test {
protected:
    // The fake driver's default screen of 1024 by 768 is what the quarter-screen offsets below are
    // computed from.
    FakeSystemDriver fake;
    std::unique_ptr<Ride> play = playWithShift(5);
    void SetUp() override {
        // Point n stands at 1000 + 10n, so point 8 is at 1080 and point 300 at 4000.
        for (int i = 0; i < COURSE_POINTS; ++i) play->course.courseHeight[i] = 1000 + i * 10;
        play->tuning.cvar_bossHeadstartHS = 250;
        // The clock is 40, so a 250 headstart puts the monster's start at 290.
        RideClock::set(40);
    }
};

TEST_F(PlaceSkierTest, AtTheStartAQuarterScreenInWithTheMonsterBehind) {
    PlayWorld& w = play->world;
    w.skierSpeed = 0.8f;
    w.deathCountdown = 12;
    w.windSoundTime = 99;
    w.effectSoundTime = 98;
    w.highAirborne = 1;
    play->placeSkier();

    // A quarter of the 1024-wide screen is 256, which at 32 per section is point 8.
    EXPECT_EQ(w.skierXi, 256);
    EXPECT_EQ(w.skierYi, 1080);   // point 8
    EXPECT_FLOAT_EQ(w.skierX, 256);
    EXPECT_FLOAT_EQ(w.skierY, 1080);
    EXPECT_FLOAT_EQ(w.skierGroundY, 1080);
    EXPECT_FLOAT_EQ(w.skierSpeed, 0);
    EXPECT_EQ(w.deathCountdown, -1);
    EXPECT_EQ(w.windSoundTime, 0);
    EXPECT_EQ(w.effectSoundTime, 0);
    EXPECT_EQ(w.highAirborne, 0);

    EXPECT_EQ(w.monsterXi, 156);
    // The monster takes the skier's height, not the ground under x = 156, which would be about
    // 1049.
    EXPECT_EQ(w.monsterYi, 1080);
    EXPECT_FLOAT_EQ(w.monsterX, 156);
    EXPECT_FLOAT_EQ(w.monsterY, 1080);
    EXPECT_FLOAT_EQ(w.monsterSpeed, 7.0f);
    // The current clock plus the headstart: 40 + 250.
    EXPECT_EQ(w.monsterStartTime, 290);

    // The camera sits a quarter screen left of and above the skier: 256 - 256 = 0 and 1080 - 768 /
    // 4.
    EXPECT_FLOAT_EQ(w.cameraX, 0);
    EXPECT_EQ(w.cameraXi, 0);
    EXPECT_FLOAT_EQ(w.cameraY, 1080 - 192);
    EXPECT_EQ(w.cameraYi, 1080 - 192);
}

TEST_F(PlaceSkierTest, TheEffectsStartAfreshAtTheNewCamera) {
    // Leaves a burst in flight so placing the skier has something to clear.
    effectLayer().crashBurst(10, 10);
    play->world.restartPoint = 300;
    play->placeSkier();
    EXPECT_EQ(effectLayer().flyingCount, 0);
    EXPECT_FLOAT_EQ(effectLayer().lastCameraX, play->world.cameraX);
    EXPECT_FLOAT_EQ(effectLayer().lastCameraY, play->world.cameraY);
}

// Point 300 at 32 per section is x = 9600 with height 4000. The monster stays 100 behind at the
// same height.
TEST_F(PlaceSkierTest, AtACheckpointExactlyOnItsCoursePoint) {
    PlayWorld& w = play->world;
    w.restartPoint = 300;
    // If the skier were interpolated at all, this far-off neighbour would move its height.
    play->course.courseHeight[301] = -50000;   // must not pull the skier between points
    play->placeSkier();
    EXPECT_EQ(w.skierXi, 9600);
    EXPECT_EQ(w.skierYi, 4000);
    EXPECT_EQ(w.monsterXi, 9500);
    EXPECT_EQ(w.monsterYi, 4000);
    EXPECT_FLOAT_EQ(w.cameraX, 9600 - 256);
    EXPECT_EQ(w.cameraXi, 9600 - 256);
    EXPECT_FLOAT_EQ(w.cameraY, 4000 - 192);
}

TEST_F(PlaceSkierTest, UsesTheCurrentScreenSize) {
    fake.width = 640;
    fake.height = 480;
    play->placeSkier();
    // A quarter of 640 is 160. Camera Y is a quarter of 480 above the skier.
    EXPECT_EQ(play->world.skierXi, 160);
    EXPECT_FLOAT_EQ(play->world.cameraX, 0);
    EXPECT_FLOAT_EQ(play->world.cameraY, play->world.skierY - 120);
}

// Placing the skier must leave the motion, the counters and the checkpoint state alone, so a
// restart keeps them.
TEST_F(PlaceSkierTest, KeepsAnglesVelocitiesCountersAndCheckpoints) {
    PlayWorld& w = play->world;
    w.bodyAngle = 12;
    w.boardAngle = -7;
    w.steerAngle = 3;
    w.jumpVelocity = 4.5f;
    w.fallVelocity = 2.5f;
    w.tucking = 1;
    w.jumpLatched = 1;
    w.crashCount = 2;
    w.checkpointsPassed = 3;
    w.restartPoint = 40;
    w.livesLeft = 5;
    play->placeSkier();
    EXPECT_FLOAT_EQ(w.bodyAngle, 12);
    EXPECT_FLOAT_EQ(w.boardAngle, -7);
    EXPECT_FLOAT_EQ(w.steerAngle, 3);
    EXPECT_FLOAT_EQ(w.jumpVelocity, 4.5f);
    EXPECT_FLOAT_EQ(w.fallVelocity, 2.5f);
    EXPECT_EQ(w.tucking, 1);
    EXPECT_EQ(w.jumpLatched, 1);
    EXPECT_EQ(w.crashCount, 2);
    EXPECT_EQ(w.checkpointsPassed, 3);
    EXPECT_EQ(w.restartPoint, 40);
    EXPECT_EQ(w.livesLeft, 5);
}

TEST_F(PlaceSkierTest, ARestartPointOutsideTheCourseStaysOnIt) {
    for (int32_t point : {5000, -3, INT_MAX}) {
        play->world.restartPoint = point;
        play->placeSkier();
        // Out-of-range points are clamped: below zero to point 0, and 5000 and INT_MAX to the last
        // point.
        const int32_t expectedPoint = point < 0 ? 0 : COURSE_POINTS - 1;
        EXPECT_EQ(play->world.skierXi, expectedPoint * 32) << point;
        EXPECT_EQ(play->world.skierYi, 1000 + expectedPoint * 10) << point;
    }
}

TEST_F(PlaceSkierTest, ACheckpointBeyondTheReachOfWorldXStillStandsOnItsPoint) {
    // Found by fuzzing: with the widest sections, point 8 lies at x = 2^33, which wraps to 0 in
    // 32 bits; interpolating from there overflowed even in 64 bits.
    play->tuning.cvar_mapSectionWshift = 40;
    // -INT_MAX rather than INT_MIN keeps every rise within what the interpolation covers.
    for (int i = 0; i < COURSE_POINTS; ++i) play->course.courseHeight[i] = (i % 2) ? INT_MAX : -INT_MAX;
    play->world.restartPoint = 8;
    play->placeSkier();
    // Point 8 is even, so the expected height is its own point's -INT_MAX.
    EXPECT_EQ(play->world.skierYi, -INT_MAX);
    EXPECT_EQ(play->world.monsterYi, -INT_MAX);
}

// Every field is given a nonzero value first, so each reset to its rest value is seen.
TEST(ResetWorldTest, ZeroesTheMovingStateAndLeavesTheRunCounters) {
    auto play = std::make_unique<Ride>();
    PlayWorld& w = play->world;
    w.steerAngle = w.bodyAngle = w.boardAngle = 5;
    w.skierX = w.skierY = w.skierGroundY = 6;
    w.bodyAngleFixed = w.boardAngleFixed = w.monsterAngleFixed = 7;
    w.skierXi = w.skierYi = 8;
    w.fallVelocity = w.jumpVelocity = 9;
    w.jumpLatched = w.tucking = 1;
    w.monsterX = w.monsterY = w.monsterSpeed = w.monsterAngle = 10;
    w.monsterStartTime = w.monsterXi = w.monsterYi = 11;
    w.cameraXi = w.cameraYi = 12;
    w.cameraX = w.cameraY = 13;
    w.skierSpriteHeight = 64;
    w.monsterSoundTime = 500;
    w.skierSpeed = 0.5f;
    w.crashCount = 3;
    w.livesLeft = 4;
    w.restartPoint = 77;
    w.deathCountdown = 20;

    play->resetWorld();

    for (float f : {w.steerAngle, w.bodyAngle, w.boardAngle, w.skierX, w.skierY, w.skierGroundY, w.fallVelocity,
                    w.jumpVelocity, w.monsterX, w.monsterY, w.monsterSpeed, w.monsterAngle, w.cameraX, w.cameraY}) {
        EXPECT_EQ(f, 0.0f);
    }
    for (int32_t i : {w.bodyAngleFixed, w.boardAngleFixed, w.monsterAngleFixed, w.skierXi, w.skierYi,
                      w.monsterStartTime, w.monsterXi, w.monsterYi, w.cameraXi, w.cameraYi}) {
        EXPECT_EQ(i, 0);
    }
    EXPECT_EQ(w.jumpLatched, 0);
    EXPECT_EQ(w.tucking, 0);
    // These two rest at values that are not zero.
    EXPECT_EQ(w.skierSpriteHeight, 128);
    EXPECT_EQ(w.monsterSoundTime, -1);
    // Not part of the moving state.
    EXPECT_FLOAT_EQ(w.skierSpeed, 0.5f);
    EXPECT_EQ(w.crashCount, 3);
    EXPECT_EQ(w.livesLeft, 4);
    EXPECT_EQ(w.restartPoint, 77);
    EXPECT_EQ(w.deathCountdown, 20);
}

}  // namespace
