// The course maths, one home for the rider, the monster, the drawing and the tools: sections and
// ground heights, the slope, fixed-point angles and smoothing.
//
// Heights, the section shift and positions come unchecked from files a player can edit, so every
// operation here is defined for any input: products are worked wide and saturate, shifts stay in
// 0..30 and every course index stays inside the arrays.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "base/safe_math.h"
#include "datafiles/tuning_vars.h"
#include "datafiles/course_file.h"

namespace coursemath {

// The section shift as the course uses it (see usableSectionShift).
inline int32_t usableShift(int32_t shift) { return usableSectionShift(shift); }

// value <- (target + value * (k - 1)) / k: larger divisors follow more slowly.
inline float smoothToward(float value, float target, float divisor) {
    return (target + value * (divisor - 1)) / divisor;
}
// The same toward a target in double (fixtof's result): the sum and the division are made in
// double, as the formula reads, and only the result is stored as a float.
inline float smoothToward(float value, double target, float divisor) {
    return static_cast<float>((target + value * (divisor - 1)) / divisor);
}

// A whole number of binary degrees held as fixed: a fixed angle rounded (fixtoi), or a float
// angle truncated toward zero.
inline fixed wholeAngle(fixed angle) { return toFixed(fixtoi(angle)); }
inline fixed wholeAngleFixed(float angle) { return toFixed(truncToInt(angle)); }

// Height of course point i; the point after the last repeats the last height, and any other
// index outside the course reads the nearest end.
inline int32_t pointHeight(const CourseArrays& course, int32_t index) {
    return course.courseHeight[clampIndex(index, COURSE_POINTS)];
}

// Object base height of section s: the mean of its two ends, without overflow.
inline int64_t objectBase(const CourseArrays& course, int32_t section) {
    return (static_cast<int64_t>(pointHeight(course, section)) + pointHeight(course, section + 1)) >> 1;
}

// Section that holds world x: x >> shift, clamped into the course, so a position before the
// start extends the first section and one past the end lies on the flat after the last point.
inline int32_t sectionOf(int32_t x, int32_t shift) { return clampIndex(shiftRight(x, shift), COURSE_POINTS); }

// Interpolated ground height at x within section s.
int32_t heightInSection(const CourseArrays& course, int32_t x, int32_t s, int32_t shift);

// The same for any world x: the section is found from x (a usable shift is taken first).
inline int32_t groundHeightAt(const CourseArrays& course, int32_t shift, int32_t x) {
    shift = usableShift(shift);
    return heightInSection(course, x, sectionOf(x, shift), shift);
}

// Angle in whole binary degrees (held as fixed) of the line from (x, y) to the ground point at
// the farther end of x's section; descending is positive. With y the ground height at x it is
// the slope there; the monster measures it from its own height.
fixed slopeAngleAt(const CourseArrays& course, int32_t shift, int32_t x, int32_t y);

}  // namespace coursemath
