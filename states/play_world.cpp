// Ground queries between course points, and the start and restart placement of the world.
//
// Heights and the section shift come unchecked from files a player can edit, so the arithmetic
// here is widened where 32 bits could overflow, every shift stays in 0..30 and every course
// index stays inside the arrays.
#include <cstdint>

#include "core/safe_math.h"
#include "core/system_driver.h"
#include "core/timer.h"
#include "states/effect_layer.h"
#include "states/play_state.h"

namespace {

// The largest section shift that still gives a positive 32-bit section width.
constexpr int32_t MAX_SECTION_SHIFT = 30;

int32_t usableShift(int32_t shift) {
    return shift < 0 ? 0 : (shift > MAX_SECTION_SHIFT ? MAX_SECTION_SHIFT : shift);
}

// Height of course point i; point 2048 (read by the last section) repeats point 2047, and
// indices outside the course are clamped onto it.
int32_t pointHeight(const CourseArrays& course, int32_t i) {
    return course.courseHeight[clampIndex(i, COURSE_POINTS)];
}

// Section that holds world x: x >> shift, clamped into the course, so a position before the
// start extends the first section and one past the end lies on the flat after the last point.
int32_t sectionOf(int32_t x, int32_t shift) {
    return clampIndex(x >> shift, COURSE_POINTS);
}

// Interpolated ground height at x within section s. Worked in 64 bits: the product of a rise
// and an offset in a wide section does not fit in 32, and |rise| < 2^32 times |offset| <= 2^31
// always fits in 64. Between two points the result lies between their heights; only a position
// before the start extrapolates, and that saturates at the 32-bit range.
int32_t heightInSection(const CourseArrays& course, int32_t x, int32_t s, int32_t shift) {
    const int64_t h0 = pointHeight(course, s);
    const int64_t h1 = pointHeight(course, s + 1);
    // Within the course the offset is below 2^31 in size; bound it so the product always fits.
    int64_t offset = int64_t{x} - (int64_t{s} << shift);
    offset = offset < INT32_MIN ? INT32_MIN : (offset > INT32_MAX ? INT32_MAX : offset);
    const int64_t y = h0 + (((h1 - h0) * offset) >> shift);
    return y > INT32_MAX ? INT32_MAX : (y < INT32_MIN ? INT32_MIN : static_cast<int32_t>(y));
}

// itofix without the undefined left shift of a negative value.
fixed toFixed(int32_t value) {
    return static_cast<fixed>(static_cast<uint32_t>(value) << 16);
}

}  // namespace

int32_t CStatePlay::groundHeightAt(int32_t x) const {
    const int32_t shift = usableShift(tuning.sectionShift());
    return heightInSection(course, x, sectionOf(x, shift), shift);
}

fixed CStatePlay::slopeAngleAt(int32_t x, int32_t groundY) const {
    const int32_t shift = usableShift(tuning.sectionShift());
    const int32_t s = sectionOf(x, shift);
    const int64_t width = int64_t{1} << shift;
    const int64_t offset = int64_t{x} - (int64_t{s} << shift);
    // Measure over the longer part of the section so the run is never short.
    int64_t dx, dy;
    if (offset > width / 2) {
        dx = offset;
        dy = int64_t{groundY} - pointHeight(course, s);
    } else {
        dx = ((int64_t{s} + 1) << shift) - x;
        dy = int64_t{pointHeight(course, s + 1)} - groundY;
    }
    // The angle depends only on the ratio: scale both down until they fit in 16.16 fixed point
    // (sections wider than 32767 or extreme heights would otherwise wrap into a wrong angle).
    while (dx > 32767 || dx < -32768 || dy > 32767 || dy < -32768) {
        dx /= 2;
        dy /= 2;
    }
    const fixed angle = fixatan2(toFixed(static_cast<int32_t>(dy)), toFixed(static_cast<int32_t>(dx)));
    return toFixed(fixtoi(angle));
}

void CStatePlay::placeSkier() {
    PlayWorld& w = world;
    const int32_t shift = usableShift(tuning.sectionShift());
    const int32_t screenW = systemDriver().screenWidth();
    const int32_t screenH = systemDriver().screenHeight();

    w.cameraXi = 0;
    w.cameraYi = 0;
    w.skierSpeed = 0;
    w.deathCountdown = -1;
    w.windSoundTime = 0;
    w.effectSoundTime = 0;

    int32_t s;
    if (w.restartPoint == 0) {
        w.skierXi = w.cameraXi + screenW / 4 + truncToInt(w.skierSpeed * screenW / 2);
        s = sectionOf(w.skierXi, shift);
    } else {
        s = clampIndex(w.restartPoint, COURSE_POINTS);
        w.skierXi = shiftLeft(s, shift);
    }

    // At a checkpoint the skier stands on its point, even where the world x no longer fits.
    w.skierYi = w.restartPoint == 0 ? heightInSection(course, w.skierXi, s, shift) : pointHeight(course, s);
    w.skierX = static_cast<float>(w.skierXi);
    w.skierY = static_cast<float>(w.skierYi);
    w.skierGroundY = w.skierY;

    w.monsterSpeed = 7.0f;
    w.monsterXi = wrapSub(w.skierXi, 100);
    w.monsterYi = w.skierYi;
    w.monsterX = static_cast<float>(w.monsterXi);
    w.monsterY = static_cast<float>(w.monsterYi);
    w.monsterStartTime = wrapAdd(playClock.load(), tuning.cvar_bossHeadstartHS);

    w.cameraX = static_cast<float>(wrapSub(w.skierXi, screenW / 4));
    w.cameraXi = truncToInt(w.cameraX);
    w.cameraY = static_cast<float>(wrapSub(w.skierYi, screenH / 4));
    w.cameraYi = truncToInt(w.cameraY);

    w.highAirborne = 0;
    effectLayer().resetAt(w.cameraX, w.cameraY);
}

void CStatePlay::resetWorld() {
    PlayWorld& w = world;
    w.steerAngle = 0;
    w.bodyAngle = 0;
    w.boardAngle = 0;
    w.skierX = 0;
    w.skierY = 0;
    w.skierGroundY = 0;
    w.bodyAngleFixed = 0;
    w.boardAngleFixed = 0;
    w.skierXi = 0;
    w.skierYi = 0;
    w.fallVelocity = 0;
    w.jumpVelocity = 0;
    w.jumpLatched = 0;
    w.tucking = 0;
    w.monsterX = 0;
    w.monsterY = 0;
    w.monsterSpeed = 0;
    w.monsterAngle = 0;
    w.monsterAngleFixed = 0;
    w.monsterStartTime = 0;
    w.monsterXi = 0;
    w.monsterYi = 0;
    w.cameraXi = 0;
    w.cameraYi = 0;
    w.cameraX = 0;
    w.cameraY = 0;
    w.skierSpriteHeight = 128;
    w.monsterSoundTime = -1;
}
