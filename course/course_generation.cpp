#include "course/course_generation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/safe_math.h"

namespace {

// Enough passes to smooth any real course; more would only stall the start of a run.
constexpr int32_t MAX_SMOOTHING_PASSES = 10000;

// The random part of an obstacle gap: rand() % (max - min), where a maximum not above the
// minimum leaves nothing to draw from and every gap is the minimum.
int64_t gapSpread(const TuningVars& t) {
    const int64_t spread = int64_t{t.cvar_levelMaxObstDist} - t.cvar_levelMinObstDist;
    return spread > 0 ? spread : 1;
}

// The roughness of draw k (1 to 99).
int32_t roughness(const TuningVars& t, int k) { return truncToInt(t.cvar_levelJaggedPower * 0.01 * k); }

// One in-place pass; true when it changed a height.
bool smoothOnce(int32_t* h) {
    bool changed = false;
    for (int j = 1; j < COURSE_POINTS - 1; ++j) {
        const int64_t sum = int64_t{h[j - 1]} + 2 * int64_t{h[j]} + h[j + 1];
        const int32_t v = static_cast<int32_t>(sum >> 2);   // a mean of three 32-bit values fits
        changed = changed || v != h[j];
        h[j] = v;
    }
    return changed;
}

}  // namespace

ObstacleSpacing obstacleSpacing(const TuningVars& tuning) {
    // rand() % spread never reaches RAND_MAX + 1, however wide the spread.
    const int64_t drawn = std::min<int64_t>(gapSpread(tuning), int64_t{RAND_MAX} + 1) - 1;
    // A gap g puts the next object g + 1 points on; a negative gap puts it on the next point.
    ObstacleSpacing s;
    s.firstLow = std::max<int64_t>(tuning.cvar_levelFirstObstMinDist, 0);
    s.firstHigh = std::max<int64_t>(int64_t{tuning.cvar_levelFirstObstMinDist} + drawn, 0);
    s.stepLow = std::max<int64_t>(tuning.cvar_levelMinObstDist, 0) + 1;
    s.stepHigh = std::max<int64_t>(int64_t{tuning.cvar_levelMinObstDist} + drawn, 0) + 1;
    return s;
}

RoughnessBand roughnessBand(const TuningVars& tuning) {
    RoughnessBand band{roughness(tuning, 1), roughness(tuning, 1)};
    for (int k = 2; k <= 99; ++k) {
        band.low = std::min(band.low, roughness(tuning, k));
        band.high = std::max(band.high, roughness(tuning, k));
    }
    return band;
}

void drawCourse(const TuningVars& tuning, CourseArrays& course) {
    const int64_t spread = gapSpread(tuning);
    int64_t gap = std::rand() % spread + tuning.cvar_levelFirstObstMinDist;
    for (int i = 0; i < COURSE_POINTS; ++i) {
        --gap;
        if (gap < 0) {
            course.courseObject[i] = std::rand() % 5;
            gap = std::rand() % spread + tuning.cvar_levelMinObstDist;
        } else {
            course.courseObject[i] = OBJECT_NONE;
        }
        const int32_t rough = roughness(tuning, std::rand() % 99 + 1);
        course.courseHeight[i] = wrapAdd(wrapMul(i, tuning.cvar_levelSteepness), rough);
    }

    // A pass that changes nothing leaves a course every later pass would leave as it is too.
    const int32_t passes = tuning.cvar_levelSmoothness < MAX_SMOOTHING_PASSES ? tuning.cvar_levelSmoothness
                                                                                : MAX_SMOOTHING_PASSES;
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (!smoothOnce(course.courseHeight)) break;
    }
}

void levelAfterFinish(const TuningVars& tuning, CourseArrays& course) {
    int32_t count = 0;
    bool flatSet = false;
    int32_t flat = 0;
    for (int j = 0; j < COURSE_POINTS; ++j) {
        if (flatSet) {
            course.courseHeight[j] = flat;
            course.courseObject[j] = OBJECT_NONE;
        } else if (course.courseObject[j] == OBJECT_CHECKPOINT) {
            ++count;
            if (count >= tuning.cvar_mapCheckPointsNeeded) {
                flatSet = true;
                flat = course.courseHeight[j];
            }
        }
    }
}

void layOwnCourse(TuningVars& tuning, const CourseArrays& own, CourseArrays& course) {
    course = own;
    int32_t checkpoints = 0;
    for (int32_t o : own.courseObject) checkpoints += o == OBJECT_CHECKPOINT ? 1 : 0;
    if (checkpoints > 0 && tuning.cvar_mapCheckPointsNeeded > checkpoints) tuning.cvar_mapCheckPointsNeeded = checkpoints;
    levelAfterFinish(tuning, course);
}
