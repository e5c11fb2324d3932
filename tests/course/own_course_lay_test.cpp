// A player's course laid for a run: its ground and objects as they are, the checkpoints needed
// lowered to what it holds, and the ground level after the checkpoint that finishes it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "course/course_generation.h"

namespace {

struct LayCase {
    const char* what;
    int32_t needed;                  // the base course's checkpoints needed
    std::vector<int> checkpoints;    // points that hold one
    int32_t expectedNeeded;
    int finish;                      // the point whose height the rest of the course keeps
};

TEST(LayOwnCourse, LowersCheckpointsNeededAndLevelsAfterTheFinish) {
    const std::vector<LayCase> cases = {
        {"fewer than the base asks for", 5, {100, 300}, 2, 300},
        {"one fewer than the base asks for", 3, {100, 300}, 2, 300},
        {"exactly as many", 2, {100, 300}, 2, 300},
        {"more than needed", 1, {100, 300, 900}, 1, 100},
        {"one at the last point", 4, {2047}, 1, 2047},
    };
    for (const LayCase& c : cases) {
        auto own = std::make_unique<CourseArrays>();
        for (int i = 0; i < COURSE_POINTS; ++i) {
            own->courseHeight[i] = i * 7 + (i % 3);
            own->courseObject[i] = i % 50 == 7 ? OBJECT_ROCK : OBJECT_NONE;
        }
        for (int p : c.checkpoints) own->courseObject[p] = OBJECT_CHECKPOINT;
        TuningVars tuning;
        tuning.cvar_mapCheckPointsNeeded = c.needed;
        auto laid = std::make_unique<CourseArrays>();
        layOwnCourse(tuning, *own, *laid);
        EXPECT_EQ(tuning.cvar_mapCheckPointsNeeded, c.expectedNeeded) << c.what;
        for (int i = 0; i <= c.finish; ++i) {
            ASSERT_EQ(laid->courseHeight[i], own->courseHeight[i]) << c.what << " at " << i;
            ASSERT_EQ(laid->courseObject[i], own->courseObject[i]) << c.what << " at " << i;
        }
        for (int i = c.finish + 1; i < COURSE_POINTS; ++i) {
            ASSERT_EQ(laid->courseHeight[i], own->courseHeight[c.finish]) << c.what << " at " << i;
            ASSERT_EQ(laid->courseObject[i], OBJECT_NONE) << c.what << " at " << i;
        }
    }
}

}  // namespace
