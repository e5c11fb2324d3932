/*
 * Makes the destructor undo a second ride's effects. The constructor saves the play clock, a copy
 * of the effect layer and the queued sounds, then points rand() at a fresh state seeded 1. The
 * destructor restores all four.
 */
#include "ride/ride_sandbox.h"

#include <cstdlib>

#include "audio/audio.h"
#include "effects/effect_layer.h"
#include "ride/ride_clock.h"

RideSandbox::RideSandbox()
    : clock(RideClock::now()), effects(std::make_unique<EffectLayer>(effectLayer())), sounds(audio().pendingSounds) {
    gameRandomState = initstate(1, randomState, sizeof randomState);
}

RideSandbox::~RideSandbox() {
    setstate(gameRandomState);
    RideClock::set(clock);
    effectLayer() = *effects;
    audio().pendingSounds = sounds;
}
