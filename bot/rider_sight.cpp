/*
 * Turns the ride's world, tuning and course heights into the positions and slopes the riding
 * policies steer by.
 */
#include "bot/rider_sight.h"

#include <cmath>

#include "base/safe_math.h"
#include "core/system_driver.h"
#include "course/course_math.h"
#include "ride/ride.h"

int leadPointX(const Ride& play) { return leadPoint(play.world, systemDriver().screenWidth()); }

int sectionAt(const Ride& play, int x) {
    return shiftRight(x, coursemath::usableShift(play.tuning.cvar_mapSectionWshift));
}

float sectionAngle(const Ride& play, int s) {
    if (s < 0) s = 0;
    // Clamped so that s + 1 stays a valid course point.
    if (s > COURSE_POINTS - 2) s = COURSE_POINTS - 2;
    const float dy = static_cast<float>(play.course.courseHeight[s + 1]) - static_cast<float>(play.course.courseHeight[s]);
    const float width = static_cast<float>(play.tuning.sectionWidth > 0 ? play.tuning.sectionWidth : 1);
    // Converts radians to binary degrees, where 256 make a full turn, so pi becomes 128.
    return std::atan2(dy, width) * 128.0f / 3.14159265f;
}

int jumpLookAhead(float speed) { return 2 + truncToInt(speed * 4); }
