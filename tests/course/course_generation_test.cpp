// A new run's course: drawn from tuning values (draw order, obstacle slots, smoothing), the
// stored course file laid over it (layout, short files) and the level ground after the finish.
#include <allegro.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/timer.h"
#include "course/course_generation.h"
#include "datafiles/course_file.h"
#include "ride/ride.h"
#include "ride/ride_clock.h"
#include "support/fake_system_driver.h"
#include "support/scripted_rand.h"
#include "support/temp_dir.h"

namespace {

struct Generation {
    int steepness = 10;
    int smoothness = 0;
    int firstMin = 5;
    int minDist = 3;
    int maxDist = 9;
    int jagged = 0;
    int lives = 3;
    int checkpointsNeeded = 2;
};

std::string tuningFile(const Generation& g) {
    return "[include]\nimageSet = noLoad\n"
           "[world]\ncvar_mapSectionWshift = 5\ncvar_mapLivesThisLevel = " + std::to_string(g.lives) +
           "\ncvar_mapCheckPointsNeeded = " + std::to_string(g.checkpointsNeeded) +
           "\n[boss]\ncvar_bossHeadstartHS = 200\n"
           "[randLevelBaseValues]\ncvar_levelSteepness = " + std::to_string(g.steepness) +
           "\ncvar_levelSmoothness = " + std::to_string(g.smoothness) +
           "\ncvar_levelFirstObstMinDist = " + std::to_string(g.firstMin) +
           "\ncvar_levelMinObstDist = " + std::to_string(g.minDist) +
           "\ncvar_levelMaxObstDist = " + std::to_string(g.maxDist) +
           "\ncvar_levelJaggedPower = " + std::to_string(g.jagged) + "\n";
}

class CourseTest : public ::testing::Test {
protected:
    FakeSystemDriver fake;
    ScopedTempDir dir;
    std::unique_ptr<Ride> play = std::make_unique<Ride>();

    void SetUp() override { play->world.courseNumber = 2; }
    void TearDown() override { set_config_file(""); }

    // The course drawn from this tuning, and nothing else.
    void draw(const Generation& g) {
        dir.writeFile("data/states/play-2.hms", tuningFile(g));
        ASSERT_EQ(play->loadCourseTuning(ConfigAfterLoad::DESELECT), 0);
        drawCourse(play->tuning, play->course);
    }

    // A new run of course 2 on this tuning.
    int generate(const Generation& g) {
        dir.writeFile("data/states/play-2.hms", tuningFile(g));
        return play->startNewRun();
    }

    // What the run start does with the stored course: laid over the course, then the finish.
    void layStoredCourse() {
        overlayStoredCourse(storedCoursePath(2), play->course);
        levelAfterFinish(play->tuning, play->course);
    }

