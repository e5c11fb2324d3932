// A hand on the controls of a ride: one tick of input from the world as the last tick left it.
#pragma once

#include <memory>
#include <string>

#include "bot/ride_session.h"

class Ride;

class RiderPolicy {
public:
    virtual ~RiderPolicy() = default;
    virtual TickInput decide(const Ride& play) = 0;
};

// The rider of a named skill ("newcomer", "casual", "practised", "expert"), its dice seeded from
// `seed`; null for a name that is none of these.
std::unique_ptr<RiderPolicy> makeRiderPolicy(const std::string& skill, unsigned seed);
