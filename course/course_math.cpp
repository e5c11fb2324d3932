// Ground heights between course points and the slope, worked wide (see course_math.h).
#include "course/course_math.h"

namespace coursemath {

// Worked in 64 bits: the product of a rise and an offset in a wide section does not fit in 32,
// and |rise| < 2^32 times |offset| <= 2^31 always fits in 64. Between two points the result lies
// between their heights; only a position before the start extrapolates, and that saturates at
// the 32-bit range.
int32_t heightInSection(const CourseArrays& course, int32_t x, int32_t s, int32_t shift) {
    const int64_t h0 = pointHeight(course, s);
    const int64_t h1 = pointHeight(course, s + 1);
    // Within the course the offset is below 2^31 in size; bound it so the product always fits.
    int64_t offset = int64_t{x} - (int64_t{s} << shift);
    offset = offset < INT32_MIN ? INT32_MIN : (offset > INT32_MAX ? INT32_MAX : offset);
    const int64_t y = h0 + (((h1 - h0) * offset) >> shift);
    return y > INT32_MAX ? INT32_MAX : (y < INT32_MIN ? INT32_MIN : static_cast<int32_t>(y));
}

fixed slopeAngleAt(const CourseArrays& course, int32_t shift, int32_t x, int32_t y) {
    shift = usableShift(shift);
    const int32_t s = sectionOf(x, shift);
    const int64_t width = int64_t{1} << shift;
    const int64_t offset = int64_t{x} - (int64_t{s} << shift);
    // Measure over the longer part of the section so the run is never short.
    int64_t dx, dy;
    if (offset > width / 2) {
        dx = offset;
        dy = int64_t{y} - pointHeight(course, s);
    } else {
        dx = ((int64_t{s} + 1) << shift) - x;
        dy = int64_t{pointHeight(course, s + 1)} - y;
    }
    // The angle depends only on the ratio: scale both down until they fit in 16.16 fixed point
    // (sections wider than 32767 or extreme heights would otherwise wrap into a wrong angle).
    while (dx > 32767 || dx < -32768 || dy > 32767 || dy < -32768) {
        dx /= 2;
        dy /= 2;
    }
    return wholeAngle(fixatan2(toFixed(static_cast<int32_t>(dy)), toFixed(static_cast<int32_t>(dx))));
}

}  // namespace coursemath