    void writeCourse(const std::vector<int32_t>& values) {
        std::string bytes;
        for (int32_t v : values) {
            const uint32_t u = static_cast<uint32_t>(v);
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
        }
        dir.writeFile("data/states/bin-2.hmb", bytes);
    }
};

// Generation draws, in this order: the first gap; then for every point, when the gap has run out,
// the object and the next gap, and always the roughness. Each case scripts its draws and states
// what they give; the draws past the script repeat the last value.
struct DrawCase {
    const char* what;
    Generation g;
    std::vector<int> draws;
    std::vector<int32_t> heights;   // of the first points
    std::vector<int32_t> objects;   // of the first points
    long drawsMade;
};

TEST_F(CourseTest, GenerationFollowsTheDrawsInTheirOrder) {
    const DrawCase cases[] = {
        // Gap 2 % 6 + 5 = 7: points 0..6 draw their roughness only (k = draw % 99 + 1, 40 % of k);
        // point 7 draws object 13 % 5 = 3, gap 4 % 6 + 3 = 7 and roughness 99 (39); the next
        // object is at point 15. Every later draw is 98: objects 3, gaps 98 % 6 + 3 = 5, so objects
        // at 21, 27, ... 2043 (340 in all).
        {"spread 6", {10, 0, 5, 3, 9, 40}, {2, 0, 49, 98, 10, 20, 30, 40, 13, 4, 98},
         {0, 30, 59, 34, 48, 62, 76, 109, 80 + 39, 90 + 39},
         {0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 3}, 1 + 2048 + 2 * 340},
        // No spread: every gap is the minimum 8, so objects fall on 12, 21, 30, ... (227 of them).
        {"no spread", {7, 0, 12, 8, 8, 50}, {5, 1},
         {1, 8, 15, 22}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 1 + 2048 + 2 * 227},
        // A maximum below the minimum acts as a spread of one: gaps 2, then 9 (205 objects).
        {"maximum below minimum", {7, 0, 2, 9, 4, 50}, {4, 97},
         {49, 56, 63, 70}, {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 1 + 2048 + 2 * 205},
        // Roughness 1000 % of k, on a falling course; first gap 0 is an object at point 0, and
        // gaps of 0 make every point an object slot (objects 0 after the first).
        {"rough and falling", {-4, 0, 0, 0, 20, 1000}, {20, 3, 20, 98, 0},
         {990, -4 + 10, -8 + 10}, {3, 0}, 1 + 2048 + 2 * 2048},
    };
    for (const DrawCase& c : cases) {
        scriptRand(c.draws, true);
        draw(c.g);
        EXPECT_EQ(randDraws(), c.drawsMade) << c.what;
        for (std::size_t i = 0; i < c.heights.size(); ++i) EXPECT_EQ(play->course.courseHeight[i], c.heights[i]) << c.what << " @" << i;
        for (std::size_t i = 0; i < c.objects.size(); ++i) EXPECT_EQ(play->course.courseObject[i], c.objects[i]) << c.what << " @" << i;
    }
    unscriptRand();
}

struct SlotCase {
    const char* what;
    int firstMin, minDist, maxDist;
    std::vector<int> firstSlots;
};

TEST_F(CourseTest, ObjectSlotsStartAtTheFirstGapAndStepByTheGapPlusOne) {
    const SlotCase cases[] = {
        {"first gap 5, then every 4th", 5, 3, 4, {5, 9, 13, 17}},
        {"first gap 0 is a slot at point 0", 0, 0, 1, {0, 1, 2, 3}},
        {"equal bounds act as a spread of one", 2, 6, 6, {2, 9, 16}},
        {"a negative minimum makes every point a slot", 1, -5, -5, {1, 2, 3, 4}},
    };
    for (const SlotCase& c : cases) {
        Generation g;
        g.firstMin = c.firstMin, g.minDist = c.minDist, g.maxDist = c.maxDist;
        // Every draw 1: each gap is its minimum (the spread is one) and every slot holds object 1.
        scriptRand({1}, true);
        draw(g);
        std::vector<int> slots;
        for (int i = 0; i <= c.firstSlots.back(); ++i) {
            if (play->course.courseObject[i] == 1) slots.push_back(i);
        }
        EXPECT_EQ(slots, c.firstSlots) << c.what;
    }
    unscriptRand();
}

TEST_F(CourseTest, WithoutSmoothingRoughnessStaysInItsPercentBand) {
    Generation g;
    g.steepness = 12;
    g.jagged = 250;
    draw(g);
    int low = INT_MAX, high = INT_MIN;
    for (int i = 0; i < COURSE_POINTS; ++i) {
        const int rough = play->course.courseHeight[i] - i * 12;
        low = std::min(low, rough);
        high = std::max(high, rough);
    }
    EXPECT_GE(low, 2);      // trunc(250 * 0.01)
    EXPECT_LE(high, 247);   // trunc(250 * 0.99)
    EXPECT_LT(low, 20);
    EXPECT_GT(high, 220);
}

TEST_F(CourseTest, SmoothingKeepsStraightLines) {
    for (int steepness : {0, 7, -3, 100000}) {
        for (int smoothness : {1, 5, 64}) {
            Generation g;
            g.steepness = steepness, g.smoothness = smoothness, g.jagged = 0;
            draw(g);
            for (int i = 0; i < COURSE_POINTS; ++i) {
                ASSERT_EQ(play->course.courseHeight[i], i * steepness) << steepness << "/" << smoothness << " @" << i;
            }
        }
    }
}

TEST_F(CourseTest, SmoothingWorksInPlaceAndRoundsDown) {
    Generation g;
    g.steepness = -4;   // negative heights: a shift and a division round differently
    g.jagged = 300;
    g.smoothness = 1;
    // Smoothing draws nothing: the same seed without it gives the raw profile.
    g.smoothness = 0;
    std::srand(5);
    draw(g);
    const std::vector<int32_t> raw(play->course.courseHeight, play->course.courseHeight + COURSE_POINTS);
    g.smoothness = 1;
    std::srand(5);
    draw(g);

    std::vector<int32_t> inPlace = raw, fromRaw = raw, divided = raw;
    for (int j = 1; j < COURSE_POINTS - 1; ++j) {
        inPlace[j] = (inPlace[j - 1] + 2 * inPlace[j] + inPlace[j + 1]) >> 2;
        fromRaw[j] = (raw[j - 1] + 2 * raw[j] + raw[j + 1]) >> 2;
        divided[j] = (divided[j - 1] + 2 * divided[j] + divided[j + 1]) / 4;
    }
    const std::vector<int32_t> actual(play->course.courseHeight, play->course.courseHeight + COURSE_POINTS);
    EXPECT_EQ(actual, inPlace);
    EXPECT_NE(actual, fromRaw);   // the left neighbour is the one already smoothed
    EXPECT_NE(actual, divided);   // rounding is towards minus infinity
    EXPECT_EQ(actual[0], raw[0]);
    EXPECT_EQ(actual[2047], raw[2047]);
}

TEST_F(CourseTest, ASuccessfulGenerationStartsTheRun) {
    RideClock::set(777);
    pendingTicks = 5;
    play->world.restartPoint = 40;
    play->world.checkpointsPassed = 2;
    play->world.pauseStamp = 99;
    play->world.jumpVelocity = 3;
    Generation g;
    g.lives = 4;
    ASSERT_EQ(generate(g), 0);
    EXPECT_EQ(PlayClock::now(), 0);
    EXPECT_EQ(pendingTicks.load(), 0);
    EXPECT_EQ(play->world.livesLeft, 4);
    EXPECT_EQ(play->world.restartPoint, 0);
    EXPECT_EQ(play->world.checkpointsPassed, 0);
    EXPECT_EQ(play->world.pauseStamp, 0);
    EXPECT_FLOAT_EQ(play->world.jumpVelocity, 0);   // reset
    EXPECT_EQ(play->world.skierXi, 256);            // placed at the start
    EXPECT_EQ(play->world.skierYi, play->groundHeightAt(256));
    EXPECT_EQ(play->world.monsterStartTime, 200);
}

TEST_F(CourseTest, AFailedTuningLoadStillStartsTheClocksAndKeepsTheCourse) {
    play->tuning.cvar_mapLivesThisLevel = 6;
    for (int i = 0; i < COURSE_POINTS; ++i) play->course.courseHeight[i] = 5 * i;
    play->course.courseObject[7] = OBJECT_ROCK;
    for (int course : {2, -1}) {
        RideClock::set(50);
        pendingTicks = 3;
        play->world.restartPoint = 9;
        play->world.courseNumber = course;
        EXPECT_EQ(play->startNewRun(), 1) << course;   // no play-2.hms in the directory
        EXPECT_EQ(PlayClock::now(), 0);
        EXPECT_EQ(pendingTicks.load(), 0);
        EXPECT_EQ(play->world.livesLeft, 6);
        EXPECT_EQ(play->world.restartPoint, 0);
        EXPECT_EQ(play->course.courseHeight[100], 500);
        EXPECT_EQ(play->course.courseObject[7], OBJECT_ROCK);
        EXPECT_EQ(fake.rangeX2, 0);   // not confined
    }
}

TEST_F(CourseTest, AbsurdTuningValuesFinishWithoutFaults) {
    const Generation cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MAX},
        {INT_MIN, -5, INT_MIN, INT_MAX, INT_MIN, INT_MIN},
        {1 << 20, 2000000000, -1, 0, 0, -100},
        {3, 100000, 0, 1, 2, 1 << 30},
    };
    for (const Generation& g : cases) {
        EXPECT_EQ(generate(g), 0);
        const int32_t x = play->world.skierXi;
        play->slopeAngleAt(x, play->groundHeightAt(x));
    }
}

