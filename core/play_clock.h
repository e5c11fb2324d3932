// The ride's clock, in hundredths of a second. The timer counts it up; anyone may read it. Only
// two may write it: the timer, which zeroes it when it is installed, and the ride
// (ride/ride_clock.h), which sets it at a run's start, holds it while paused and puts a replay's
// recorded reads back. The compiler holds everyone else to reading.
#pragma once

#include <atomic>
#include <cstdint>

class PlayClock {
public:
    static int32_t now() { return value.load(); }

private:
    friend class CTimer;
    friend class RideClock;
    static void set(int32_t hundredths) { value.store(hundredths); }
    static void countHundredth() { value.fetch_add(1); }

    static std::atomic<int32_t> value;
};
