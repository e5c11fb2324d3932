// The rider bot's hand: a fixed, deterministic way of riding that looks only at what a player
// sees - the slope under and ahead of the rider and the objects coming up.
#pragma once

#include "ridekit/ride_session.h"

class CStatePlay;

class BotPolicy {
public:
    // What to do in the coming tick, given the world as the last tick left it.
    TickInput decide(const CStatePlay& play);

private:
    int jumpHold = 0;   // ticks the jump button is still to be held
};
