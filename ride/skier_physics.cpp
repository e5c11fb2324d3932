// One logic tick of the ride: effects, ambient wind, the death countdown, the monster, the skier
// and the camera.
#include <cstdlib>

#include "audio/audio.h"
#include "base/safe_math.h"
#include "core/system_driver.h"
#include "course/course_math.h"
#include "effects/effect_layer.h"
#include "input/input.h"
#include "ride/ride.h"
#include "ride/ride_tape.h"
#include "ride/screen_flash.h"

using coursemath::smoothToward;

namespace {

constexpr int LANDING_SPRAY_EMISSIONS = 20;
// Far more than one tick's ground spray ever needs (speed 1.0 gives 9); only absurd tuning gets
// near it, and it keeps such a tick from emitting without end.
constexpr int32_t MAX_GROUND_SPRAY = EffectLayer::SPRAY_SLOTS;
// Keeps the spray's spreads and speeds small enough for the effect layer's own arithmetic.
constexpr int32_t SPRAY_VALUE_LIMIT = 1000000;

int32_t sprayValue(double value, int32_t offset) {
    int32_t whole = truncToInt(value);
    if (whole > SPRAY_VALUE_LIMIT) whole = SPRAY_VALUE_LIMIT;
    if (whole < -SPRAY_VALUE_LIMIT) whole = -SPRAY_VALUE_LIMIT;
    return whole + offset;
}

// The box in which snow is thrown around the rider's feet. It is oriented by the monster's angle.
struct SprayBox {
    float x0, y0;
    int32_t width, height;
};

SprayBox sprayBox(const PlayWorld& w) {
    const fixed a = oneTurn(w.monsterAngleFixed);
    const float cx = fixtof(ftofix(fixtof(fixcos(a)) * 48.0));
    const float sy = fixtof(ftofix(fixtof(-fixsin(a)) * 48.0));
    SprayBox box;
    box.x0 = w.skierX - w.cameraX - cx;
    box.y0 = w.skierY - w.cameraY - sy;
    box.width = truncToInt(2 * cx);
    box.height = truncToInt(2 * sy);
    if (box.width == 0) box.width = 1;
    if (box.height == 0) box.height = 1;
    return box;
}

// One position in the box: the vertical offset draws its random number first. rand() is never
// negative, so each offset lies in [0, |size|) whatever the sign of the size.
void sprayPoint(const SprayBox& box, float& px, float& py) {
    const int dy = rand() % box.height;
    py = box.y0 + dy;
    const int dx = rand() % box.width;
    px = box.x0 + dx;
}

void landingSpray(const PlayWorld& w, int countPerEmission) {
    const SprayBox box = sprayBox(w);
    for (int i = 0; i < LANDING_SPRAY_EMISSIONS; ++i) {
        float px, py;
        sprayPoint(box, px, py);
        effectLayer().emitSnow(countPerEmission, px, py, 196, 32, 45, 20);
    }
}

void groundSpray(const PlayWorld& w) {
    const double v = w.skierSpeed;
    int32_t emissions = sprayValue(v * 8, 1);
    if (emissions > MAX_GROUND_SPRAY) emissions = MAX_GROUND_SPRAY;
    if (emissions <= 0) return;
    const SprayBox box = sprayBox(w);
    const float vf = w.skierSpeed;
    const int32_t spread = sprayValue((1 - vf) * 11, 5);
    const int32_t speed = sprayValue(vf * 45, 16);
    const int32_t speedSpread = sprayValue(vf * 20, 5);
    for (int32_t i = 0; i < emissions; ++i) {
        float px, py;
        sprayPoint(box, px, py);
        effectLayer().emitSnow(1, px, py, 150, spread, speed, speedSpread);
    }
}

// ---- the skier step, one function per step of its written order ----

// Steps 3 and 4: the ground under the lead point; the rider follows the lead point across and the
// followed ground down.
void followLeadPoint(PlayWorld& w, const TuningVars& t, const CourseArrays& course, int32_t lead) {
    const int32_t ground = coursemath::groundHeightAt(course, t.sectionShift(), lead);
    w.groundAngle = coursemath::slopeAngleAt(course, t.sectionShift(), lead, ground);
    w.skierX = smoothToward(w.skierX, static_cast<float>(lead), t.cvar_playerFloatXPosDrift);
    w.skierGroundY = smoothToward(w.skierGroundY, static_cast<float>(ground), t.cvar_playerFloatYPosDrift);
    w.skierXi = truncToInt(w.skierX);
}

// Step 6: the rest of a jump's rise, decaying.
void riseWithJump(PlayWorld& w, const TuningVars& t) {
    if (w.jumpVelocity > 0) {
        w.skierY -= w.jumpVelocity * t.cvar_playerJumpDampen;
        w.jumpVelocity -= t.cvar_playerJumpDecay;
    }
}

// Step 7: the mouse leans the target body angle; the body follows it.
void steer(PlayWorld& w, const TuningVars& t) {
    const int32_t dx = rideTape().mouseDX(input());
    w.steerAngle += dx * t.cvar_inputDampen;
    if (w.steerAngle > t.cvar_mapBodyAngleMax) {
        w.steerAngle = t.cvar_mapBodyAngleMax;
    } else if (w.steerAngle < -t.cvar_mapBodyAngleMax) {
        w.steerAngle = -t.cvar_mapBodyAngleMax;
    }
    w.bodyAngle = smoothToward(w.bodyAngle, w.steerAngle, t.cvar_playerFloatAngleDrift);
}

// Step 8: above the followed ground, drag, the tuck's pull and gravity. True when airborne
// (tested before gravity moved the rider).
bool flyIfAirborne(PlayWorld& w, const TuningVars& t) {
    const bool airborne = w.skierY < w.skierGroundY;
    if (airborne) {
        if (w.skierGroundY - w.skierY > 2 * t.cvar_playerOnGroundMagnetRange) w.highAirborne = 1;
        w.skierSpeed = w.skierSpeed * (t.cvar_mapWindResistanceInverse - 1) / t.cvar_mapWindResistanceInverse;
        if (w.tucking) {
            w.fallVelocity += t.cvar_playerTuckDownforce;
            if (w.skierY > w.skierGroundY - t.cvar_playerOnGroundMagnetRange) {
                w.skierY = smoothToward(w.skierY, w.skierGroundY, t.cvar_playerTuckYPosDrift);
            }
        }
        w.fallVelocity += t.cvar_mapGravity;
        w.skierY += w.fallVelocity;
    }
    return airborne;
}

// Step 9: clear of the ground, the board turns toward the body.
void turnBoardInTheAir(PlayWorld& w, const TuningVars& t) {
    if (w.skierY < w.skierGroundY - t.cvar_playerOnGroundMagnetRange) {
        w.boardAngle = smoothToward(w.boardAngle, w.bodyAngle, t.cvar_playerFloatBoardAngleDrift);
    }
}

// The landing after a high flight: a body too far off the slope is a crash (a flash of the
// screen, the countdown), otherwise a clean landing. Both throw snow.
void land(PlayWorld& w, const TuningVars& t) {
    // bodyAngleFixed still holds the previous tick's angle here.
    const int32_t delta = fixtoi(wrapSub(w.bodyAngleFixed, w.groundAngle));
    const float difference = static_cast<float>(delta < 0 ? -static_cast<int64_t>(delta) : delta);
    if (difference > t.cvar_playerLegBreakAngDelta) {
        queueSound(audio(), "POOF_SFX");
        w.crashCount = wrapAdd(w.crashCount, 1);
        effectLayer().crashBurst(w.skierX - w.cameraX, w.skierY - w.cameraY);
        flashScreen(ScreenFlash::CRASH);
        w.deathCountdown = t.cvar_playerTimeHSTilResetAfterDeath;
        landingSpray(w, 4);
    } else {
        queueSound(audio(), "LANDING_SFX");
        landingSpray(w, 3);
    }
}

// The speed law, from the heights at both ends of the lead point's section s.
float speedOnTheGround(const PlayWorld& w, const TuningVars& t, const CourseArrays& course, int32_t s) {
    float v = w.skierSpeed;
    if (v < t.cvar_playerPushThresholdWayTooSlow) {
        v = (t.cvar_playerPushThresholdWayTooSlowDampen * v + t.cvar_playerPushThresholdWayTooSlowForce) /
            t.cvar_playerPushThresholdWayTooSlowDampen;
    } else if (v < t.cvar_playerPushThresholdTooSlow) {
        v = smoothToward(v, t.cvar_playerPushThresholdTooSlowForce, t.cvar_playerPushThresholdTooSlowDampen);
    }
    const int64_t postureDelta = truncToInt(w.boardAngle - w.bodyAngle);
    const float posture = 1 - static_cast<float>(postureDelta < 0 ? -postureDelta : postureDelta) / t.cvar_mapBodyAngleMax;
    const float q = posture * posture;
    const int64_t a = coursemath::pointHeight(course, s);
    const int64_t bPlusMargin = static_cast<int64_t>(coursemath::pointHeight(course, s + 1)) + t.cvar_mapBenefitOfDoubtSlope;
    const int64_t rise = a - bPlusMargin;
    float power = t.cvar_playerPowerDampenMin +
                  t.cvar_playerPowerDampenNumerator / static_cast<float>((rise < 0 ? -rise : rise) + 1);
    if (a < bPlusMargin) {
        // Descending, or rising by less than the margin.
        v = v + t.cvar_playerRateOfAcceleration * q / power;
        if (v > 1.0f) v = 1.0f;
    } else {
        // The name ending in Tuck is the one that serves the upright rider.
        power += w.tucking ? t.cvar_playerRateOfDecelerationUphill : t.cvar_playerRateOfDecelerationUphillTuck;
        v = (v * (power - 1) + (q - t.cvar_playerUphillNegativeOffset) * t.cvar_playerUphillScalar) / power;
    }
    return v;
}

// Step 10, in contact with the ground: the landing test or the ground spray, the speed law, and
// the rider and board settling onto the slope.
void meetGround(PlayWorld& w, const TuningVars& t, const CourseArrays& course, int32_t s, bool airborne) {
    if (airborne && w.highAirborne) {
        land(w, t);
        w.highAirborne = 0;
    } else {
        groundSpray(w);
    }
    w.skierSpeed = speedOnTheGround(w, t, course, s);
    w.jumpVelocity = 0;
    w.fallVelocity = 0;
    w.skierY = smoothToward(w.skierY, w.skierGroundY, t.cvar_playerFloatYPosDriftOnGroundBonus);
    w.boardAngle = smoothToward(w.boardAngle, fixtof(w.groundAngle), t.cvar_playerFloatBoardAngleDriftOnGroundBonus);
}

// Step 11: the whole-number copies that drawing and the next landing test read.
void storeWholeValues(PlayWorld& w) {
    w.bodyAngleFixed = coursemath::wholeAngleFixed(w.bodyAngle);
    w.boardAngleFixed = coursemath::wholeAngleFixed(w.boardAngle);
    w.skierYi = truncToInt(w.skierY);
}

}  // namespace

