// The course rules a replay's course is held to: every course the generator draws passes them,
// whatever its tuning (odd spacings, a spread wider than rand() reaches, negative gaps and
// roughness, a stored course over part of it), and courses changed by hand in the ways that
// matter are caught at the point changed.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "course/course_generation.h"
#include "course/course_rules.h"

namespace {

struct Tuning {
    const char* name;
    int steepness, jagged, smoothness, firstMin, minDist, maxDist, needed;
};

TuningVars tuningOf(const Tuning& t) {
    TuningVars v;
    v.cvar_levelSteepness = t.steepness;
    v.cvar_levelJaggedPower = t.jagged;
    v.cvar_levelSmoothness = t.smoothness;
    v.cvar_levelFirstObstMinDist = t.firstMin;
    v.cvar_levelMinObstDist = t.minDist;
    v.cvar_levelMaxObstDist = t.maxDist;
    v.cvar_mapCheckPointsNeeded = t.needed;
    return v;
}

const Tuning TUNINGS[] = {
    {"course 1", 6, 20, 4, 30, 24, 44, 4},
    {"course 4", 12, 42, 4, 20, 10, 24, 11},
    {"rough and unsmoothed", 8, 300, 0, 5, 3, 9, 2},
    {"negative roughness", 8, -50, 2, 5, 3, 9, 2},
    {"maximum below minimum", 5, 10, 1, 4, 12, 6, 3},
    {"negative gaps", 5, 10, 1, -8, -3, 2, 30},
    {"spread wider than rand reaches", 5, 10, 1, 0, 0, INT_MAX, 1},
    {"no checkpoint needed", 5, 10, 1, 4, 2, 7, 0},
};

std::unique_ptr<CourseArrays> drawn(const TuningVars& t, unsigned seed) {
    auto course = std::make_unique<CourseArrays>();
    std::srand(seed);
    drawCourse(t, *course);
    levelAfterFinish(t, *course);
    return course;
}

TEST(CourseRules, EveryDrawnCoursePasses) {
    const CourseArrays none;
    for (const Tuning& t : TUNINGS) {
        const TuningVars tuning = tuningOf(t);
        // The chance rules need many draws of the real courses to show they never refuse one.
        const unsigned seeds = std::string(t.name).rfind("course", 0) == 0 ? 3000 : 40;
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            EXPECT_EQ(courseRuleBreach(tuning, *drawn(tuning, seed), none, StoredCourseCover()), "")
                << t.name << ", seed " << seed;
        }
    }
}

TEST(CourseRules, AStoredCourseOverPartOfTheCourseIsHeldToTheFile) {
    const TuningVars tuning = tuningOf(TUNINGS[0]);
    // A stored prefix of flat ground with an obstacle where the draws would never put one.
    CourseArrays stored;
    for (int i = 0; i < 300; ++i) stored.courseHeight[i] = 1000;
    stored.courseObject[2] = OBJECT_ROCK;
    const StoredCourseCover cover{300, 299};

    auto course = std::make_unique<CourseArrays>();
    std::srand(5);
    drawCourse(tuning, *course);
    for (int i = 0; i < cover.heights; ++i) course->courseHeight[i] = stored.courseHeight[i];
    for (int i = 0; i < cover.objects; ++i) course->courseObject[i] = stored.courseObject[i];
    levelAfterFinish(tuning, *course);
    EXPECT_EQ(courseRuleBreach(tuning, *course, stored, cover), "");

    course->courseHeight[100] += 1;
    EXPECT_EQ(courseRuleBreach(tuning, *course, stored, cover), "point 100: the ground differs from the stored course");
    course->courseHeight[100] -= 1;
    course->courseObject[2] = OBJECT_BUSH;
    EXPECT_EQ(courseRuleBreach(tuning, *course, stored, cover), "point 2: the object differs from the stored course");
}

TEST(CourseRules, ChangesByHandAreCaughtWhereTheyAre) {
    const TuningVars tuning = tuningOf(TUNINGS[1]);
    const CourseArrays none;
    const std::unique_ptr<CourseArrays> honest = drawn(tuning, 9);
    int first = -1, second = -1;
    for (int i = 0; i < COURSE_POINTS && second < 0; ++i) {
        if (honest->courseObject[i] == OBJECT_NONE) continue;
        (first < 0 ? first : second) = i;
    }
    ASSERT_GT(second, first + 3);

    struct Change {
        const char* name;
        void (*apply)(CourseArrays&, int first, int second);
        const char* breach;   // what the reason says
    };
    const Change changes[] = {
        // The slope's line is 12 a point and the roughness 0 to 41 above it.
        {"a dip below the roughness", [](CourseArrays& c, int, int) { c.courseHeight[50] = 50 * 12 - 1; },
         "point 50: the ground leaves"},
        {"a bump above it", [](CourseArrays& c, int, int) { c.courseHeight[60] = 60 * 12 + 42; }, "point 60: the ground leaves"},
        {"an object of no kind", [](CourseArrays& c, int first, int) { c.courseObject[first] = -2; },
         "object kind -2"},
        {"an obstacle crowding the one before",
         [](CourseArrays& c, int first, int second) {
             c.courseObject[first + 2] = c.courseObject[second];
             c.courseObject[second] = OBJECT_NONE;
         },
         "the object lies where the obstacle spacing"},
        {"an obstacle before any draw reaches", [](CourseArrays& c, int, int) { c.courseObject[3] = OBJECT_ROCK; },
         "point 3: the object lies where the obstacle spacing"},
        {"ground after the finish", [](CourseArrays& c, int, int) { c.courseHeight[COURSE_POINTS - 1] += 1; },
         "point 2047: the ground after the finishing checkpoint"},
        {"an obstacle after the finish", [](CourseArrays& c, int, int) { c.courseObject[COURSE_POINTS - 5] = OBJECT_TREE; },
         "point 2043: the ground after the finishing checkpoint"},
    };
    for (const Change& change : changes) {
        CourseArrays changed = *honest;
        change.apply(changed, first, second);
        const std::string breach = courseRuleBreach(tuning, changed, none, StoredCourseCover());
        EXPECT_NE(breach.find(change.breach), std::string::npos) << change.name << ": " << breach;
    }
}

}  // namespace
