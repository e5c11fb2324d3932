// Objects under the rider: rock crashes and respawns, plant bands and the speed cap, the
// high-speed look-back, checkpoints, completion and the records update.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "assets/asset_registry.h"
#include "datafiles/records.h"
#include "datafiles/tuning_vars.h"
#include "support/riding_fixture.h"
#include "ride/ride_clock.h"
#include "support/temp_dir.h"

namespace riding_test {
namespace {

// Fixture for the object tests. It holds the monster back and keeps a copy of the shared records
// table, so a test that overwrites records() hands the next test back the table it found.
class RidingObstaclesTest : public RidingTest {
protected:
    // Snapshot of the global records table, taken in SetUp and written back in TearDown.
    RecordsTable savedRecords;
    void SetUp() override {
        RidingTest::SetUp();
        // Pushes the monster's start far beyond any tick these tests reach, so only the rider
        // acts.
        w.monsterStartTime = 1 << 30;
        savedRecords = records();
    }
    void TearDown() override {
        records() = savedRecords;
        RidingTest::TearDown();
    }
    // Runs one whole game tick. testObjects, by contrast, checks the objects at a single course
    // point only.
    void update() { play.update(); }
};

// The rock in the lead section crashes the rider on the first tick. The countdown then runs 5, 4,
// 3, 2, 1 over the next ticks. The tick after 1 respawns the rider at the restart point, costing a
// life only outside practice. The pain sound depends on which character rides.
TEST_F(RidingObstaclesTest, RockCrashesOnceAndRespawnsAtTheRestartPoint) {
    struct Case {
        bool practice, juno;
        int32_t livesAfter;
        const char* pain;
    };
    const Case cases[] = {{false, true, 2, "J_PAIN_SFX"}, {true, false, 3, "T_PAIN_SFX"}};
    const int black = makecol(0, 0, 0);
    for (const Case& c : cases) {
        // Each case starts from a fresh world. The fake's flash and rest lists are cleared by hand
        // at the end of the loop instead.
        SetUp();
        w.practiceMode = c.practice;
        w.characterIsJuno = c.juno;
        w.restartPoint = 3;   // a checkpoint passed before
        // leadSection() is the section the first update tests, so the rider meets the rock at
        // once.
        play.course.courseObject[leadSection()] = OBJECT_ROCK;
        update();
        EXPECT_TRUE(pending(c.pain));
        EXPECT_EQ(w.crashCount, 1);
        EXPECT_EQ(w.collisionCount, 1);
        EXPECT_EQ(fake.flashes, std::vector<int>{black});
        EXPECT_EQ(fake.rests, std::vector<unsigned>{50});
        EXPECT_EQ(w.deathCountdown, 5);
        // Four ticks take the countdown from 5 to 1. crashCount stays 1 because a rider whose
        // countdown runs is not tested against objects.
        for (int i = 0; i < 4; ++i) update();
        EXPECT_EQ(w.crashCount, 1) << "the dead rider is not tested again";
        EXPECT_EQ(w.deathCountdown, 1);
        EXPECT_EQ(w.livesLeft, 3);
        // This tick ends the countdown at -1 and places the rider at restart point 3. Each course
        // point spans 32 pixels, so that is x = 3 * 32 = 96.
        update();
        EXPECT_EQ(w.deathCountdown, -1);
        EXPECT_EQ(w.skierXi, 3 * 32);
        EXPECT_EQ(w.livesLeft, c.livesAfter);
        EXPECT_EQ(w.crashCount, 1);
        fake.flashes.clear();
        fake.rests.clear();
    }
}

// The rock stands 40 above the ground. Feet at GROUND - 40 clear it, and one pixel lower (GROUND -
// 39) hits it, because a smaller y is higher up.
TEST_F(RidingObstaclesTest, RockBelowTheFeetIsJumpedOver) {
    const int32_t s = 20;
    play.course.courseObject[s] = OBJECT_ROCK;
    w.skierYi = GROUND - 40;   // feet level with the rock's top
    play.testObjects(s);
    EXPECT_EQ(w.crashCount, 0);
    EXPECT_EQ(w.deathCountdown, -1);
    w.skierYi = GROUND - 39;
    play.testObjects(s);
    EXPECT_EQ(w.crashCount, 1);
}

TEST_F(RidingObstaclesTest, PlantsCountInsideTheirBandAndCapTheSpeed) {
    struct Case {
        const char* what;
        ObjectKind kind;
        int32_t feet;    // skierYi
        float speed;
        bool hit;
        float speedAfter;
    };
    // Flat ground at 1000; bush 48 high; tree band from 176 above down to 60 above, met by a rider
    // 128 tall whose feet are at most 1000 - 60 + 128 = 1068.
    const Case cases[] = {
        {"bush on the ground", OBJECT_BUSH, 1000, 0.9f, true, 0.5f},
        {"bush brushed at its top", OBJECT_BUSH, 953, 0.9f, true, 0.5f},
        {"over a bush", OBJECT_BUSH, 952, 0.9f, false, 0.9f},
        {"slow through a bush keeps the speed", OBJECT_BUSH, 1000, 0.3f, true, 0.3f},
        {"tree on the ground", OBJECT_TREE, 1000, 0.9f, true, 0.5f},
        {"tree at the top of its band", OBJECT_TREE, 824, 0.9f, true, 0.5f},
        {"over a tree", OBJECT_TREE, 823, 0.9f, false, 0.9f},
        {"tree at the bottom of the band", OBJECT_TREE, 1068, 0.9f, true, 0.5f},
        {"under a tree", OBJECT_TREE, 1069, 0.9f, false, 0.9f},
    };
    // Section 30 is tested directly, so the rider's position along the course plays no part. Only
    // the feet height and the speed matter.
    for (const Case& c : cases) {
        SetUp();
        play.course.courseObject[30] = c.kind;
        w.skierYi = c.feet;
        w.skierSpeed = c.speed;
        play.testObjects(30);
        EXPECT_EQ(w.collisionCount, c.hit ? 1 : 0) << c.what;
        EXPECT_EQ(pending("BUMP_SFX"), c.hit) << c.what;
        // Exact float comparison works here. A hit sets the speed to exactly 0.5 when it was above
        // 0.5, and a miss leaves the speed untouched.
        EXPECT_EQ(w.skierSpeed, c.speedAfter) << c.what;
        EXPECT_EQ(w.crashCount, 0) << c.what;
    }
}

// The tree rule as the game ships it: on every course's own tuning, a rider on the ground under a
// tree hits the canopy standing upright and slips under it tucked, for both riders' own sprites.
TEST_F(RidingObstaclesTest, ShippedTreesStopUprightRidersAndLetTuckedOnesThrough) {
    // Links the built data in as data/ relative to the scoped temp dir, so both the sprite bitmap
    // and the course tunings load from there.
    ScopedTempDir dir;
    std::filesystem::create_directory_symlink(builtDataDir(), "data");
    CAssetBitmap sprites;
    sprites.setDefinition("bitmap-1");
    sprites.load();
    struct Posture {
        const char* sprite;
        bool hits;
    } postures[] = {{"JUNO_IMG", true}, {"JUNO_TUCK_IMG", false}, {"TALI_IMG", true}, {"TALI_TUCK_IMG", false}};
    for (int course = 1; course <= 4; ++course) {
        const std::string name = "play-" + std::to_string(course);
        for (const Posture& p : postures) {
            SetUp();
            // ASSERT ends the whole test at the first course whose tuning fails to load (a nonzero
            // return).
            ASSERT_EQ(loadTuningFile(t, name.c_str(), ConfigAfterLoad::DESELECT), 0) << name;
            BITMAP* sprite = sprites.get(p.sprite);
            ASSERT_NE(sprite, nullptr) << p.sprite;
            // Only the sprite's height feeds the tree test. It sets how far above the feet the
            // rider reaches into the canopy band.
            w.skierSpriteHeight = sprite->h;
            w.skierYi = GROUND;
            play.course.courseObject[30] = OBJECT_TREE;
            play.testObjects(30);
            EXPECT_EQ(w.collisionCount, p.hits ? 1 : 0)
                << name << ", " << p.sprite << " " << sprite->h << " tall, canopy from "
                << t.cvar_objectsTreeHeightBot << " up";
        }
    }
    sprites.unload();
}

// Every section the rider crosses in six ticks holds a bush, and each tick adds one collision.
// Staying inside a plant keeps counting.
TEST_F(RidingObstaclesTest, EveryTickInAPlantCountsAgain) {
    for (int s = 0; s < 40; ++s) play.course.courseObject[s] = OBJECT_BUSH;
    for (int i = 0; i < 6; ++i) update();
    EXPECT_EQ(w.collisionCount, 6);
}

TEST_F(RidingObstaclesTest, LookBackAtHighSpeedOnlyFromAnEmptyPoint) {
    struct Case {
        const char* what;
        float speed;
        ObjectKind here;
        bool hit;
    };
    // A bush at point 29; the rider's feet at 1100, inside any plant band but below the tree's.
    const Case cases[] = {
        {"fast over an empty point", 0.94f, OBJECT_NONE, true},
        {"0.93 as a float already counts", 0.93f, OBJECT_NONE, true},
        {"not fast enough", 0.92f, OBJECT_NONE, false},
        {"the point's own object wins", 0.94f, OBJECT_TREE, false},
    };
    // The rider's feet at 1100 are below the tree band's bottom (1068), so a tree at point 30 is
    // missed yet still blocks the look-back to the bush at 29. At 0.92 no look-back happens, so
    // the empty point 30 alone leaves the bush uncounted.
    for (const Case& c : cases) {
        SetUp();
        play.course.courseObject[29] = OBJECT_BUSH;
        play.course.courseObject[30] = c.here;
        w.skierYi = 1100;
        w.skierSpeed = c.speed;
        play.testObjects(30);
        EXPECT_EQ(w.collisionCount, c.hit ? 1 : 0) << c.what;
    }
}

// Point 0 has no point behind it, so even at 0.99 with the feet on the ground nothing is counted.
TEST_F(RidingObstaclesTest, SectionZeroHasNothingBehindIt) {
    w.skierSpeed = 0.99f;
    w.skierYi = GROUND;
    play.testObjects(0);
    EXPECT_EQ(w.collisionCount, 0);
    EXPECT_EQ(w.crashCount, 0);
    EXPECT_EQ(w.checkpointsPassed, 0);
}

// At 0.95 the look-back from point 11 meets the checkpoint at 10 again. It counts a second pass
// and sets the restart point to 11, the point being tested. At 0.5 there is no look-back. Needing
// 10 keeps both passes short of completion.
TEST_F(RidingObstaclesTest, CheckpointCountsTwiceThroughTheLookBack) {
    for (float speed : {0.95f, 0.5f}) {
        SetUp();
        t.cvar_mapCheckPointsNeeded = 10;
        play.course.courseObject[10] = OBJECT_CHECKPOINT;
        w.skierSpeed = speed;
        play.testObjects(10);
        EXPECT_TRUE(pending("CHECKPOINT_SFX"));
        EXPECT_EQ(w.restartPoint, 10);
        play.testObjects(11);
        const bool fast = speed > 0.93f;
        EXPECT_EQ(w.checkpointsPassed, fast ? 2 : 1) << speed;
        EXPECT_EQ(w.restartPoint, fast ? 11 : 10) << speed;
        EXPECT_EQ(w.leaveRequested, 0);
    }
}

// A checkpoint equal to the restart point is neither counted nor sounded, so a rider respawned on
// it gains nothing.
TEST_F(RidingObstaclesTest, CheckpointAtTheRestartPointDoesNotCountAgain) {
    play.course.courseObject[10] = OBJECT_CHECKPOINT;
    w.restartPoint = 10;
    play.testObjects(10);
    EXPECT_EQ(w.checkpointsPassed, 0);
    EXPECT_FALSE(pending("CHECKPOINT_SFX"));
}

// Gives every value of every entry one fill, so untouched entries can be checked afterwards by
// comparing whole tables.
RecordsTable tableOf(int32_t fill) {
    RecordsTable table;
    for (auto& entry : table.values) {
        for (int32_t& value : entry) value = fill;
    }
    return table;
}

bool sameTable(const RecordsTable& a, const RecordsTable& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(RidingObstaclesTest, CompletionImprovesEachRecordOnlyWhenStrictlyBetter) {
    struct Case {
        const char* what;
        int32_t stored[RECORD_VALUES];
        int32_t expected[RECORD_VALUES];
    };
    // The run: time 4000, 2 lives left, caught once, 3 collisions, no crash.
    const Case cases[] = {
        {"nothing stored yet", {-1, -1, -1, -1, -1}, {4000, 2, 1, 3, 0}},
        {"stored better", {3999, 3, 0, 2, 0}, {3999, 3, 0, 2, 0}},
        {"stored equal", {4000, 2, 1, 3, 0}, {4000, 2, 1, 3, 0}},
        {"stored one worse", {4001, 1, 2, 4, 1}, {4000, 2, 1, 3, 0}},
    };
    // Each case gets its own temp dir, so loadRecords reads back only the score.brd this
    // completion saved.
    for (const Case& c : cases) {
        ScopedTempDir dir;
        SetUp();
        records() = tableOf(77);
        // Course number 2 lives at values[1]. The other entries keep 77, which shows that only the
        // ridden course's entry changes. Lower is better for time, collisions, caught and crashes,
        // higher for lives, and -1 is replaced by any value.
        std::memcpy(records().values[1], c.stored, sizeof c.stored);
        w.courseNumber = 2;
        w.livesLeft = 2;
        w.caughtCount = 1;
        w.collisionCount = 3;
        w.crashCount = 0;
        w.checkpointsPassed = 2;
        // Fixes the run time at 4000, the value expected in the time slot.
        RideClock::set(4000);
        play.course.courseObject[30] = OBJECT_CHECKPOINT;
        play.testObjects(30);
        EXPECT_TRUE(pending("CHECKPOINT_SFX")) << c.what;
        EXPECT_TRUE(pending("ANVIL_SFX")) << c.what;
        EXPECT_EQ(w.leaveRequested, 1) << c.what;
        RecordsTable expected = tableOf(77);
        std::memcpy(expected.values[1], c.expected, sizeof c.expected);
        EXPECT_TRUE(sameTable(records(), expected)) << c.what;
        RecordsTable onDisk = tableOf(0);
        loadRecords(onDisk);
        EXPECT_TRUE(sameTable(onDisk, expected)) << c.what << ": saved";
    }
}

// A practice run still completes and still writes score.brd, but with the table exactly as it was
// before.
TEST_F(RidingObstaclesTest, CompletionInPracticeSavesTheRecordsUnchanged) {
    ScopedTempDir dir;
    RecordsTable stored = tableOf(-1);
    stored.values[0][RECORD_BEST_TIME] = 9000;
    records() = stored;
    w.practiceMode = 1;
    w.courseNumber = 1;
    w.checkpointsPassed = 2;
    RideClock::set(10);
    play.course.courseObject[30] = OBJECT_CHECKPOINT;
    play.testObjects(30);
    EXPECT_TRUE(pending("ANVIL_SFX"));
    EXPECT_EQ(w.leaveRequested, 1);
    EXPECT_TRUE(sameTable(records(), stored));
    ASSERT_TRUE(dir.exists("score.brd"));
    RecordsTable onDisk = tableOf(0);
    loadRecords(onDisk);
    EXPECT_TRUE(sameTable(onDisk, stored));
}

TEST_F(RidingObstaclesTest, CompletionNeedsEnoughCheckpoints) {
    struct Case {
        int32_t needed, passedBefore;
        bool completes;
    };
    const Case cases[] = {{3, 1, false}, {3, 2, true}, {0, 0, true}, {-4, 0, true}};
    // Needing 3 with 1 already passed, this checkpoint makes only 2, so the course does not
    // complete. With 2 passed it makes 3 and completes. A need of 0 or -4 is met by any count.
    // score.brd appears only when the course completes.
    for (const Case& c : cases) {
        ScopedTempDir dir;
        SetUp();
        t.cvar_mapCheckPointsNeeded = c.needed;
        w.checkpointsPassed = c.passedBefore;
        w.courseNumber = 3;
        play.course.courseObject[30] = OBJECT_CHECKPOINT;
        play.testObjects(30);
        EXPECT_EQ(w.checkpointsPassed, c.passedBefore + 1);
        EXPECT_EQ(w.leaveRequested, c.completes) << c.needed << " " << c.passedBefore;
        EXPECT_EQ(pending("ANVIL_SFX"), c.completes);
        EXPECT_EQ(dir.exists("score.brd"), c.completes);
    }
}

// The course still completes and requests to leave, but with course number -1 no entry of the
// table is touched.
TEST_F(RidingObstaclesTest, CompletionWithoutACourseNumberChangesNoRecord) {
    ScopedTempDir dir;
    records() = tableOf(-1);
    w.courseNumber = -1;   // left the selection without a course
    t.cvar_mapCheckPointsNeeded = 1;
    play.course.courseObject[30] = OBJECT_CHECKPOINT;
    play.testObjects(30);
    EXPECT_EQ(w.leaveRequested, 1);
    EXPECT_TRUE(sameTable(records(), tableOf(-1)));
}

// A run of a player's own course keeps its best elsewhere: score.brd is neither changed nor written.
TEST_F(RidingObstaclesTest, CompletionOfAnOwnCourseLeavesScoreBrdAlone) {
    // With an own course active, the run completes with its sound and leave request, yet the table
    // stays as it was and no score.brd is created.
    ScopedTempDir dir;
    records() = tableOf(-1);
    play.own.active = true;
    w.courseNumber = 2;
    t.cvar_mapCheckPointsNeeded = 1;
    play.course.courseObject[30] = OBJECT_CHECKPOINT;
    play.testObjects(30);
    EXPECT_EQ(w.leaveRequested, 1);
    EXPECT_TRUE(pending("ANVIL_SFX"));
    EXPECT_TRUE(sameTable(records(), tableOf(-1)));
    EXPECT_FALSE(dir.exists("score.brd"));
    play.own.active = false;
}

// The editor's ride from a place: the checkpoints before it count as passed, the rider stands
// there, and the next checkpoint that completes the course still does.
TEST_F(RidingObstaclesTest, StartFromAPointCountsTheCheckpointsBeforeIt) {
    // Checkpoints stand at 100, 200 and 300. Starting at 150 counts one and sets the restart point
    // to 150. Starting at 5000, beyond the course, counts all three and clamps the restart point
    // to the last point. The rider's x lands within 64 of from * 32.
    ScopedTempDir dir;
    const struct {
        int from;
        int32_t passed;
        int32_t restart;
    } cases[] = {{0, 0, 0}, {150, 1, 150}, {250, 2, 250}, {5000, 3, COURSE_POINTS - 1}};
    for (const auto& c : cases) {
        SetUp();
        for (int p : {100, 200, 300}) play.course.courseObject[p] = OBJECT_CHECKPOINT;
        play.startFromPoint(c.from);
        EXPECT_EQ(w.checkpointsPassed, c.passed) << c.from;
        EXPECT_EQ(w.restartPoint, c.restart) << c.from;
        if (c.from > 0 && c.from < COURSE_POINTS) {
            EXPECT_NEAR(w.skierX, c.from << 5, 64) << c.from;
        }
    }
    // Starting at 250 credits the checkpoints at 100 and 200, so testing 300 adds the third.
    SetUp();
    for (int p : {100, 200, 300}) play.course.courseObject[p] = OBJECT_CHECKPOINT;
    play.startFromPoint(250);
    play.testObjects(300);
    EXPECT_EQ(w.leaveRequested, 1) << "the third of three needed completes";
}

}  // namespace
}  // namespace riding_test
