// The ride's hold on the play clock (core/play_clock.h): the one place outside the timer that may
// set it. The run start, the pause and the ride's tape set it through here; tools and tests that
// stand in for the timer do the same.
#pragma once

#include <cstdint>

#include "core/play_clock.h"

class RideClock {
public:
    static int32_t now() { return PlayClock::now(); }
    static void set(int32_t hundredths) { PlayClock::set(hundredths); }
};