TEST_F(CourseTest, NegativeSmoothnessLeavesTheRawProfile) {
    Generation g;
    g.jagged = 500;
    g.smoothness = -3;
    std::srand(8);
    draw(g);
    const std::vector<int32_t> negative(play->course.courseHeight, play->course.courseHeight + COURSE_POINTS);
    g.smoothness = 0;
    std::srand(8);
    draw(g);
    const std::vector<int32_t> raw(play->course.courseHeight, play->course.courseHeight + COURSE_POINTS);
    EXPECT_EQ(negative, raw);
    EXPECT_NE(raw[1] - raw[0], raw[2] - raw[1]);   // rough enough that any smoothing would show
}

TEST_F(CourseTest, ACourseFileInterleavesLittleEndianHeightsAndObjects) {
    std::vector<int32_t> values;
    for (int i = 0; i < COURSE_POINTS; ++i) {
        values.push_back(i == 0 ? 0x04030201 : -7 * i);
        values.push_back(i == 5 ? 99 : (i == 6 ? -1 : OBJECT_NONE));
    }
    writeCourse(values);
    play->tuning.cvar_mapCheckPointsNeeded = 1;
    layStoredCourse();
    EXPECT_EQ(play->course.courseHeight[0], 0x04030201);
    EXPECT_EQ(play->course.courseHeight[1], -7);
    EXPECT_EQ(play->course.courseHeight[2047], -7 * 2047);
    EXPECT_EQ(play->course.courseObject[5], 99);   // stored as it is
    EXPECT_EQ(play->course.courseObject[6], -1);
    EXPECT_EQ(play->course.courseObject[7], OBJECT_NONE);
}

