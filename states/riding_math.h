// Small helpers shared by the ride's per-tick code (skier, objects, monster). Tuning values come
// from files a player can edit, so every conversion and index here is defined for any input.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "core/safe_math.h"
#include "states/play_world.h"

namespace riding {

// Section shifts beyond 0..30 act as the nearest usable one (the ground queries agree).
inline int32_t usableShift(int32_t shift) { return shift < 0 ? 0 : (shift > 30 ? 30 : shift); }

// value <- (target + value * (k - 1)) / k: larger divisors follow more slowly.
inline float smoothToward(float value, float target, float divisor) {
    return (target + value * (divisor - 1)) / divisor;
}

// itofix without the undefined left shift of a negative or too large value: wraps as the
// machine would.
inline fixed toFixed(int32_t value) { return shiftLeft(value, 16); }

// A whole binary-degree angle held as fixed, from a float angle, truncated toward zero.
inline fixed wholeAngleFixed(float angle) { return toFixed(truncToInt(angle)); }

// The same angle reduced to one turn (256 << 16 is a full turn), so that the library's table
// lookups in fixcos/fixsin never overflow.
inline fixed oneTurn(fixed angle) { return angle & 0xFFFFFF; }

// Height of course point i; the point after the last repeats the last height, and any other
// index outside the course reads the nearest end.
inline int32_t pointHeight(const CourseArrays& course, int32_t index) {
    return course.courseHeight[clampIndex(index, COURSE_POINTS)];
}

// Object base height of section s: the mean of its two ends, without overflow.
inline int64_t objectBase(const CourseArrays& course, int32_t section) {
    return (static_cast<int64_t>(pointHeight(course, section)) + pointHeight(course, section + 1)) >> 1;
}

}  // namespace riding
