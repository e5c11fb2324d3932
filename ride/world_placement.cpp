// The start and restart placement of the world, its zeroing at a run start, and the ride's
// ground queries (the maths is in course_math).
#include <cstdint>

#include "base/safe_math.h"
#include "core/system_driver.h"
#include "course/course_math.h"
#include "effects/effect_layer.h"
#include "ride/ride.h"
#include "ride/ride_tape.h"

// Ground queries pass the tuning's section shift into course_math, so the ride and the course
// maths divide the course into sections of the same width.
int32_t Ride::groundHeightAt(int32_t x) const {
    return coursemath::groundHeightAt(course, tuning.sectionShift(), x);
}

fixed Ride::slopeAngleAt(int32_t x, int32_t groundY) const {
    return coursemath::slopeAngleAt(course, tuning.sectionShift(), x, groundY);
}

// Sets the skier, monster, camera and effect layer for a run start or a restart. It reads the
// screen size to frame the view, and it zeroes speed and sound timers so nothing carries over from
// the run before.
void Ride::placeSkier() {
    PlayWorld& w = world;
    const int32_t shift = coursemath::usableShift(tuning.sectionShift());
    const int32_t screenW = systemDriver().screenWidth();
    const int32_t screenH = systemDriver().screenHeight();

    w.cameraXi = 0;
    w.cameraYi = 0;
    w.skierSpeed = 0;
    w.deathCountdown = -1;
    w.windSoundTime = 0;
    w.effectSoundTime = 0;

    int32_t s;
    // A restartPoint of 0 means a fresh start a quarter screen in. Any other value is taken as a
    // checkpoint index, clamped into the course's points, whose x is the index shifted left by the
    // usable shift.
    if (w.restartPoint == 0) {
        w.skierXi = leadPoint(w, screenW);   // at rest: a quarter screen in
        s = coursemath::sectionOf(w.skierXi, shift);
    } else {
        s = clampIndex(w.restartPoint, COURSE_POINTS);
        w.skierXi = shiftLeft(s, shift);
    }

    // At a checkpoint the skier stands on its point, even where the world x no longer fits.
    w.skierYi = w.restartPoint == 0 ? coursemath::heightInSection(course, w.skierXi, s, shift)
                                    : coursemath::pointHeight(course, s);
    w.skierX = static_cast<float>(w.skierXi);
    w.skierY = static_cast<float>(w.skierYi);
    w.skierGroundY = w.skierY;

    // The monster starts 100 units behind the skier at the same height. It waits until the tape
    // clock passes the boss headstart added here.
    w.monsterSpeed = 7.0f;
    w.monsterXi = wrapSub(w.skierXi, 100);
    w.monsterYi = w.skierYi;
    w.monsterX = static_cast<float>(w.monsterXi);
    w.monsterY = static_cast<float>(w.monsterYi);
    w.monsterStartTime = wrapAdd(rideTape().clock(), tuning.cvar_bossHeadstartHS);

    // The camera sits a quarter screen left of and above the skier; with a screen 640 wide,
    // cameraX is skierXi minus 160. The integer copies are truncated from these floats.
    w.cameraX = static_cast<float>(wrapSub(w.skierXi, screenW / 4));
    w.cameraXi = truncToInt(w.cameraX);
    w.cameraY = static_cast<float>(wrapSub(w.skierYi, screenH / 4));
    w.cameraYi = truncToInt(w.cameraY);

    w.highAirborne = 0;
    // The effects restart at the new camera position so none are drawn from the old view.
    effectLayer().resetAt(w.cameraX, w.cameraY);
}

// Clears positions, angles, velocities, the monster and the camera; restartPoint and course choice
// are left as they are. skierSpriteHeight becomes 128 and monsterSoundTime -1, not zero.
void Ride::resetWorld() {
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