struct FinishCase {
    const char* what;
    int needed;
    int flatFrom;   // first flattened point, or -1
};

TEST_F(CourseTest, TheCourseIsLevelAfterTheDecidingCheckpoint) {
    const FinishCase cases[] = {
        {"one needed: flat after point 10", 1, 11},
        {"two needed: flat after point 30", 2, 31},
        {"more than there are: nothing changes", 3, -1},
        {"none needed: the first checkpoint decides", 0, 11},
    };
    for (const FinishCase& c : cases) {
        std::vector<int32_t> values;
        for (int i = 0; i < COURSE_POINTS; ++i) {
            values.push_back(3 * i);
            values.push_back(i == 10 || i == 30 ? OBJECT_CHECKPOINT : (i == 20 || i == 40 ? OBJECT_ROCK : OBJECT_NONE));
        }
        writeCourse(values);
        play->tuning.cvar_mapCheckPointsNeeded = c.needed;
        layStoredCourse();
        const int deciding = c.flatFrom - 1;
        for (int i = 0; i < COURSE_POINTS; ++i) {
            const bool flat = c.flatFrom >= 0 && i >= c.flatFrom;
            ASSERT_EQ(play->course.courseHeight[i], flat ? 3 * deciding : 3 * i) << c.what << " @" << i;
            ASSERT_EQ(play->course.courseObject[i], flat ? OBJECT_NONE : values[2 * i + 1]) << c.what << " @" << i;
        }
    }
}

