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

// Each placement holds nothing one time in five. A gap that needs MOST_EMPTY_PLACEMENTS empty
// ones in a row (a chance of 0.2^18, under one in 10^12) is taken for a course cleared by hand.
constexpr int64_t MOST_EMPTY_PLACEMENTS = 18;
constexpr double UNLIKELY = 1e-12;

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
    if (fewObstaclesChance(placements, obstacles) < UNLIKELY) {
        return at(finish, "only " + std::to_string(obstacles) + " rocks, bushes and trees where the obstacle spacing draws " +
                              std::to_string(placements) + " objects or more: the course build leaves so few less "
                              "than once in 10^12");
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
