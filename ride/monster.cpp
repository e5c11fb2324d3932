// The monster that chases the rider: its motion, the catch, and its voice.
#include <cstdlib>

#include "audio/audio.h"
#include "core/play_clock.h"
#include "base/safe_math.h"
#include "course/course_math.h"
#include "ride/ride.h"
#include "ride/rider.h"
#include "ride/screen_flash.h"

using coursemath::smoothToward;

namespace {

// The monster catches a rider this close or closer (or one behind it).
constexpr int64_t CATCH_REACH = 34;
// Within this distance the monster makes itself heard; closer than the second it always screams.
constexpr int64_t VOICE_RANGE = 400;
constexpr int64_t SCREAM_RANGE = 120;

}  // namespace

void Ride::moveMonster() {
    PlayWorld& w = world;
    const TuningVars& t = tuning;
    const int64_t gap = static_cast<int64_t>(w.skierXi) - w.monsterXi;

    float speed = static_cast<float>(gap) * t.cvar_bossDistSpeed;
    if (speed > t.cvar_bossMaxSpeed) {
        speed = t.cvar_bossMaxSpeed;
    } else if (speed < t.cvar_bossMinSpeed) {
        speed = t.cvar_bossMinSpeed;
    }
    w.monsterSpeed = speed;

    // The monster can pass either end of the course (it never catches in Practice): its section
    // is kept on the course, and beyond the last point the ground is level. It is tilted along
    // the line to the ground point at the farther end of its section.
    w.monsterAngle = smoothToward(w.monsterAngle, fixtof(slopeAngleAt(w.monsterXi, w.monsterYi)), t.cvar_bossFloatAngleDrift);
    w.monsterAngleFixed = coursemath::wholeAngleFixed(w.monsterAngle);

    const int32_t hover = wrapSub(groundHeightAt(w.monsterXi), t.cvar_bossHeightAboveGround);
    w.monsterY = smoothToward(w.monsterY, static_cast<float>(hover), t.cvar_bossFloatHeightDrift);

    w.monsterX += w.monsterSpeed;
    w.monsterXi = truncToInt(w.monsterX);
    w.monsterYi = truncToInt(w.monsterY);

    if (static_cast<int64_t>(w.skierXi) - w.monsterXi <= CATCH_REACH && !w.practiceMode) {
        queueSound(audio(), "ROAR2_SFX");
        flashScreen(ScreenFlash::CATCH);
        w.caughtCount = wrapAdd(w.caughtCount, 1);
        queueSound(audio(), riderFor(w.characterIsJuno).death);
        if (w.livesLeft > 1) {
            --w.livesLeft;
            placeSkier();
        } else {
            w.leaveRequested = 1;
        }
    }
}

void Ride::monsterSounds() {
    PlayWorld& w = world;
    const int32_t now = PlayClock::now();
    const int64_t distance = static_cast<int64_t>(w.skierXi) - w.monsterXi;
    if (w.monsterSoundTime == -1) {
        queueSound(audio(), "MONSTERS_SFX");
        w.monsterSoundTime = wrapAdd(now, 200 + rand() % 400);
    } else if (w.monsterSoundTime < now && distance < VOICE_RANGE) {
        const int r = rand();
        if (r % 10 < 8 && distance > SCREAM_RANGE) {
            queueSound(audio(), "ROAR1_SFX");
        } else {
            queueSound(audio(), riderFor(w.characterIsJuno).scream);
        }
        w.monsterSoundTime = wrapAdd(now, 200 + rand() % 300);
    }
}