TEST_F(CourseTest, AFlatFileWithOneCheckpointGivesAFlatEmptyCourse) {
    std::vector<int32_t> values(2 * COURSE_POINTS, 0);
    values[2 * 10 + 1] = OBJECT_CHECKPOINT;
    values[2 * 500 + 1] = OBJECT_TREE;
    writeCourse(values);
    for (int i = 0; i < COURSE_POINTS; ++i) play->course.courseHeight[i] = 1000 + i, play->course.courseObject[i] = OBJECT_BUSH;
    play->tuning.cvar_mapCheckPointsNeeded = 1;
    play->tuning.cvar_mapSectionWshift = 5;
    EXPECT_EQ(play->startNewRun(), 1);   // no tuning file: the course is the stored one
    for (int i = 0; i < COURSE_POINTS; ++i) {
        ASSERT_EQ(play->course.courseHeight[i], 0) << i;
        ASSERT_EQ(play->course.courseObject[i], i == 10 ? OBJECT_CHECKPOINT : OBJECT_NONE) << i;
    }
    EXPECT_EQ(play->world.skierXi, 256);
    EXPECT_EQ(play->world.skierYi, 0);
}

TEST_F(CourseTest, AShortFileReplacesOnlyWhatItHolds) {
    for (int i = 0; i < COURSE_POINTS; ++i) play->course.courseHeight[i] = 1000 + i, play->course.courseObject[i] = OBJECT_BUSH;
    std::vector<int32_t> values(25, -5);   // 12 whole records and the height of a 13th
    writeCourse(values);
    // Two more bytes: half a value, which is not used.
    std::string bytes = dir.readFile("data/states/bin-2.hmb") + std::string("\x01\x02", 2);
    dir.writeFile("data/states/bin-2.hmb", bytes);
    play->tuning.cvar_mapCheckPointsNeeded = 1;
    layStoredCourse();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(play->course.courseHeight[i], -5) << i;
        EXPECT_EQ(play->course.courseObject[i], -5) << i;
    }
    EXPECT_EQ(play->course.courseHeight[12], -5);
    EXPECT_EQ(play->course.courseObject[12], OBJECT_BUSH);
    EXPECT_EQ(play->course.courseHeight[13], 1013);
    EXPECT_EQ(play->course.courseHeight[2047], 3047);
}

TEST_F(CourseTest, ALongFileIsReadUpToTheLastPoint) {
    std::vector<int32_t> values;
    for (int i = 0; i < COURSE_POINTS + 10; ++i) values.push_back(i), values.push_back(OBJECT_NONE);
    writeCourse(values);
    layStoredCourse();
    EXPECT_EQ(play->course.courseHeight[2047], 2047);
}

TEST_F(CourseTest, WithoutAFileTheDrawnCourseStandsAndTheRunStillStarts) {
    Generation g;
    g.jagged = 80;
    play->world.crashCount = 4;
    play->world.collisionCount = 5;
    play->world.caughtCount = 6;
    play->world.skierXi = 12345;
    std::srand(5);
    ASSERT_EQ(generate(g), 0);
    auto drawn = std::make_unique<CourseArrays>();
    std::srand(5);
    drawCourse(play->tuning, *drawn);
    levelAfterFinish(play->tuning, *drawn);
    EXPECT_EQ(std::vector<int32_t>(play->course.courseHeight, play->course.courseHeight + COURSE_POINTS),
              std::vector<int32_t>(drawn->courseHeight, drawn->courseHeight + COURSE_POINTS));
    EXPECT_EQ(std::vector<int32_t>(play->course.courseObject, play->course.courseObject + COURSE_POINTS),
              std::vector<int32_t>(drawn->courseObject, drawn->courseObject + COURSE_POINTS));
    EXPECT_EQ(play->world.crashCount, 0);
    EXPECT_EQ(play->world.collisionCount, 0);
    EXPECT_EQ(play->world.caughtCount, 0);
    EXPECT_EQ(play->world.skierXi, 256);
}

TEST_F(CourseTest, ADirectoryInPlaceOfTheFileIsSkipped) {
    dir.writeFile("data/states/bin-2.hmb/x", "");
    for (int i = 0; i < COURSE_POINTS; ++i) play->course.courseHeight[i] = i;
    layStoredCourse();
    EXPECT_EQ(play->course.courseHeight[77], 77);
}

}  // namespace
