// What the object at the rider's course point does: rocks crash, plants slow and count,
// checkpoints move the restart point and finally complete the course.
#include "audio/audio.h"
#include "base/safe_math.h"
#include "course/course_math.h"
#include "datafiles/records.h"
#include "effects/effect_layer.h"
#include "ride/ride.h"
#include "ride/ride_tape.h"
#include "ride/rider.h"
#include "ride/screen_flash.h"

namespace {

// At high speed the lead point can skip a course point, so the previous point's object still
// counts when the current one is empty.
constexpr double LOOK_BACK_SPEED = 0.93;

void hitPlant(PlayWorld& w, const TuningVars& t) {
    queueSound(audio(), "BUMP_SFX");
    w.collisionCount = wrapAdd(w.collisionCount, 1);
    if (w.skierSpeed > t.cvar_objectsPlantPassthroughSpeed) w.skierSpeed = t.cvar_objectsPlantPassthroughSpeed;
}

// Each value on its own: replaced when none is stored yet or the run's value is strictly better.
void improveRecords(const PlayWorld& w, int32_t clock) {
    if (w.courseNumber < 1 || w.courseNumber > RECORD_COURSES) return;
    int32_t* entry = records().values[w.courseNumber - 1];
    auto lower = [](int32_t& stored, int32_t run) {
        if (stored == -1 || run < stored) stored = run;
    };
    lower(entry[RECORD_BEST_TIME], clock);
    if (entry[RECORD_MOST_LIVES] == -1 || entry[RECORD_MOST_LIVES] < w.livesLeft) entry[RECORD_MOST_LIVES] = w.livesLeft;
    lower(entry[RECORD_FEWEST_CAUGHT], w.caughtCount);
    lower(entry[RECORD_FEWEST_COLLISIONS], w.collisionCount);
    lower(entry[RECORD_FEWEST_CRASHES], w.crashCount);
}

}  // namespace

void Ride::testObjects(int section) {
    PlayWorld& w = world;
    const TuningVars& t = tuning;
    const int32_t s = clampIndex(section, COURSE_POINTS);

    int32_t kind = course.courseObject[s];
    if (kind == OBJECT_NONE && w.skierSpeed > LOOK_BACK_SPEED) {
        kind = s > 0 ? course.courseObject[s - 1] : OBJECT_NONE;
    }

    // The rider's feet as stored at the end of the previous tick, against the object's base.
    const int64_t y = w.skierYi;
    const int64_t m = coursemath::objectBase(course, s);

    switch (kind) {
    case OBJECT_ROCK:
        if (y > m - t.cvar_objectsRockHeightTop) {
            queueSound(audio(), riderFor(w.characterIsJuno).pain);
            w.crashCount = wrapAdd(w.crashCount, 1);
            w.collisionCount = wrapAdd(w.collisionCount, 1);
            flashScreen(ScreenFlash::ROCK);
            w.deathCountdown = t.cvar_playerTimeHSTilResetAfterDeath;
            effectLayer().crashBurst(w.skierX - w.cameraX, w.skierY - w.cameraY);
        }
        break;
    case OBJECT_BUSH:
        if (y > m - t.cvar_objectsBushHeightTop) hitPlant(w, t);
        break;
    case OBJECT_TREE:
        // The rider spans feet y up to y - sprite height; the tree's solid band lies between its
        // top and bottom heights.
        if (m - t.cvar_objectsTreeHeightTop <= y && y <= m - t.cvar_objectsTreeHeightBot + w.skierSpriteHeight) {
            hitPlant(w, t);
        }
        break;
    case OBJECT_CHECKPOINT:
        if (w.restartPoint < s) {
            queueSound(audio(), "CHECKPOINT_SFX");
            w.checkpointsPassed = wrapAdd(w.checkpointsPassed, 1);
            w.restartPoint = s;
            if (w.checkpointsPassed >= t.cvar_mapCheckPointsNeeded) {
                queueSound(audio(), "ANVIL_SFX");
                // A watched replay proves or shows a run; it never sets records.
                const int32_t now = rideTape().clock();
                rideTape().noteCompletion(now);
                // An own course keeps its best time in a file of its own (replay/run_saving).
                if (!rideTape().playingBack() && !own.active) {
                    if (!w.practiceMode) improveRecords(w, now);
                    saveRecords(records());
                }
                w.leaveRequested = 1;
            }
        }
        break;
    default:
        break;
    }
}
