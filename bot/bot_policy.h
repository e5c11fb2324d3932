// The rider bot's own hand, the "expert": a fixed, deterministic way of riding that looks only at
// what a player sees - the slope under and ahead of the rider and the objects coming up - and
// acts on it at once, without a slip.
#pragma once

#include "bot/rider_policy.h"

class BotPolicy : public RiderPolicy {
public:
    // What to do in the coming tick, given the world as the last tick left it.
    TickInput decide(const Ride& play) override;

private:
    int jumpHold = 0;   // ticks the jump button is still to be held
};
