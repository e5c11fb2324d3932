// The two clocks that pace the game: due logic ticks (40 a second) and the hundredths clock
// (core/play_clock.h).
#pragma once

#include <atomic>
#include <cstdint>

// Logic ticks that are due and not yet run; the timer thread adds one every 1/40 s.
extern std::atomic<int32_t> pendingTicks;

class CTimer {
public:
    static constexpr int TICKS_PER_SECOND = 40;
    static long tickPeriod();    // BPS_TO_TIMER(40)
    static long clockPeriod();   // MSEC_TO_TIMER(10)

    void install();              // registers tick then clock callback, then zeroes both counters
    void resetTicks();           // drops every due tick
    bool hasPendingTick() const;
    void consumeTick();          // may go below zero (see resetTicks inside a tick)

private:
    static void countHundredth();   // the clock callback: runs on the library's timer thread
};

CTimer& gameTimer();
