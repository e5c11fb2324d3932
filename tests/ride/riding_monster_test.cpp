// The chasing monster: its speed law, head start, the catch and its voice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/riding_fixture.h"
#include "ride/ride_clock.h"

namespace riding_test {
namespace {

class RidingMonsterTest : public RidingTest {
protected:
    // Puts the monster `gap` behind the rider, active, and standing still unless told otherwise.
    void monsterBehind(int32_t gap) {
        // A start time of 0 makes the monster active at once, and zero speeds keep it from moving,
        // so the catch depends on the gap alone.
        w.monsterStartTime = 0;
        w.monsterXi = w.skierXi - gap;
        w.monsterX = static_cast<float>(w.monsterXi);
        t.cvar_bossDistSpeed = 0;
        t.cvar_bossMinSpeed = 0;
        t.cvar_bossMaxSpeed = 0;
    }
};

TEST_F(RidingMonsterTest, CatchesAtThirtyFourButNotThirtyFive) {
    struct Case {
        int32_t gap;
        bool practice;
        bool caught;
    };
    // Any gap under 35 catches, even a negative one with the monster ahead of the rider. In
    // Practice a gap of 34 does not catch.
    const Case cases[] = {{35, false, false}, {34, false, true}, {0, false, true}, {-5, false, true}, {34, true, false}};
    const int red = makecol(255, 0, 0);
    for (const Case& c : cases) {
        SetUp();
        fake.flashes.clear();
        fake.rests.clear();
        w.practiceMode = c.practice;
        // A restart point of 12 puts the rider back at 12 * 32 = 384, with the monster 100 behind
        // at 284.
        w.restartPoint = 12;
        monsterBehind(c.gap);
        play.moveMonster();
        EXPECT_EQ(w.caughtCount, c.caught ? 1 : 0) << c.gap;
        EXPECT_EQ(pending("ROAR2_SFX"), c.caught) << c.gap;
        EXPECT_EQ(pending("J_DIE_SFX"), c.caught) << c.gap;
        EXPECT_EQ(fake.flashes, c.caught ? std::vector<int>{red} : std::vector<int>{}) << c.gap;
        EXPECT_EQ(fake.rests, c.caught ? std::vector<unsigned>{300} : std::vector<unsigned>{}) << c.gap;
        EXPECT_EQ(w.livesLeft, c.caught ? 2 : 3) << c.gap;
        if (c.caught) {
            // Back at the last checkpoint, at rest, with a new head start.
            EXPECT_EQ(w.skierXi, 12 * 32);
            EXPECT_EQ(w.skierSpeed, 0.0f);
            EXPECT_EQ(w.monsterXi, 12 * 32 - 100);
            // The new head start is counted from the clock at the catch, 1000 plus the fixture's
            // 500.
            EXPECT_EQ(w.monsterStartTime, 1000 + 500);
            EXPECT_EQ(w.leaveRequested, 0);
        }
    }
}

TEST_F(RidingMonsterTest, CatchOnTheLastLifeEndsTheRun) {
    // With Tali as the character, the death sound is T_DIE_SFX rather than J_DIE_SFX.
    w.characterIsJuno = 0;
    w.livesLeft = 1;
    monsterBehind(10);
    const int32_t skierXi = w.skierXi;
    play.moveMonster();
    EXPECT_EQ(w.caughtCount, 1);
    // The last life is not taken away: the run ends with livesLeft still at 1.
    EXPECT_EQ(w.livesLeft, 1);
    EXPECT_EQ(w.leaveRequested, 1);
    EXPECT_TRUE(pending("T_DIE_SFX"));
    EXPECT_EQ(w.skierXi, skierXi) << "not placed again";
}

TEST_F(RidingMonsterTest, CatchDuringTheCrashCountdownCostsTheLifeInstead) {
    monsterBehind(40);
    // Equal minimum and maximum speeds pin the monster's speed at 2, so the 40 gap closes by 2 per
    // update.
    t.cvar_bossMinSpeed = 2;
    t.cvar_bossMaxSpeed = 2;
    w.deathCountdown = 50;
    for (int i = 0; i < 4; ++i) play.update();
    EXPECT_EQ(w.caughtCount, 1);
    EXPECT_EQ(w.livesLeft, 2);
    // The catch places the rider again, which cuts the crash countdown of 50 short.
    EXPECT_EQ(w.deathCountdown, -1) << "the placement ended the countdown";
}

TEST_F(RidingMonsterTest, SpeedGrowsWithTheGapWithinItsClamp) {
    struct Case {
        int32_t gap;
        float speed;
    };
    // 0.05 per unit of gap, between 2 and 6; in Practice it may pass the rider.
    const Case cases[] = {{100, 5}, {80, 4}, {200, 6}, {20, 2}, {-50, 2}};
    for (const Case& c : cases) {
        SetUp();
        w.practiceMode = 1;
        w.monsterStartTime = 0;
        w.monsterXi = w.skierXi - c.gap;
        w.monsterX = static_cast<float>(w.monsterXi);
        const float before = w.monsterX;
        play.moveMonster();
        EXPECT_FLOAT_EQ(w.monsterSpeed, c.speed) << c.gap;
        EXPECT_FLOAT_EQ(w.monsterX, before + c.speed) << c.gap;
        // The integer position is the float position truncated after each move.
        EXPECT_EQ(w.monsterXi, static_cast<int32_t>(w.monsterX)) << c.gap;
    }
}

TEST_F(RidingMonsterTest, WaitsOutItsHeadStart) {
    // Placed at clock 1000 with a head start of 500.
    ASSERT_EQ(w.monsterStartTime, 1500);
    const float placedX = w.monsterX;
    // At exactly the start time the monster still waits; it moves only once the clock has passed
    // it.
    RideClock::set(1500);
    play.update();
    EXPECT_EQ(w.monsterX, placedX);
    EXPECT_EQ(w.monsterSpeed, 7.0f) << "the placement's speed until the first active tick";
    RideClock::set(1501);
    play.update();
    EXPECT_GT(w.monsterX, placedX);
}

TEST_F(RidingMonsterTest, FloatsTowardItsHeightAndStaysOnTheCourseBeyondItsEnd) {
    // A last height of 5000, different from GROUND, shows which end point the monster follows past
    // the end of the course.
    play.course.courseHeight[COURSE_POINTS - 1] = 5000;
    w.practiceMode = 1;
    w.monsterStartTime = 0;
    // One start past the end, one before the start and one inside the course.
    for (int32_t startX : {COURSE_POINTS * 32 + 70000, -5000, 20 * 32 + 3}) {
        w.monsterX = static_cast<float>(startX);
        w.monsterXi = startX;
        // Each run starts at height 0, far from its target, so 200 moves show that it converges.
        w.monsterY = 0;
        w.monsterYi = 0;
        for (int i = 0; i < 200; ++i) play.moveMonster();
        const int32_t ground = startX > COURSE_POINTS * 32 ? 5000 : GROUND;
        // The monster settles 60 above the ground (y grows downward); past the end, the ground is
        // the last point's 5000.
        EXPECT_NEAR(w.monsterY, ground - 60, 1.0) << startX;
        EXPECT_EQ(w.monsterAngleFixed & 0xFFFF, 0) << "whole binary degrees";
    }
}

// An edited course with steep, wide sections: the rise times the offset into the section does
// not fit in 32 bits. The monster floats over the same ground the rider stands on.
TEST_F(RidingMonsterTest, FloatsOverTheRidersGroundWhereTheProductOverflows) {
    // The section width must match the shift, 1 << 14 = 16384, for the course arithmetic to agree.
    t.cvar_mapSectionWshift = 14;
    t.sectionWidth = 1 << 14;
    t.cvar_bossFloatHeightDrift = 1;   // straight to its height
    w.practiceMode = 1;
    w.monsterStartTime = 0;
    monsterBehind(0);
    // The rise from point 3 to point 4 is 4e9, which already exceeds int32_t. Multiplied by an
    // offset of up to 16383, it is far past 32 bits.
    play.course.courseHeight[3] = -2000000000;
    play.course.courseHeight[4] = 2000000000;
    for (int32_t offset : {1, 5000, 12000, 16383}) {
        const int32_t x = 3 * (1 << 14) + offset;
        w.monsterX = static_cast<float>(x);
        w.monsterXi = x;
        // The ground comes from the same groundHeightAt that the rider stands on, so the check
        // compares the monster's ground with the rider's.
        const int32_t ground = play.groundHeightAt(x);
        play.moveMonster();
        EXPECT_EQ(w.monsterY, static_cast<float>(ground - 60)) << offset;
        // Only the lower end is checked: the ground must not wrap below the section's low point.
        EXPECT_GE(int64_t{ground}, -2000000000) << offset;
    }
}

TEST_F(RidingMonsterTest, VoiceAnnouncesThenRoarsOrScreamsWhileClose) {
    // First active frame: the announcement, then the next sound 2 to 6 seconds later.
    srand(3);
    // A sound time of -1 marks the first active frame, which plays the announcement.
    w.monsterSoundTime = -1;
    play.monsterSounds();
    EXPECT_TRUE(pending("MONSTERS_SFX"));
    // The next sound falls 200 to 600 hundredths after clock 1000.
    EXPECT_GE(w.monsterSoundTime, 1200);
    EXPECT_LT(w.monsterSoundTime, 1600);

    struct Case {
        const char* what;
        int32_t gap;
        int32_t soundTime;
        bool juno;
        const char* sound;   // nullptr: nothing yet
    };
    // A stamp of 1000 at clock 1000 is not yet due, while 999 is. At 400 or more behind the
    // monster stays silent even when due, and under 120 it always screams. After a sound, the next
    // one is 200 to 500 hundredths later.
    const Case cases[] = {
        {"not due", 200, 1000, true, nullptr},
        {"due but 400 or more behind: waits", 400, 999, true, nullptr},
        {"close behind: always the scream", 120, 999, true, "SCREAM_JUNO_SFX"},
        {"close behind Tali", 50, 999, false, "SCREAM_TALI_SFX"},
    };
    for (const Case& c : cases) {
        clearSounds();
        w.characterIsJuno = c.juno;
        w.monsterXi = w.skierXi - c.gap;
        w.monsterSoundTime = c.soundTime;
        play.monsterSounds();
        if (c.sound) {
            EXPECT_TRUE(pending(c.sound)) << c.what;
            EXPECT_GE(w.monsterSoundTime, 1200) << c.what;
            EXPECT_LT(w.monsterSoundTime, 1500) << c.what;
        } else {
            EXPECT_TRUE(audio().pendingSounds.empty()) << c.what;
            EXPECT_EQ(w.monsterSoundTime, c.soundTime) << c.what;
        }
    }

    // Between 120 and 400 behind, eight draws in ten roar.
    int roars = 0, screams = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        clearSounds();
        srand(seed);
        w.characterIsJuno = 1;
        w.monsterXi = w.skierXi - 250;
        w.monsterSoundTime = 999;
        play.monsterSounds();
        // Seeding again reproduces the draw monsterSounds made for its choice, so the expected
        // roar or scream is known for each seed.
        srand(seed);
        const bool roar = rand() % 10 < 8;
        EXPECT_EQ(pending("ROAR1_SFX"), roar) << seed;
        EXPECT_EQ(pending("SCREAM_JUNO_SFX"), !roar) << seed;
        (roar ? roars : screams) += 1;
    }
    // Across the 200 seeds, both the roar and the scream must appear at least once.
    EXPECT_GT(roars, 0);
    EXPECT_GT(screams, 0);
}

}  // namespace
}  // namespace riding_test