void Ride::update() {
    PlayWorld& w = world;
    rideTape().startUpdate(input(), w);
    if (w.pauseStamp != 0) return;

    effectLayer().advance(w.cameraX, w.cameraY);

    // The wind draws its random number only when the rider is fast enough.
    if (w.skierSpeed > 0.8 && rand() % 100 < 4 && w.windSoundTime < rideTape().clock()) {
        w.windSoundTime = wrapAdd(rideTape().clock(), 250);
        queueSound(audio(), "WIND_SFX");
    }

    if (w.deathCountdown > 0) {
        --w.deathCountdown;
        if (w.deathCountdown == 0) {
            if (w.livesLeft <= 1 && !w.practiceMode) {
                w.leaveRequested = 1;
            } else {
                if (!w.practiceMode) --w.livesLeft;
                placeSkier();
            }
        }
    }

    if (w.monsterStartTime < rideTape().clock()) moveMonster();

    skierStep();

    // While the rider is dead the camera stands still.
    if (w.deathCountdown < 0) {
        const SystemDriver& system = systemDriver();
        w.cameraX = smoothToward(w.cameraX, static_cast<float>(wrapSub(w.skierXi, system.screenWidth() / 4)),
                                 tuning.cvar_playerFloatXCamPowerDrift);
        w.cameraXi = truncToInt(w.cameraX);
        w.cameraY = smoothToward(w.cameraY, static_cast<float>(wrapSub(w.skierYi, system.screenHeight() / 4)),
                                 tuning.cvar_playerFloatYCamPowerDrift);
        w.cameraYi = truncToInt(w.cameraY);
    }
}

void Ride::skierStep() {
    PlayWorld& w = world;
    const TuningVars& t = tuning;

    // The rider is pulled toward a lead point ahead of the camera; the camera follows the rider.
    const int32_t lead = leadPoint(w, systemDriver().screenWidth());
    const int32_t s = shiftRight(lead, coursemath::usableShift(t.sectionShift()));
    if (s < 0 || s > COURSE_POINTS - 1 || w.deathCountdown >= 0) return;

    followLeadPoint(w, t, course, lead);
    testObjects(s);
    riseWithJump(w, t);
    steer(w, t);
    const bool airborne = flyIfAirborne(w, t);
    turnBoardInTheAir(w, t);
    // In contact: within the closer range of the followed ground, after gravity moved the rider.
    if (w.skierY > w.skierGroundY - t.cvar_playerOnGroundCloserRange) meetGround(w, t, course, s, airborne);
    storeWholeValues(w);
}
