// The ride's input step: leaving, pause, and the two mouse buttons (jump and tuck).
#include "audio/audio.h"
#include "base/safe_math.h"
#include "input/input.h"
#include "ride/ride.h"
#include "ride/ride_clock.h"
#include "ride/ride_tape.h"

namespace {

// Spacing of the sounds in play clock hundredths.
constexpr int32_t WIND_SPACING = 250;
constexpr int32_t EFFECT_SPACING = 50;
// A jump can start while the rider is less than this far above the followed ground.
constexpr double JUMP_HEIGHT_LIMIT = 18.0;
constexpr float JUMP_IMPULSE = 20.0f;

}  // namespace

void Ride::inputStep(const std::function<void()>& onLeave) {
    RideTape& tape = rideTape();
    const TickControls controls = tape.startTick(input(), world);

    if (controls.escReleased) {
        queueSound(audio(), "BUMP_SFX");
        world.leaveRequested = 1;
        if (onLeave) onLeave();
    }

    // Pausing costs 10 hundredths, so a stamp of 0 (clock at 10) means running.
    if (controls.pReleased) {
        world.pauseStamp = world.pauseStamp == 0 ? wrapSub(tape.clock(), 10) : 0;
    }
    if (world.pauseStamp != 0) {
        RideClock::set(world.pauseStamp);
        return;
    }

    if (controls.leftHeld) {
        if (!world.jumpLatched && world.skierY > world.skierGroundY - JUMP_HEIGHT_LIMIT) {
            const int32_t now = tape.clock();
            if (world.skierSpeed > 0.75 && world.windSoundTime < now) {
                world.windSoundTime = wrapAdd(now, WIND_SPACING);
                queueSound(audio(), "WIND_SFX");
            } else if (world.effectSoundTime < now) {
                world.effectSoundTime = wrapAdd(now, EFFECT_SPACING);
                queueSound(audio(), "AIRTIME_SFX");
            }
            world.jumpLatched = 1;
            world.fallVelocity = 0;
            world.jumpVelocity = JUMP_IMPULSE;
            world.skierY -= world.jumpVelocity;
        }
    } else {
        world.jumpLatched = 0;
    }

    if (controls.rightHeld) {
        const int32_t now = tape.clock();
        if (!world.tucking && world.effectSoundTime < now) {
            world.effectSoundTime = wrapAdd(now, EFFECT_SPACING);
            queueSound(audio(), "AIRTIME_SFX");
        }
        world.tucking = 1;
    } else {
        world.tucking = 0;
    }
}
