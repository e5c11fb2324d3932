#include "course/course_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/safe_math.h"
#include "course/course_generation.h"

namespace {

std::string at(int point, const std::string& what) { return "point " + std::to_string(point) + ": " + what; }

// The last point the course build leaves as drawn: the checkpoint that completes the course, or
// the course's last point when it has too few.
int finishPoint(const TuningVars& tuning, const CourseArrays& course) {
    int32_t count = 0;
    for (int j = 0; j < COURSE_POINTS; ++j) {
        if (course.courseObject[j] != OBJECT_CHECKPOINT) continue;
        if (++count >= tuning.cvar_mapCheckPointsNeeded) return j;
    }
    return COURSE_POINTS - 1;
}

std::string levelAfter(const CourseArrays& course, int finish) {
    for (int j = finish + 1; j < COURSE_POINTS; ++j) {
        if (course.courseHeight[j] != course.courseHeight[finish] || course.courseObject[j] != OBJECT_NONE) {
            return at(j, "the ground after the finishing checkpoint is not level and empty");
        }
    }
    return "";
}

std::string storedPart(const CourseArrays& course, const CourseArrays& stored, const StoredCourseCover& cover,
                       int finish) {
    for (int j = 0; j <= finish; ++j) {
        if (j < cover.heights && course.courseHeight[j] != stored.courseHeight[j]) {
            return at(j, "the ground differs from the stored course");
        }
        if (j < cover.objects && course.courseObject[j] != stored.courseObject[j]) {
            return at(j, "the object differs from the stored course");
        }
    }
    return "";
}

// Smoothing averages neighbours, and the slope's straight line averages to itself, so every drawn
// point stays within the roughness band above its line. A line that wraps 32 bits would break
// that arithmetic; the check is left out for such a slope.
std::string groundPart(const TuningVars& tuning, const CourseArrays& course, int from, int finish) {
    const RoughnessBand band = roughnessBand(tuning);
    const int64_t steepest = int64_t{COURSE_POINTS - 1} * tuning.cvar_levelSteepness;
    const int64_t widest = std::llabs(steepest) + std::max(std::llabs(band.low), std::llabs(band.high));
    if (widest > INT32_MAX) return "";
    for (int j = from; j <= finish; ++j) {
        const int64_t above = int64_t{course.courseHeight[j]} - int64_t{j} * tuning.cvar_levelSteepness;
        if (above < band.low || above > band.high) {
            return at(j, "the ground leaves the slope and roughness the course's tuning draws (" + std::to_string(above) +
                             " from the slope's line, the roughness is " + std::to_string(band.low) + " to " +
                             std::to_string(band.high) + ")");
        }
    }
    return "";
}

// Some run of n >= min draws, each a step of [low, high] points, covers exactly `distance`.
bool reachable(int64_t distance, int64_t low, int64_t high, int64_t minDraws) {
    if (distance < minDraws * low) return false;
    const int64_t most = distance / low;            // the most draws that fit
    return most >= minDraws && most * high >= distance;
}

// What the draws do less than once in 10^9 is taken for a course made by hand. Each placement
// holds nothing one time in five, so a gap that needs 13 empty ones in a row is such a course.
constexpr double UNLIKELY = 1e-9;
constexpr int64_t MOST_EMPTY_PLACEMENTS = 13;

bool beyondChance(int64_t distance, int64_t stepHigh) {
    const int64_t placements = (distance + stepHigh - 1) / stepHigh;   // at the fewest
    return placements - 1 >= MOST_EMPTY_PLACEMENTS;
}

// The chance that `placements` draws give at most `obstacles` rocks, bushes and trees (three
// kinds in five).
double fewObstaclesChance(int64_t placements, int64_t obstacles) {
    double chance = 0;
    for (int64_t i = 0; i <= obstacles && i <= placements; ++i) {
        const double ways = std::lgamma(placements + 1.0) - std::lgamma(i + 1.0) - std::lgamma(placements - i + 1.0);
        chance += std::exp(ways + i * std::log(0.6) + (placements - i) * std::log(0.4));
    }
    return chance;
}

// At least the chance that the draws leave at most `obstacles` rocks, bushes and trees over the
// `length` points after the first placement, whatever number of draws that took (at least
// `fewest`). While gaps are never negative, each step is even over [stepLow, stepHigh]; then the
// chance that n steps fall short of the length falls fast (Hoeffding's bound), and few draws with
// few obstacles among them are both needed.
double fewObstaclesBound(int64_t length, int64_t obstacles, int64_t fewest, const TuningVars& tuning,
                         const ObstacleSpacing& s) {
    const double atFewest = fewObstaclesChance(fewest, obstacles);
    if (tuning.cvar_levelMinObstDist < 0 || length <= 0) return atFewest;
    const double mean = (s.stepLow + s.stepHigh) / 2.0;
    const double range = static_cast<double>(s.stepHigh - s.stepLow);
    double bound = 0;
    for (int64_t steps = std::max<int64_t>(fewest - 1, 0); steps <= length / s.stepLow + 1; ++steps) {
        // No more than `steps` steps fit only when steps + 1 of them overrun the length.
        const double excess = length - (steps + 1) * mean;
        double fewSteps = 1;
        if (excess > 0) fewSteps = range > 0 ? std::exp(-2 * excess * excess / ((steps + 1) * range * range)) : 0;
        bound += fewSteps * fewObstaclesChance(steps + 1, obstacles);
    }
    return std::min(bound, atFewest);
}

std::string objectPart(const TuningVars& tuning, const CourseArrays& course, int from, int finish) {
    const ObstacleSpacing spacing = obstacleSpacing(tuning);
    int64_t placements = 0;   // the fewest draws that put the objects where they are
    int64_t obstacles = 0;
    int previous = -1;
    for (int j = from; j <= finish; ++j) {
        const int32_t kind = course.courseObject[j];
        if (kind == OBJECT_NONE) continue;
        if (kind < OBJECT_NONE || kind > OBJECT_CHECKPOINT) {
            return at(j, "object kind " + std::to_string(kind) + " is none the course build places");
        }
        bool fits = true;
        if (previous >= 0) {
            fits = reachable(j - previous, spacing.stepLow, spacing.stepHigh, 1) &&
                   !beyondChance(j - previous, spacing.stepHigh);
        } else if (from == 0) {
            // The first placement, then any number of steps (placements may hold nothing).
            fits = false;
            for (int64_t first = spacing.firstLow; first <= spacing.firstHigh && first <= j && !fits; ++first) {
                fits = first == j || reachable(j - first, spacing.stepLow, spacing.stepHigh, 1);
            }
            fits = fits && !beyondChance(j - spacing.firstHigh, spacing.stepHigh);
        }
        if (!fits) {
            return at(j, "the object lies where the obstacle spacing of the course's tuning does not put one (" +
                             std::to_string(previous >= 0 ? j - previous : j) + " points after " +
                             (previous >= 0 ? "the one before" : "the start") + ")");
        }
        placements += previous >= 0 ? (j - previous + spacing.stepHigh - 1) / spacing.stepHigh : 1;
        if (kind != OBJECT_CHECKPOINT) ++obstacles;
        previous = j;
    }
    if (previous >= 0) placements += (finish - previous) / spacing.stepHigh;
    // From the first placement on: where it may lie, or, after a stored course, a whole gap on.
    const int64_t length = from == 0 ? finish - spacing.firstHigh : finish - from - spacing.stepHigh;
    if (fewObstaclesBound(length, obstacles, placements, tuning, spacing) < UNLIKELY) {
        return at(finish, "only " + std::to_string(obstacles) + " rocks, bushes and trees where the obstacle spacing draws " +
                              std::to_string(placements) + " objects or more: the course build leaves so few less "
                              "than once in 10^9");
    }
    return "";
}

}  // namespace

std::string courseRuleBreach(const TuningVars& tuning, const CourseArrays& course, const CourseArrays& stored,
                             const StoredCourseCover& cover) {
    const int finish = finishPoint(tuning, course);
    std::string breach = levelAfter(course, finish);
    if (breach.empty()) breach = storedPart(course, stored, cover, finish);
    if (breach.empty()) breach = groundPart(tuning, course, cover.heights, finish);
    if (breach.empty()) breach = objectPart(tuning, course, cover.objects, finish);
    return breach;
}
